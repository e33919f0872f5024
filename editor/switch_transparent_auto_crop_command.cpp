/*
 * Writes the value to the canvas, then tells the listener and sets the modified flag; a null
 * canvas stops all three.
 */
#include "editor/switch_transparent_auto_crop_command.h"

#include "editor/callback_interface.h"
#include "editor/canvas.h"

namespace CairoEditor {

void SwitchTransparentAutoCropCommand::Apply(bool value) {
    if (!canvas_ || canvas_->GetTransparentAutoCrop() == value) return;
    canvas_->SetTransparentAutoCrop(value);
    if (listener_) listener_->OnEditorOptionChanged("transparent_autocrop");
    if (modified_) *modified_ = true;
}

}  // namespace CairoEditor
