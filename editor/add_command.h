#pragma once

#include "editor/history_command.h"
#include "editor/history_commands_merger.h"

#include <memory>

namespace CairoEditor {

class DrawObject;
class GenericEditor;
class Scene;

// An object put into the scene. Undo takes it out again (deselecting it
// first), quietly, so that the editor records no remove command for it.
class AddCommand : public HistoryCommand {
public:
    // Joins the canvas growth that the new object caused.
    class AddCommandMerger : public HistoryCommandsMerger {
    public:
        explicit AddCommandMerger(AddCommand* older) : HistoryCommandsMerger(older) {}
        std::shared_ptr<HistoryCommand> Merge(AutoCropCommand* newer) override;
    };

    AddCommand(Scene* scene, GenericEditor* selectionEditor, std::shared_ptr<DrawObject> object)
        : scene_(scene), selectionEditor_(selectionEditor), object_(std::move(object)) {}
    AddCommand(const AddCommand&) = default;

    void Redo() override;
    void Undo() override;
    std::shared_ptr<HistoryCommandsMerger> GetMerger() override;
    std::shared_ptr<HistoryCommand> AcceptMerger(const std::shared_ptr<HistoryCommandsMerger>& merger) override;

    const std::shared_ptr<DrawObject>& GetObject() const { return object_; }

    // The steps shared with the remove command, which runs them the other
    // way round.
    static void PutBack(Scene* scene, const std::shared_ptr<DrawObject>& object);
    static void TakeOut(Scene* scene, GenericEditor* selectionEditor, const std::shared_ptr<DrawObject>& object);

private:
    Scene* scene_;
    GenericEditor* selectionEditor_;
    std::shared_ptr<DrawObject> object_;
};

}  // namespace CairoEditor
