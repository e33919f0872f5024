/*
 * Runs the base class crop and then notifies the host, in both directions. It pairs with
 * AddCommand in either order: the merger here takes an add that follows the crop, the add's merger
 * a crop that follows the add.
 */
#include "editor/auto_crop_command.h"

#include "editor/add_command.h"
#include "editor/batch_command.h"
#include "editor/callback_interface.h"

namespace CairoEditor {

void AutoCropCommand::Redo() {
    CropCommand::Redo();
    TellHost();
}

void AutoCropCommand::Undo() {
    CropCommand::Undo();
    TellHost();
}

void AutoCropCommand::TellHost() {
    if (host_) host_->OnAutoCropApplied();
}

std::shared_ptr<HistoryCommandsMerger> AutoCropCommand::GetMerger() { return std::make_shared<AutoCropMerger>(this); }

std::shared_ptr<HistoryCommand> AutoCropCommand::AcceptMerger(const std::shared_ptr<HistoryCommandsMerger>& merger) {
    if (!merger) return {};
    return merger->Merge(this);
}

std::shared_ptr<HistoryCommand> AutoCropCommand::AutoCropMerger::Merge(AddCommand* newer) {
    auto* older = static_cast<AutoCropCommand*>(GetOlderCommand());
    if (!newer || !older->object_ || newer->GetObject() != older->object_) return {};
    // The crop stays first, so redo grows the canvas before adding the object and undo works
    // backwards.
    return std::make_shared<BatchCommand>(std::make_shared<AutoCropCommand>(*older),
                                          std::make_shared<AddCommand>(*newer));
}

}  // namespace CairoEditor
