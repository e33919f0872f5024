/*
 * Runs two commands as one history step and can fold a later auto-crop into the second of them.
 */
#include "editor/batch_command.h"

#include "editor/auto_crop_command.h"

namespace CairoEditor {

void BatchCommand::Redo() {
    if (!first_) return;
    first_->Redo();
    if (second_) second_->Redo();
}

void BatchCommand::Undo() {
    if (!second_) return;
    second_->Undo();
    if (first_) first_->Undo();
}

std::shared_ptr<HistoryCommandsMerger> BatchCommand::GetMerger() { return std::make_shared<Merger>(this); }

std::shared_ptr<HistoryCommand> BatchCommand::Merger::Merge(AutoCropCommand* newer) {
    auto* older = static_cast<BatchCommand*>(GetOlderCommand());
    if (!newer || !older->second_) return {};
    // A batch of crop and add followed by another crop asks the add's merger, giving a batch of
    // the crop and a nested batch of add and crop.
    const std::shared_ptr<HistoryCommandsMerger> secondMerger = older->second_->GetMerger();
    if (!secondMerger) return {};
    std::shared_ptr<HistoryCommand> mergedSecond = newer->AcceptMerger(secondMerger);
    if (!mergedSecond) return {};
    return std::make_shared<BatchCommand>(older->first_, std::move(mergedSecond));
}

}  // namespace CairoEditor
