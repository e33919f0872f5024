#pragma once

#include "editor/crop_command.h"
#include "editor/history_commands_merger.h"

#include <memory>

namespace CairoEditor {

class CallbackInterface;
class DrawObject;

// The canvas grown to fit the object that reached beyond it; the host hears
// of every redo and undo.
class AutoCropCommand : public CropCommand {
public:
    // Joins the creation of the same object that follows the growth.
    class AutoCropMerger : public HistoryCommandsMerger {
    public:
        explicit AutoCropMerger(AutoCropCommand* older) : HistoryCommandsMerger(older) {}
        std::shared_ptr<HistoryCommand> Merge(AddCommand* newer) override;
    };

    AutoCropCommand(Canvas* canvas, Scene* scene, const Point& offset, const CanvasGeometry& oldGeometry,
                    const CanvasGeometry& newGeometry, std::shared_ptr<DrawObject> object, CallbackInterface* host)
        : CropCommand(canvas, scene, offset, oldGeometry, newGeometry), object_(std::move(object)), host_(host) {}
    AutoCropCommand(const AutoCropCommand&) = default;

    void Redo() override;
    void Undo() override;
    std::shared_ptr<HistoryCommandsMerger> GetMerger() override;
    std::shared_ptr<HistoryCommand> AcceptMerger(const std::shared_ptr<HistoryCommandsMerger>& merger) override;

    // The object whose extent caused the growth.
    const std::shared_ptr<DrawObject>& GetObject() const { return object_; }

private:
    void TellHost();

    std::shared_ptr<DrawObject> object_;
    CallbackInterface* host_;
};

}  // namespace CairoEditor
