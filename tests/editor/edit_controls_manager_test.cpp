/*
 * Checks how an open edit control follows the canvas text it belongs to, and how an edit ends.
 * BeginEdit has the text create an editor and places it in window pixels; later scrolling moves
 * that control, while zooming commits it. A commit is re-entrant: the manager calls the editor,
 * the editor reports the text through Events, and the receiver may call EndEdit on the manager
 * before the first call has returned. The fixture shares one viewport and one manager between two
 * texts, so refusals for the text that is not being edited can be checked as well.
 */
#include "editor/edit_controls_manager.h"

#include "support/fake_text_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::FakeTextEditor;
using Testing::FakeTextObject;

// Keeps both notifications in one list, so tests can compare their order and number, and an empty
// list proves silence.
class RecordingObserver : public EditControlsManager::Observer {
public:
    void OnEditControlResized() override { calls.push_back("resized"); }
    void OnEditFinished() override { calls.push_back("finished"); }
    std::vector<std::string> calls;
};

// Stands in for a text object: on a commit it takes the text and closes its
// control, as the text kind does.
class TextStandIn : public TextObjectInterface::Editor::Events {
public:
    TextStandIn(EditControlsManager& manager, const Viewport& viewport) : manager(manager), viewport(viewport) {}
    void OnResize(double width, double height) override { sizes.emplace_back(width, height); }
    void OnTextChanged(const std::string& oldText, const std::string& newText) override {
        commits.push_back(oldText + ">" + newText);
        // Read inside the callback because the zoom may already be different by the time the test
        // can look.
        zoomAtCommit = viewport.GetZoom();
        text.SetText(newText);
        // Runs while the editor's commit is still on the stack, so the manager has to cope with
        // the edit ending underneath it.
        manager.EndEdit(&text);
    }
    bool Begin(const Point& p) { return manager.BeginEdit(&text, this, p); }
    FakeTextEditor* Control() const { return text.GetOpenEditor(); }

    EditControlsManager& manager;
    const Viewport& viewport;
    FakeTextObject text;
    std::vector<std::string> commits;
    std::vector<Point> sizes;
    double zoomAtCommit = 0.0;
};

// A 400 x 300 view at zoom 2, scrolled so that the canvas origin lies at
// window (10, 20).
class EditControlsManagerTest : public ::testing::Test {
protected:
    EditControlsManagerTest() {
        viewport.SetZoom(2.0);
        viewport.SetOrigin(10, 20);
        manager.SetObserver(&observer);
    }

    // Declared before the manager, which holds its address, so it is built first and destroyed
    // last.
    Viewport viewport{400, 300};
    EditControlsManager manager{&viewport};
    RecordingObserver observer;
    TextStandIn first{manager, viewport};
    TextStandIn second{manager, viewport};
};

// A window position is canvas times zoom plus origin: 30 * 2 + 10 = 70 and 40 * 2 + 20 = 100.
TEST_F(EditControlsManagerTest, OpensTheControlAtTheWindowPositionOfTheCanvasPoint) {
    ASSERT_TRUE(first.Begin({30, 40}));
    ASSERT_NE(first.Control(), nullptr);
    EXPECT_EQ(first.Control()->GetPosition(), Point(70, 100));
    EXPECT_TRUE(manager.IsEditing(&first.text));
    // The box starts as a single point, since the control has not reported a size yet.
    EXPECT_EQ(manager.GetEditBox(), BoundingBox(30, 40, 30, 40));
    EXPECT_FALSE(manager.BeginEdit(nullptr, &first, {0, 0}));
}

TEST_F(EditControlsManagerTest, ScrollingMovesTheControlWithItsCanvasPoint) {
    first.Begin({30, 40});
    viewport.SetOrigin(-50, 0);
    EXPECT_EQ(first.Control()->GetPosition(), Point(10, 80));
    // Neither origin nor zoom changes here, yet the control is placed again, which makes one move
    // for each of the two viewport changes.
    viewport.SetClientSize(200, 100);
    EXPECT_EQ(first.Control()->GetMoves().size(), 2u);
}

// The shift is in canvas units, so at zoom 2 the control moves twice as far: from (70, 100) by
// (10, -10) to (80, 90).
TEST_F(EditControlsManagerTest, MoveByShiftsTheBoxAndTheControl) {
    first.Begin({30, 40});
    EXPECT_TRUE(manager.MoveBy(&first.text, {5, -5}));
    EXPECT_EQ(manager.GetEditBox().TopLeft(), Point(35, 35));
    EXPECT_EQ(first.Control()->GetPosition(), Point(80, 90));
    EXPECT_FALSE(manager.MoveBy(&second.text, {5, 5}));
}

TEST_F(EditControlsManagerTest, MoveByWithoutAnOpenControlChangesNothing) {
    EXPECT_FALSE(manager.MoveBy(&first.text, {5, 5}));
    EXPECT_FALSE(manager.GetEditBox().IsValid());
}

TEST_F(EditControlsManagerTest, ZoomingCommitsTheTextBeforeTheNewZoomIsStored) {
    first.Begin({30, 40});
    first.Control()->Type("hi");
    viewport.SetZoom(1.0);
    // The whole list is compared, so a second report while the control closes would fail the test
    // too.
    EXPECT_EQ(first.commits, std::vector<std::string>{">hi"});
    // The new zoom is 1, so reading 2 here proves that the commit ran before the viewport stored
    // it.
    EXPECT_EQ(first.zoomAtCommit, 2.0);
    EXPECT_FALSE(manager.IsEditing(&first.text));
    EXPECT_EQ(observer.calls.back(), "finished");
}

