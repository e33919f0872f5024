/*
 * Keeps at most one edit control open over the canvas and passes its reports to the text being
 * edited. The box is held in canvas units and converted to window coordinates whenever the control
 * is placed, so it follows the viewport. A commit usually closes the very control that is running
 * it, so controls closed meanwhile are parked in a list and destroyed once the outermost commit
 * has returned.
 */
#include "editor/edit_controls_manager.h"

namespace CairoEditor {

namespace {

// Counts a commit as running for its whole length, also when it throws.
class CommitScope {
public:
    explicit CommitScope(int& depth) : depth_(depth) { ++depth_; }
    ~CommitScope() { --depth_; }
    CommitScope(const CommitScope&) = delete;
    CommitScope& operator=(const CommitScope&) = delete;

private:
    int& depth_;
};

}  // namespace

EditControlsManager::EditControlsManager(Viewport* viewport) : viewport_(viewport) {
    if (viewport_) viewport_->AddObserver(this);
}

EditControlsManager::~EditControlsManager() {
    if (viewport_) viewport_->RemoveObserver(this);
    text_ = nullptr;
    events_ = nullptr;
    // Detached first: a control that reports once more while it closes
    // finds nobody to tell.
    EditorPtr editor = std::move(editor_);
    editor.reset();
    retired_.clear();
}

bool EditControlsManager::BeginEdit(TextObjectInterface* text, TextObjectInterface::Editor::Events* events,
                                    const Point& point) {
    if (!text) return false;
    // Inside a running commit no second one is started; the open edit is then closed below without
    // committing.
    if (editor_ && commitDepth_ == 0) CommitOpenEditor();
    // A text object that did not close its control on the commit.
    if (text_) CloseCurrent();
    // Set before the control is created, so that a report made during creation already reaches the
    // new text.
    text_ = text;
    events_ = events;
    // An empty box at the anchor; the first OnResize gives it an extent.
    editBox_ = BoundingBox(point, point);
    const Point window = viewport_ ? viewport_->CanvasToWindow(point) : point;
    EditorPtr created = text->CreateEditor(this, window.x, window.y);
    if (editor_ != created) Retire(std::move(editor_));
    editor_ = std::move(created);
    return true;
}

bool EditControlsManager::EndEdit(TextObjectInterface* text) {
    if (!text || text != text_) return false;
    CloseCurrent();
    return true;
}

void EditControlsManager::CloseCurrent() {
    // The state is cleared before the control goes and the observer is told last. It then finds no
    // edit open and may begin a new one without having it overwritten here.
    EditorPtr editor = std::move(editor_);
    text_ = nullptr;
    events_ = nullptr;
    editBox_ = BoundingBox();
    Retire(std::move(editor));
    if (observer_) observer_->OnEditFinished();
}

void EditControlsManager::Retire(EditorPtr editor) {
    if (!editor) return;
    // The control may still be on the call stack inside its own Commit, and destroying it now
    // would pull it away from under that call.
    if (commitDepth_ > 0) {
        retired_.push_back(std::move(editor));
        return;
    }
    editor.reset();
}

bool EditControlsManager::IsEditing(const TextObjectInterface* text) const { return text && text == text_; }

bool EditControlsManager::MoveBy(TextObjectInterface* text, const Point& offset) {
    if (!IsEditing(text) || !editor_) return false;
    if (editBox_.IsValid()) editBox_.Offset(offset);
    MoveEditorToBox();
    return true;
}

bool EditControlsManager::Commit(TextObjectInterface* text) {
    if (!IsEditing(text) || !editor_) return false;
    CommitOpenEditor();
    return true;
}

void EditControlsManager::Commit() {
    if (editor_) CommitOpenEditor();
}

void EditControlsManager::CommitOpenEditor() {
    TextObjectInterface::Editor* editor = editor_.get();
    {
        CommitScope scope(commitDepth_);
        editor->Commit();
    }
    // A nested commit returns with the depth still above 0 and leaves the list to the outer one.
    if (commitDepth_ == 0) retired_.clear();
}

void EditControlsManager::MoveEditorToBox() {
    if (!editor_ || !editBox_.IsValid()) return;
    const Point window = viewport_ ? viewport_->CanvasToWindow(editBox_.TopLeft()) : editBox_.TopLeft();
    editor_->Move(window.x, window.y);
}

void EditControlsManager::OnResize(double width, double height) {
    const Point size = viewport_ ? viewport_->ScaleToCanvas(Point(width, height)) : Point(width, height);
    // The text updates its box before the observer hears of the new size. At a scale of 2, 100 x
    // 40 pixels arrive as 50 x 20.
    if (events_) events_->OnResize(size.x, size.y);
    if (!editBox_.IsValid()) return;
    editBox_ = BoundingBox(editBox_.TopLeft(), editBox_.TopLeft() + size);
    if (observer_) observer_->OnEditControlResized();
}

void EditControlsManager::OnTextChanged(const std::string& oldText, const std::string& newText) {
    if (events_) events_->OnTextChanged(oldText, newText);
}

// The control sits at window coordinates, so a scrolled canvas would slide away beneath it if it
// were not placed again.
void EditControlsManager::OnOriginChanged(int, int) { MoveEditorToBox(); }

void EditControlsManager::OnClientSizeChanged(int, int) { MoveEditorToBox(); }

void EditControlsManager::OnScaleChanged(double) {}

// An open edit is committed rather than carried over to the new zoom.
void EditControlsManager::OnZoomChanging() { Commit(); }

}  // namespace CairoEditor
