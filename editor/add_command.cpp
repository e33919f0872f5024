/*
 * Puts an object into a scene on redo and takes it out on undo. The command shares ownership of
 * the object, so the same instance survives its removal and can return. Merging is a double
 * dispatch: the newer command hands itself to the older one's merger, whose overload for that type
 * decides, and an empty result means no merge.
 */
#include "editor/add_command.h"

#include "editor/auto_crop_command.h"
#include "editor/batch_command.h"
#include "editor/draw_object.h"
#include "editor/generic_editor.h"
#include "editor/scene.h"

namespace CairoEditor {

void AddCommand::Redo() { PutBack(scene_, object_); }

void AddCommand::Undo() { TakeOut(scene_, selectionEditor_, object_); }

void AddCommand::PutBack(Scene* scene, const std::shared_ptr<DrawObject>& object) {
    if (!scene || !object) return;
    // Quiet: the observer hears that the scene changed, but records nothing.
    scene->Add(object, true);
    object->Reinsert();
}

void AddCommand::TakeOut(Scene* scene, GenericEditor* selectionEditor, const std::shared_ptr<DrawObject>& object) {
    if (!scene || !object) return;
    // An editor that holds a different object keeps its selection.
    if (selectionEditor && selectionEditor->GetObject() == object) selectionEditor->SetObject(nullptr, true);
    object->Withdraw();
    scene->Remove(object, true);
}

std::shared_ptr<HistoryCommandsMerger> AddCommand::GetMerger() { return std::make_shared<AddCommandMerger>(this); }

std::shared_ptr<HistoryCommand> AddCommand::AcceptMerger(const std::shared_ptr<HistoryCommandsMerger>& merger) {
    if (!merger) return {};
    return merger->Merge(this);
}

std::shared_ptr<HistoryCommand> AddCommand::AddCommandMerger::Merge(AutoCropCommand* newer) {
    auto* older = static_cast<AddCommand*>(GetOlderCommand());
    if (!newer || !older->object_ || newer->GetObject() != older->object_) return {};
    // The batch needs shared owners but only plain pointers are at hand, so it gets copies, which
    // still refer to the same object.
    return std::make_shared<BatchCommand>(std::make_shared<AddCommand>(*older),
                                          std::make_shared<AutoCropCommand>(*newer));
}

}  // namespace CairoEditor