TEST_F(EditControlsManagerTest, EndEditOfATextNotBeingEditedIsRefusedSilently) {
    first.Begin({30, 40});
    EXPECT_FALSE(manager.EndEdit(&second.text));
    EXPECT_FALSE(manager.EndEdit(nullptr));
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_TRUE(manager.EndEdit(&first.text));
    EXPECT_EQ(observer.calls, std::vector<std::string>{"finished"});
    EXPECT_EQ(first.text.GetOpenEditor(), nullptr);
}

// The control reports window pixels and the text receives them divided by the zoom: 40 x 20
// becomes 20 x 10, which stretches the box from (30, 40) to (50, 50).
TEST_F(EditControlsManagerTest, AGrowingControlGrowsTheTextBoxInCanvasUnits) {
    first.Begin({30, 40});
    first.Control()->SimulateResize(40, 20);
    EXPECT_EQ(first.sizes.back(), Point(20, 10));
    EXPECT_EQ(manager.GetEditBox(), BoundingBox(30, 40, 50, 50));
    EXPECT_EQ(observer.calls, std::vector<std::string>{"resized"});
}

TEST_F(EditControlsManagerTest, CommitIsForTheTextBeingEdited) {
    EXPECT_FALSE(manager.Commit(&first.text));
    first.Begin({0, 0});
    first.Control()->Type("abc");
    EXPECT_FALSE(manager.Commit(&second.text));
    EXPECT_TRUE(manager.Commit(&first.text));
    EXPECT_EQ(first.commits, std::vector<std::string>{">abc"});
    EXPECT_EQ(first.text.GetText(), "abc");
}

TEST_F(EditControlsManagerTest, BeginningAnotherTextCommitsWhatWasTypedIntoTheOpenOne) {
    first.Begin({0, 0});
    first.Control()->Type("keep me");
    second.Begin({50, 50});
    // The second BeginEdit alone triggers this commit; the test never calls Commit or EndEdit.
    EXPECT_EQ(first.commits, std::vector<std::string>{">keep me"});
    EXPECT_EQ(first.text.GetText(), "keep me");
    EXPECT_TRUE(manager.IsEditing(&second.text));
    EXPECT_NE(second.Control(), nullptr);
    EXPECT_EQ(first.text.GetOverlappingEditors() + second.text.GetOverlappingEditors(), 0);
}

TEST_F(EditControlsManagerTest, AControlThatIsNotClosedByItsTextIsClosedWhenAnotherOpens) {
    // Never calls EndEdit, unlike TextStandIn, so closing the control is left to the manager.
    struct Silent : TextObjectInterface::Editor::Events {
        void OnResize(double, double) override {}
        void OnTextChanged(const std::string&, const std::string&) override { ++commits; }
        int commits = 0;
    } silent;
    FakeTextObject lonely;
    manager.BeginEdit(&lonely, &silent, {0, 0});
    first.Begin({5, 5});
    EXPECT_EQ(silent.commits, 1);
    EXPECT_EQ(lonely.GetOpenEditor(), nullptr);
    EXPECT_TRUE(manager.IsEditing(&first.text));
}

// An editor that notes whether it is deleted while its commit runs, as a
// real window control would crash.
struct Probe {
    bool inCommit = false;
    // Set by the destructor if it runs between the two writes to inCommit. The flags live outside
    // the editor so that they can be read after it is gone.
    bool deletedDuringCommit = false;
    bool deleted = false;
};

class ProbingEditor : public TextObjectInterface::Editor {
public:
    ProbingEditor(Probe* probe, Events* events) : probe_(probe), events_(events) {}
    ~ProbingEditor() override {
        probe_->deleted = true;
        if (probe_->inCommit) probe_->deletedDuringCommit = true;
    }
    void Move(double, double) override {}
    void Commit() override {
        probe_->inCommit = true;
        events_->OnTextChanged("", "typed");
        probe_->inCommit = false;
    }

private:
    Probe* probe_;
    Events* events_;
};

class ProbingText : public FakeTextObject {
public:
    explicit ProbingText(Probe* probe) : probe_(probe) {}
    // Hands out an editor that is not a FakeTextEditor, so tests follow it through the probe and
    // not through GetOpenEditor.
    std::unique_ptr<Editor> CreateEditor(Editor::Events* events, double, double) override {
        return std::make_unique<ProbingEditor>(probe_, events);
    }

private:
    Probe* probe_;
};

TEST_F(EditControlsManagerTest, AnEditorClosedFromItsOwnCommitIsDeletedOnlyAfterTheCommitReturns) {
    Probe probe;
    ProbingText text(&probe);
    struct Closer : TextObjectInterface::Editor::Events {
        void OnResize(double, double) override {}
        // Ends the edit from inside ProbingEditor::Commit, the moment at which deleting the editor
        // at once would be too early.
        void OnTextChanged(const std::string&, const std::string&) override { manager->EndEdit(text); }
        EditControlsManager* manager;
        TextObjectInterface* text;
    } closer;
    closer.manager = &manager;
    closer.text = &text;

    manager.BeginEdit(&text, &closer, {0, 0});
    EXPECT_TRUE(manager.Commit(&text));
    // Deletion is only put off until the editor's commit returns: by the time the manager's own
    // Commit is back, the editor is gone.
    EXPECT_TRUE(probe.deleted);
    EXPECT_FALSE(probe.deletedDuringCommit);
    EXPECT_FALSE(manager.IsEditing(&text));
}

TEST_F(EditControlsManagerTest, DestroyingTheManagerClosesTheControlAndLeavesTheViewport) {
    Probe probe;
    ProbingText text(&probe);
    {
        EditControlsManager local(&viewport);
        local.BeginEdit(&text, &first, {0, 0});
    }
    EXPECT_TRUE(probe.deleted);
    viewport.SetOrigin(1, 1);  // must not reach the destroyed manager
}

}  // namespace
}  // namespace CairoEditor
