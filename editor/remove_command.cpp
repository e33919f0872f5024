/*
 * Runs AddCommand's two steps in reverse; the held object_ lets Undo restore the object.
 */
#include "editor/remove_command.h"

#include "editor/add_command.h"

namespace CairoEditor {

void RemoveCommand::Redo() { AddCommand::TakeOut(scene_, selectionEditor_, object_); }

void RemoveCommand::Undo() { AddCommand::PutBack(scene_, object_); }

}  // namespace CairoEditor
