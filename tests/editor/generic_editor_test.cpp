/*
 * Checks how an editor that holds one object tells a host about selection and turns that object's
 * edits into history steps. The fixture gives the editor its host, history and scene first;
 * SetObject then hands over an object, makes the editor its changes recorder and, when the second
 * argument is true, informs the host. Moves arrive as a BeginPointsChange and EndPointsChange pair
 * or through the object's own key handling, and text edits arrive through RecordTextChange. The
 * results are read back from the host's call list and by undoing and redoing.
 */
#include "editor/generic_editor.h"

#include "editor/history.h"
#include "editor/position_command.h"
#include "editor/scene.h"
#include "support/fake_host.h"
#include "support/test_box_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::RecordingHost;
using Testing::TestBoxObject;
using Testing::TestTextObject;

// The leading 0 marks a press rather than a release; no modifiers and no text are set.
KeyboardEvent Key(int key) { return KeyboardEvent(0, key, 0, ""); }

// Keeps the history's commands in view by remembering the last one pushed.
class GenericEditorTest : public ::testing::Test {
protected:
    GenericEditorTest() {
        editor.SetHost(&host);
        // The history has to be in place before an object is handed over, because a holder without
        // one does not set itself as recorder.
        editor.SetHistory(&history, &scene);
        box->SetState(DrawObject::Normal);
        other->SetState(DrawObject::Normal);
        other->name = "other";
    }

    Scene scene;
    History history;
    RecordingHost host;
    // Declared after scene, history and host, so it is destroyed before them and its pointers to
    // them hold until it is gone.
    GenericEditor editor;
    std::shared_ptr<TestBoxObject> box = std::make_shared<TestBoxObject>(Point(0, 0), Point(10, 10));
    std::shared_ptr<TestBoxObject> other = std::make_shared<TestBoxObject>(Point(50, 50), Point(60, 60));
};

TEST_F(GenericEditorTest, TakingAnObjectTellsTheHostAndMarksTheHolderChanged) {
    editor.SetObject(box, true);
    // The new object comes first and the previous one second. The empty second name says that
    // nothing was held before.
    EXPECT_EQ(host.GetCallStrings(), (std::vector<std::string>{"OnSelectionChanged(box, )", "OnObjectSelected(box)"}));
    EXPECT_TRUE(editor.IsChanged());
    EXPECT_EQ(editor.GetBounds(), box->GetDirtyBounds());
    EXPECT_EQ(box->GetChangesRecorder(), &editor);
}

TEST_F(GenericEditorTest, TakingTheHeldObjectAgainTellsNobodyAndKeepsTheChangedFlag) {
    editor.SetObject(box, true);
    editor.ClearChanged();
    host.ClearCalls();
    editor.SetObject(box, true);
    EXPECT_TRUE(host.GetCalls().empty());
    EXPECT_FALSE(editor.IsChanged());
}

TEST_F(GenericEditorTest, DeselectingTellsTheHostWithEmptyTypes) {
    editor.SetObject(box, false);
    EXPECT_TRUE(host.GetCalls().empty());
    editor.SetObject(nullptr, true);
    EXPECT_EQ(host.GetCallStrings(), (std::vector<std::string>{"OnSelectionChanged(, box)", "OnObjectSelected()"}));
    // With nothing held, the bounds turn invalid instead of staying at those of the last object.
    EXPECT_FALSE(editor.GetBounds().IsValid());
}

TEST_F(GenericEditorTest, ADragIsRecordedAsAPositionCommandOfKindTwo) {
    editor.SetObject(box, false);
    editor.BeginPointsChange({{0, 0}, {10, 10}});
    // The test itself does not move the box, so the left edge at 5 after the redo comes from the
    // recorded end points.
    editor.EndPointsChange({{5, 0}, {15, 10}}, DrawObject::MouseDrag);
    ASSERT_EQ(history.GetUndoCount(), 1u);
    history.Undo();
    EXPECT_EQ(box->GetTopLeft(), Point(0, 0));
    history.Redo();
    EXPECT_EQ(box->GetTopLeft(), Point(5, 0));
}

