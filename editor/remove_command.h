#pragma once

#include "editor/history_command.h"

#include <memory>

namespace CairoEditor {

class DrawObject;
class GenericEditor;
class Scene;

// An object taken out of the scene: the add command the other way round.
class RemoveCommand : public HistoryCommand {
public:
    RemoveCommand(Scene* scene, GenericEditor* selectionEditor, std::shared_ptr<DrawObject> object)
        : scene_(scene), selectionEditor_(selectionEditor), object_(std::move(object)) {}
    RemoveCommand(const RemoveCommand&) = default;

    void Redo() override;
    void Undo() override;

    const std::shared_ptr<DrawObject>& GetObject() const { return object_; }

private:
    Scene* scene_;
    GenericEditor* selectionEditor_;
    std::shared_ptr<DrawObject> object_;
};

}  // namespace CairoEditor
