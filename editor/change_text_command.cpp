/*
 * Puts the new or the old text into the object through one visitor, and lets a canvas growth that
 * follows on the same object join the text change as one step.
 */
#include "editor/change_text_command.h"

#include "editor/auto_crop_command.h"
#include "editor/batch_command.h"
#include "editor/draw_object.h"
#include "editor/scene_text_visitors.h"

namespace CairoEditor {

void ChangeTextCommand::Redo() { Apply(newText_); }

void ChangeTextCommand::Undo() { Apply(oldText_); }

void ChangeTextCommand::Apply(const std::string& text) {
    if (!object_) return;
    SetTextVisitor visitor(&text);
    object_->Accept(visitor);
}

std::shared_ptr<HistoryCommandsMerger> ChangeTextCommand::GetMerger() { return std::make_shared<Merger>(this); }

std::shared_ptr<HistoryCommand> ChangeTextCommand::Merger::Merge(AutoCropCommand* newer) {
    auto* older = static_cast<ChangeTextCommand*>(GetOlderCommand());
    if (!newer || !older->object_ || newer->GetObject() != older->object_) return {};
    // Both sides are copied because the merger has only bare pointers to them, which the batch
    // cannot share.
    return std::make_shared<BatchCommand>(std::make_shared<ChangeTextCommand>(*older),
                                          std::make_shared<AutoCropCommand>(*newer));
}

}  // namespace CairoEditor