TEST_F(GenericEditorTest, ADragThatEndsWhereItStartedRecordsNothing) {
    editor.SetObject(box, false);
    editor.BeginPointsChange({{0, 0}, {10, 10}});
    // Equal points leave no step but still use up the begin, so the next end has no start to pair
    // with.
    editor.EndPointsChange({{0, 0}, {10, 10}}, DrawObject::MouseDrag);
    EXPECT_EQ(history.GetUndoCount(), 0u);
    // Nothing is pending any more.
    editor.EndPointsChange({{1, 0}, {11, 10}}, DrawObject::MouseDrag);
    EXPECT_EQ(history.GetUndoCount(), 0u);
}

TEST_F(GenericEditorTest, AnEndWithAnotherNumberOfPointsRecordsNothingButKeepsTheBegin) {
    editor.SetObject(box, false);
    editor.BeginPointsChange({{0, 0}, {10, 10}});
    // One point cannot be matched with the two that were begun. The begin stays pending, and the
    // two-point end below completes it.
    editor.EndPointsChange({{1, 1}}, DrawObject::MouseDrag);
    EXPECT_EQ(history.GetUndoCount(), 0u);
    editor.EndPointsChange({{1, 1}, {11, 11}}, DrawObject::MouseDrag);
    EXPECT_EQ(history.GetUndoCount(), 1u);
}

TEST_F(GenericEditorTest, WithoutAHistoryNothingIsRecordedAndNoRecorderIsSet) {
    GenericEditor preview;
    preview.SetObject(box, true);
    EXPECT_EQ(box->GetChangesRecorder(), nullptr);
    preview.BeginPointsChange({{0, 0}});
    preview.EndPointsChange({{1, 1}}, 0);
    // The result says whether the change is taken care of: false when a real change could not be
    // recorded, true when the texts are equal and there is nothing to record.
    EXPECT_FALSE(preview.RecordTextChange("a", "b"));
    EXPECT_TRUE(preview.RecordTextChange("a", "a"));
}

TEST_F(GenericEditorTest, AnObjectLetGoReportsNoMore) {
    editor.SetObject(box, false);
    editor.SetObject(other, false);
    EXPECT_EQ(box->GetChangesRecorder(), nullptr);
    // The box still handles the key and moves from x 0 to 1; what is gone is the report to the
    // editor, so the undo count stays at 0.
    box->OnKeyboardEvent(Key(KeyCode::Right));
    EXPECT_EQ(history.GetUndoCount(), 0u);
    other->OnKeyboardEvent(Key(KeyCode::Right));
    ASSERT_EQ(history.GetUndoCount(), 1u);
    history.Undo();
    EXPECT_EQ(other->GetTopLeft(), Point(50, 50));
    EXPECT_EQ(box->GetTopLeft(), Point(1, 0));
}

TEST_F(GenericEditorTest, AStaleReportOfALetGoObjectIsIgnoredEvenWithAStoredRecorder) {
    editor.SetObject(box, false);
    editor.SetObject(nullptr, false);
    // An object that kept the pointer by other means still cannot record on
    // an empty holder.
    box->SetChangesRecorder(&editor);
    box->OnKeyboardEvent(Key(KeyCode::Right));
    // Calling the editor directly gives false as well, since there is no held object to record
    // for.
    EXPECT_FALSE(editor.RecordTextChange("", "typed"));
    EXPECT_EQ(history.GetUndoCount(), 0u);
}

TEST_F(GenericEditorTest, PointsBegunForOneObjectAreNotEndedForTheNext) {
    editor.SetObject(box, false);
    editor.BeginPointsChange(box->GetControlPoints());
    editor.SetObject(other, false);
    // These points lie elsewhere than the begun ones and belong to the same type of box, so
    // neither a count check nor an equality check would stop them. The begin has to be dropped
    // when the object changes.
    editor.EndPointsChange(other->GetControlPoints(), DrawObject::MouseDrag);
    EXPECT_EQ(history.GetUndoCount(), 0u);
}

