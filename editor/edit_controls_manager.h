#pragma once

#include "editor/bounding_box.h"
#include "editor/point.h"
#include "editor/text_object_interface.h"
#include "editor/viewport.h"

#include <memory>
#include <vector>

namespace CairoEditor {

// Keeps the host's in-place text editor over the text it edits: opens it for
// one text at a time, converts between canvas units and window pixels,
// follows scrolling, grows the text box while the user types, forwards the
// control's reports to the text object, and commits before the zoom changes.
// It receives the control's events itself so that it can convert sizes.
class EditControlsManager : public TextObjectInterface::Editor::Events, public Viewport::Observer {
public:
    // Told about the edit control; never owned.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void OnEditControlResized() = 0;
        virtual void OnEditFinished() = 0;
    };

    explicit EditControlsManager(Viewport* viewport);
    ~EditControlsManager();
    EditControlsManager(const EditControlsManager&) = delete;
    EditControlsManager& operator=(const EditControlsManager&) = delete;

    void SetObserver(Observer* observer) { observer_ = observer; }

    // Opens the host's editor for the text at the canvas point. A control
    // that is open already is committed first, so that nothing typed into it
    // is lost. False for a null text.
    bool BeginEdit(TextObjectInterface* text, TextObjectInterface::Editor::Events* events, const Point& point);
    // Closes the control of the text; false, and nobody is told, when that
    // text is not being edited. Called from inside the control's own commit,
    // it closes the control once the commit has returned.
    bool EndEdit(TextObjectInterface* text);
    bool IsEditing(const TextObjectInterface* text) const;
    // Moves the control with its text; false when the text has no open control.
    bool MoveBy(TextObjectInterface* text, const Point& offset);
    // Commits the text's open control; false when it has none.
    bool Commit(TextObjectInterface* text);
    // Commits whatever control is open.
    void Commit();

    // The text's box in canvas units while a control is open; empty otherwise.
    const BoundingBox& GetEditBox() const { return editBox_; }

    // From the control, in window pixels.
    void OnResize(double width, double height) override;
    void OnTextChanged(const std::string& oldText, const std::string& newText) override;

    void OnOriginChanged(int x, int y) override;
    void OnClientSizeChanged(int width, int height) override;
    void OnScaleChanged(double scale) override;
    // The old zoom is still in force: the control commits where it stands.
    void OnZoomChanging() override;

private:
    using EditorPtr = std::unique_ptr<TextObjectInterface::Editor>;

    void CommitOpenEditor();
    void MoveEditorToBox();
    // Deletes the editor, or keeps it until the running commit has returned.
    void Retire(EditorPtr editor);
    void CloseCurrent();

    BoundingBox editBox_;
    Viewport* viewport_;
    Observer* observer_ = nullptr;
    TextObjectInterface::Editor::Events* events_ = nullptr;
    TextObjectInterface* text_ = nullptr;
    EditorPtr editor_;
    // Commits in progress, and editors closed meanwhile.
    int commitDepth_ = 0;
    std::vector<EditorPtr> retired_;
};

}  // namespace CairoEditor
