/*
 * Applies and reverts an object's control points and folds later commands into this one. A merger
 * made by the older command is passed to the newer command's AcceptMerger, which calls the Merge
 * overload for its own type. That overload returns the combined command, or an empty pointer when
 * the kind flag, object or key does not match.
 */
#include "editor/position_command.h"

#include "editor/auto_crop_command.h"
#include "editor/batch_command.h"
#include "editor/draw_object.h"
#include "editor/option_command.h"

namespace CairoEditor {

void PositionCommand::Redo() {
    if (object_) object_->SetControlPoints(newPoints_);
}

void PositionCommand::Undo() {
    if (object_) object_->SetControlPoints(oldPoints_);
}

std::shared_ptr<HistoryCommandsMerger> PositionCommand::GetMerger() { return std::make_shared<Merger>(this); }

std::shared_ptr<HistoryCommand> PositionCommand::AcceptMerger(const std::shared_ptr<HistoryCommandsMerger>& merger) {
    if (!merger) return {};
    return merger->Merge(this);
}

std::shared_ptr<HistoryCommand> PositionCommand::Merger::Merge(PositionCommand* newer) {
    const PositionCommand& older = Older();
    if (!newer || !(older.kind_ & MergesNextMove) || !older.IsFor(newer->object_)) return {};
    // A to B followed by B to C becomes A to C; keeping the older kind lets a further move merge
    // as well.
    return std::make_shared<PositionCommand>(older.kind_, older.object_, older.oldPoints_, newer->newPoints_);
}

std::shared_ptr<HistoryCommand> PositionCommand::Merger::Merge(AutoCropCommand* newer) {
    const PositionCommand& older = Older();
    if (!newer || !(older.kind_ & MergesAutoCrop) || !older.IsFor(newer->GetObject())) return {};
    return std::make_shared<BatchCommand>(std::make_shared<PositionCommand>(older),
                                          std::make_shared<AutoCropCommand>(*newer));
}

std::shared_ptr<HistoryCommand> PositionCommand::Merger::Merge(OptionCommand<int>* newer) {
    const PositionCommand& older = Older();
    // Integer options share this command type, so the key singles out the width.
    if (!newer || !(older.kind_ & MergesWidthChange) || newer->GetKey() != "width") return {};
    if (!older.IsFor(newer->GetObject())) return {};
    return std::make_shared<BatchCommand>(std::make_shared<PositionCommand>(older),
                                          std::make_shared<OptionCommand<int>>(*newer));
}

}  // namespace CairoEditor