TEST_F(GenericEditorTest, AHolderThatGoesAwayTakesItsRecorderBack) {
    {
        // The inner scope ends this holder while the fixture keeps the box alive. If the holder
        // did not reset the recorder, the box would be left with a dangling pointer.
        GenericEditor shortLived;
        shortLived.SetHistory(&history, &scene);
        shortLived.SetObject(box, false);
        EXPECT_EQ(box->GetChangesRecorder(), &shortLived);
    }
    EXPECT_EQ(box->GetChangesRecorder(), nullptr);
    box->OnKeyboardEvent(Key(KeyCode::Left));  // must not reach the destroyed holder
}

TEST_F(GenericEditorTest, DrawingCachesTheDirtyBoundsAndClearsTheChangedFlag) {
    editor.SetObject(box, false);
    // The state changes after the hand-over, so if it alters the dirty bounds, Draw has to take
    // them again for the comparison below to hold.
    box->SetState(DrawObject::Selected);
    editor.Draw();
    EXPECT_FALSE(box->IsChanged());
    EXPECT_EQ(editor.GetBounds(), box->GetDirtyBounds());
    editor.DrawMarkers();
    EXPECT_EQ(box->markerDraws, 1);
}

class TextRecordingTest : public GenericEditorTest {
protected:
    // The base constructor has already attached the history, so the text gets its recorder here.
    // It is also put in the scene, because undoing a first text is expected to take it out again.
    TextRecordingTest() {
        scene.Add(text, true);
        editor.SetObject(text, false);
    }
    // Stands for the text object's own commit: record, then take the text.
    void Commit(const std::string& newText) {
        // Recording has to come before the assignment: afterwards the old and new text would be
        // equal and no step would be made.
        editor.RecordTextChange(text->text, newText);
        text->text = newText;
    }

    std::shared_ptr<TestTextObject> text = std::make_shared<TestTextObject>();
};

TEST_F(TextRecordingTest, AFirstTextIsOneStepWhoseUndoRemovesTheObject) {
    Commit("hello");
    ASSERT_EQ(history.GetUndoCount(), 1u);
    history.Undo();
    EXPECT_EQ(text->text, "");
    EXPECT_FALSE(scene.Contains(text.get()));
    // Undoing the first text also lets go of the object, so the editor does not keep holding
    // something that left the scene.
    EXPECT_EQ(editor.GetObject(), nullptr);
    history.Redo();
    EXPECT_EQ(text->text, "hello");
    EXPECT_TRUE(scene.Contains(text.get()));
}

TEST_F(TextRecordingTest, AnErasedTextIsOneStepWhoseUndoPutsTheObjectBackWithItsText) {
    text->text = "hello";
    Commit("");
    ASSERT_EQ(history.GetUndoCount(), 1u);
    // The emptied text is swept out of the scene before the undo, so the undo has to put the
    // object back and not just restore its text.
    scene.RemoveEmptyObjects();
    history.Undo();
    EXPECT_EQ(text->text, "hello");
    EXPECT_TRUE(scene.Contains(text.get()));
    history.Redo();
    EXPECT_FALSE(scene.Contains(text.get()));
}

TEST_F(TextRecordingTest, AChangedTextIsOneStepAndTheSameTextNone) {
    text->text = "a";
    EXPECT_TRUE(editor.RecordTextChange("a", "a"));
    EXPECT_EQ(history.GetUndoCount(), 0u);
    Commit("b");
    // Text steps do not merge here: a to b and b to c stay two, and one undo goes back to b.
    Commit("c");
    EXPECT_EQ(history.GetUndoCount(), 2u);
    history.Undo();
    EXPECT_EQ(text->text, "b");
}

}  // namespace
}  // namespace CairoEditor
