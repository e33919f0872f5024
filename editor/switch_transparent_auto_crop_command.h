#pragma once

#include "editor/history_command.h"

namespace CairoEditor {

class CallbackInterface;
class Canvas;

// Switches whether the picture fills the whole grown canvas; the listener
// hears the option key and the picture counts as modified.
class SwitchTransparentAutoCropCommand : public HistoryCommand {
public:
    SwitchTransparentAutoCropCommand(bool newValue, Canvas* canvas, bool* modified, CallbackInterface* listener)
        : newValue_(newValue), canvas_(canvas), modified_(modified), listener_(listener) {}
    SwitchTransparentAutoCropCommand(const SwitchTransparentAutoCropCommand&) = default;

    void Redo() override { Apply(newValue_); }
    void Undo() override { Apply(!newValue_); }

private:
    // Nothing happens when the canvas already has the value.
    void Apply(bool value);

    bool newValue_;
    Canvas* canvas_;
    bool* modified_;
    CallbackInterface* listener_;
};

}  // namespace CairoEditor
