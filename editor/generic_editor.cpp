/*
 * Holds one object, registers itself as that object's recorder, and turns its reports into
 * commands pushed to the history. A point change arrives as a begin, which saves the points, and
 * an end, which compares them and records only a real difference. Text changes arrive in one call.
 * The history should be set before the object, because the recorder is attached only while a
 * history is present.
 */
#include "editor/generic_editor.h"

#include "editor/add_command.h"
#include "editor/batch_command.h"
#include "editor/callback_interface.h"
#include "editor/change_text_command.h"
#include "editor/history.h"
#include "editor/position_command.h"
#include "editor/remove_command.h"

namespace CairoEditor {

GenericEditor::~GenericEditor() {
    // The object may outlive this holder; it must not report to it any more.
    if (object_) Release(object_);
}

void GenericEditor::SetHistory(History* history, Scene* scene) {
    history_ = history;
    scene_ = scene;
}

void GenericEditor::SetObject(const std::shared_ptr<DrawObject>& object, bool notify) {
    const bool differs = object != object_;
    const bool tellHost = host_ && differs && notify;
    const std::string newType = TypeOf(object);
    // Told while object_ is still the former object, whose type is needed here; the second call
    // below comes once the new one is in place.
    if (tellHost) host_->OnSelectionChanged(newType, TypeOf(object_));
    if (differs && object_) Release(object_);
    object_ = object;
    // Also runs when the same object is set again, which attaches the recorder if the history came
    // later.
    if (object_ && history_) object_->SetChangesRecorder(this);
    if (differs) {
        changed_ = true;
        // Points saved for the former object say nothing about this one.
        pointsPending_ = false;
        savedPoints_.clear();
    }
    bounds_ = object_ ? object_->GetDirtyBounds() : BoundingBox();
    if (tellHost) host_->OnObjectSelected(newType);
}

void GenericEditor::Release(const std::shared_ptr<DrawObject>& object) {
    // Another holder may have become the recorder meanwhile, and its registration must stay.
    if (object->GetChangesRecorder() == this) object->SetChangesRecorder(nullptr);
}

std::string GenericEditor::TypeOf(const std::shared_ptr<DrawObject>& object) {
    return object ? object->GetTypeName() : std::string();
}

void GenericEditor::Draw() {
    if (!object_) return;
    object_->Draw();
    object_->ClearChanged();
    bounds_ = object_->GetDirtyBounds();
}

void GenericEditor::DrawMarkers() {
    if (!object_) return;
    object_->DrawMarkers();
    // Extends the bounds that Draw replaces, so markers are drawn after the object.
    bounds_.Unite(object_->GetDirtyBounds());
}

void GenericEditor::BeginPointsChange(const std::vector<Point>& points) {
    if (!history_ || !object_) return;
    savedPoints_ = points;
    pointsPending_ = true;
}

void GenericEditor::EndPointsChange(const std::vector<Point>& points, int reason) {
    if (!pointsPending_ || !history_ || !object_) return;
    // A different count cannot be compared; the next begin starts afresh.
    if (points.size() != savedPoints_.size()) return;
    pointsPending_ = false;
    if (points == savedPoints_) return;
    // A mouse drag gets a kind of its own; other reasons are passed on as the command's kind.
    const int kind = reason == DrawObject::MouseDrag ? PositionCommand::MergesAutoCrop : reason;
    history_->Push(std::make_shared<PositionCommand>(kind, object_, std::move(savedPoints_), points), true);
    // A moved-from vector has an unspecified content, so it is emptied explicitly.
    savedPoints_.clear();
}

// The result says whether the two texts are equal, not whether a command was recorded.
bool GenericEditor::RecordTextChange(const std::string& oldText, const std::string& newText) {
    const bool same = oldText == newText;
    if (same || !history_ || !object_) return same;
    const auto textCommand = std::make_shared<ChangeTextCommand>(object_, oldText, newText);
    std::shared_ptr<HistoryCommand> command = textCommand;
    if (oldText.empty()) {
        // A new text object got its first text: its creation and its text
        // are one step.
        command = std::make_shared<BatchCommand>(std::make_shared<AddCommand>(scene_, this, object_), textCommand);
    } else if (newText.empty()) {
        // Emptying the text removes the object too, and both go into the history as one entry.
        command = std::make_shared<BatchCommand>(textCommand, std::make_shared<RemoveCommand>(scene_, this, object_));
    }
    history_->Push(command, false);
    return same;
}

}  // namespace CairoEditor
