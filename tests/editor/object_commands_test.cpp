/*
 * Runs the real editing commands on a small editor and checks what undo and redo do to the canvas,
 * the scene, the selection and the host. Input sent to the box reaches the history through the
 * selection holder, which is the box's recorder. Other commands are built by hand and, where they
 * are pushed, their effect is already in place, because a push does not run them. A table of
 * command pairs then pins which newer command merges into which older one.
 */
#include "editor/add_command.h"
#include "editor/auto_crop_command.h"
#include "editor/batch_command.h"
#include "editor/canvas.h"
#include "editor/change_text_command.h"
#include "editor/crop_command.h"
#include "editor/generic_editor.h"
#include "editor/history.h"
#include "editor/option_command.h"
#include "editor/position_command.h"
#include "editor/remove_command.h"
#include "editor/scene.h"
#include "editor/switch_transparent_auto_crop_command.h"
#include "support/fake_host.h"
#include "support/test_box_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::RecordingHost;
using Testing::TestBoxObject;
using Testing::TestTextObject;

KeyboardEvent Key(int key) { return KeyboardEvent(0, key, 0, ""); }

// Uses the left button without modifiers for each event type, moves included.
MouseEvent Mouse(int type, Point p) { return MouseEvent(MouseButton::Left, type, p, 0); }

// Counts the scene's reports the way the editor turns them into commands.
class CountingSceneObserver : public SceneObserver {
public:
    // Additions and removals are counted apart from general changes, so a test can tell a quiet
    // edit, which raises the last count alone, from a reported one.
    void OnObjectAdded(const std::shared_ptr<DrawObject>&) override { ++added; }
    void OnObjectRemoved(const std::shared_ptr<DrawObject>&) override { ++removed; }
    void OnSceneChanged() override { ++changed; }
    int added = 0;
    int removed = 0;
    int changed = 0;
};

// An editor in miniature: a 100 x 100 canvas, a scene, a history and the
// selection holder, with one selected box at (10, 10) to (20, 20).
class ObjectCommandsTest : public ::testing::Test {
public:
    // The box enters the scene and the holder quietly, and the host's calls are cleared last, so a
    // test starts with a selected box, no history and an empty call list.
    ObjectCommandsTest() : canvas(100, 100) {
        scene.SetObserver(&sceneObserver);
        selection.SetHost(&host);
        selection.SetHistory(&history, &scene);
        box = std::make_shared<TestBoxObject>(Point(10, 10), Point(20, 20));
        box->SetState(DrawObject::Selected);
        scene.Add(box, true);
        selection.SetObject(box, false);
        host.ClearCalls();
    }

    // The box moves by the difference between the two points: from (15, 15) to (25, 15) shifts it
    // 10 to the right. The press point should lie on the object, as it does in the calls below.
    void Drag(const std::shared_ptr<TestBoxObject>& object, Point from, Point to) {
        object->OnMouseEvent(Mouse(MouseEventType::Press, from));
        object->OnMouseEvent(Mouse(MouseEventType::Move, to));
        object->OnMouseEvent(Mouse(MouseEventType::Release, to));
    }

    // A growth of the canvas to 120 x 120 that moves every object by (5, 5),
    // applied as its maker would before pushing it.
    std::shared_ptr<AutoCropCommand> GrowCanvas(const std::shared_ptr<DrawObject>& cause) {
        // Starts from a copy of the current geometry, so whatever is not set here stays the same
        // before and after the growth.
        CanvasGeometry grown = canvas.GetGeometry();
        grown.width = grown.height = 120;
        grown.imageOffsetX = grown.imageOffsetY = 5;
        auto command = std::make_shared<AutoCropCommand>(&canvas, &scene, Point(5, 5), canvas.GetGeometry(), grown,
                                                         cause, &host);
        // Pushing does not run a command, so the growth and the shift of the objects happen here.
        command->Redo();
        // Drops the call made by this first run, so tests count just those made by the history's
        // undo and redo.
        host.ClearCalls();
        return command;
    }

    // Public, because the maker functions of the merge table are handed the fixture and read its
    // canvas, scene, selection and host.
    Canvas canvas;
    Scene scene;
    History history;
    GenericEditor selection;
    RecordingHost host;
    CountingSceneObserver sceneObserver;
    std::shared_ptr<TestBoxObject> box;
};

TEST_F(ObjectCommandsTest, ArrowKeyMovesInARowBecomeOneStepThatUndoesToTheStart) {
    // Two steps right and one down take (10, 10) to (12, 11). The merged command keeps the start
    // of the first move and the end of the last.
    for (int key : {KeyCode::Right, KeyCode::Right, KeyCode::Down}) box->OnKeyboardEvent(Key(key));
    ASSERT_EQ(history.GetUndoCount(), 1u);
    EXPECT_EQ(box->GetTopLeft(), Point(12, 11));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(box->GetTopLeft(), Point(10, 10));
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(box->GetTopLeft(), Point(12, 11));
}

TEST_F(ObjectCommandsTest, TwoDragsOfOneObjectStayTwoSteps) {
    Drag(box, {15, 15}, {25, 15});
    Drag(box, {25, 15}, {25, 35});
    EXPECT_EQ(history.GetUndoCount(), 2u);
    history.Undo();
    // The first drag went 10 to the right and the second 20 down. Undoing the second alone goes
    // back to (20, 10).
    EXPECT_EQ(box->GetTopLeft(), Point(20, 10));
}

TEST_F(ObjectCommandsTest, AnArrowKeyMoveFollowedByADragBecomeOneStepOfKindThree) {
    box->OnKeyboardEvent(Key(KeyCode::Left));
    // The key press left the box at (9, 10) and the drag takes it to (19, 20); the single undo has
    // to skip both and return to (10, 10).
    Drag(box, {15, 15}, {25, 25});
    ASSERT_EQ(history.GetUndoCount(), 1u);
    history.Undo();
    EXPECT_EQ(box->GetTopLeft(), Point(10, 10));
    // Kind 3 still absorbs a following move.
    box->OnKeyboardEvent(Key(KeyCode::Left));
    box->OnKeyboardEvent(Key(KeyCode::Left));
    EXPECT_EQ(history.GetUndoCount(), 1u);
}

TEST_F(ObjectCommandsTest, ADragThatGrewTheCanvasUndoesTheGrowthAndTheMoveTogether) {
    Drag(box, {15, 15}, {100, 100});
    // The drag moved the box by 85 to (95, 95), and the growth shifts it by 5 more to (100, 100).
    // Undo takes back the shift and then the drag.
    history.Push(GrowCanvas(box), true);
    ASSERT_EQ(history.GetUndoCount(), 1u);
    EXPECT_EQ(box->GetTopLeft(), Point(100, 100));

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(canvas.GetWidth(), 100);
    EXPECT_EQ(canvas.GetGeometry().imageOffsetX, 0);
    EXPECT_EQ(box->GetTopLeft(), Point(10, 10));
    EXPECT_EQ(host.CountCalls("OnAutoCropApplied"), 1);

    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(canvas.GetWidth(), 120);
    EXPECT_EQ(box->GetTopLeft(), Point(100, 100));
    // The count includes the call from the undo above, so the redo added one.
    EXPECT_EQ(host.CountCalls("OnAutoCropApplied"), 2);
}

TEST_F(ObjectCommandsTest, UndoingAnAddTakesTheObjectOutQuietlyAndDeselectsIt) {
    history.Push(std::make_shared<AddCommand>(&scene, &selection, box), true);
    // Resets the counters in place; the scene still points to the same observer.
    sceneObserver = {};
    ASSERT_TRUE(history.Undo());
    EXPECT_FALSE(scene.Contains(box.get()));
    // The removal must not be reported as such: an editor that turns reports into commands would
    // record the undo as a new edit. The general change notice still arrives.
    EXPECT_EQ(sceneObserver.removed, 0);
    EXPECT_EQ(sceneObserver.changed, 1);
    EXPECT_EQ(selection.GetObject(), nullptr);
    EXPECT_EQ(host.GetCallStrings(),
              (std::vector<std::string>{"OnSelectionChanged(, box)", "OnObjectSelected()"}));
    // The first withdrawal of a new object runs no hook; later ones pair up.
    EXPECT_EQ(box->withdrawnCalls, 0);

    ASSERT_TRUE(history.Redo());
    EXPECT_TRUE(scene.Contains(box.get()));
    EXPECT_EQ(sceneObserver.added, 0);
    // The redo runs the reinsertion hook, and from then on a withdrawal runs its counterpart, so
    // the two hooks stay balanced.
    EXPECT_EQ(box->reinsertedCalls, 1);
    history.Undo();
    EXPECT_EQ(box->withdrawnCalls, 1);
    EXPECT_EQ(history.GetRedoCount(), 1u);
}

TEST_F(ObjectCommandsTest, ARemoveCommandRunsTheAddStepsTheOtherWayRound) {
    // Puts the scene in the state a remove command expects when it is made: the object is already
    // gone and nothing is selected.
    scene.Remove(box, true);
    selection.SetObject(nullptr, false);
    RemoveCommand command(&scene, &selection, box);
    command.Undo();
    EXPECT_TRUE(scene.Contains(box.get()));
    // Selected again so that the redo has something to let go of.
    selection.SetObject(box, false);
    command.Redo();
    EXPECT_FALSE(scene.Contains(box.get()));
    EXPECT_EQ(selection.GetObject(), nullptr);
}

TEST_F(ObjectCommandsTest, ABatchWithoutOneOfItsCommandsDoesNothingInThatDirection) {
    const auto move = std::make_shared<PositionCommand>(2, box, std::vector<Point>{{10, 10}, {20, 20}},
                                                        std::vector<Point>{{0, 0}, {10, 10}});
    BatchCommand noSecond(move, nullptr);
    noSecond.Undo();
    EXPECT_EQ(box->GetTopLeft(), Point(10, 10));
    // Redo runs the command that is present although the second one is missing, which takes the
    // box from (10, 10) to (0, 0).
    noSecond.Redo();
    EXPECT_EQ(box->GetTopLeft(), Point(0, 0));

    BatchCommand noFirst(nullptr, move);
    noFirst.Redo();
    // The box is still at (0, 0) from the batch above, so its return to (10, 10) comes from this
    // undo.
    noFirst.Undo();
    EXPECT_EQ(box->GetTopLeft(), Point(10, 10));
}

TEST_F(ObjectCommandsTest, ABatchUndoesItsSecondCommandFirst) {
    std::vector<std::string> order;
    struct Step : HistoryCommand {
        Step(std::vector<std::string>* order, std::string name) : order(order), name(std::move(name)) {}
        void Redo() override { order->push_back("redo " + name); }
        void Undo() override { order->push_back("undo " + name); }
        std::vector<std::string>* order;
        std::string name;
    };
    BatchCommand batch(std::make_shared<Step>(&order, "a"), std::make_shared<Step>(&order, "b"));
    // The second command was applied on top of the first one's result, so it has to be taken back
    // first.
    batch.Undo();
    batch.Redo();
    EXPECT_EQ(order, (std::vector<std::string>{"undo b", "undo a", "redo a", "redo b"}));
}

TEST_F(ObjectCommandsTest, CropCommandsSetTheGeometryAndMoveEveryObject) {
    CanvasGeometry cropped = canvas.GetGeometry();
    cropped.width = 50;
    CropCommand crop(&canvas, &scene, {-10, -5}, canvas.GetGeometry(), cropped);
    // The shift of (-10, -5) takes the box from (10, 10) to (0, 5), and the undo applies the
    // opposite shift.
    crop.Redo();
    EXPECT_EQ(canvas.GetWidth(), 50);
    EXPECT_EQ(box->GetTopLeft(), Point(0, 5));
    crop.Undo();
    EXPECT_EQ(canvas.GetWidth(), 100);
    EXPECT_EQ(box->GetTopLeft(), Point(10, 10));
}

TEST_F(ObjectCommandsTest, SwitchingTransparentAutoCropTellsTheListenerOnlyOnARealChange) {
    bool modified = false;
    SwitchTransparentAutoCropCommand command(true, &canvas, &modified, &host);
    command.Redo();
    EXPECT_TRUE(canvas.GetTransparentAutoCrop());
    EXPECT_TRUE(modified);
    // The option already has this value, so the repeated redo stays silent and the host's count
    // remains at 1.
    command.Redo();
    EXPECT_EQ(host.CountCalls("OnEditorOptionChanged"), 1);
    command.Undo();
    EXPECT_FALSE(canvas.GetTransparentAutoCrop());
    EXPECT_EQ(host.GetCallStrings().back(), "OnEditorOptionChanged(transparent_autocrop)");
}

TEST_F(ObjectCommandsTest, ChangeTextCommandsSetTheTextThroughTheVisitor) {
    const auto text = std::make_shared<TestTextObject>("new");
    ChangeTextCommand command(text, "old", "new");
    // The text starts as "new" because such a command is made after the change; undoing it is the
    // first thing that can happen.
    command.Undo();
    EXPECT_EQ(text->text, "old");
    command.Redo();
    EXPECT_EQ(text->text, "new");
    // Not a text: nothing happens.
    ChangeTextCommand(box, "a", "b").Redo();
}

TEST_F(ObjectCommandsTest, CommandsWithoutAnObjectDoNothing) {
    // A null object makes the command do nothing instead of being dereferenced. The one object
    // counted below is the fixture's box.
    PositionCommand move(1, nullptr, {{0, 0}}, {{1, 1}});
    move.Undo();
    AddCommand add(&scene, &selection, nullptr);
    add.Redo();
    add.Undo();
    EXPECT_EQ(scene.GetCount(), 1u);
    OptionCommand<int>(nullptr, "width", 1, 2, nullptr).Undo();
}

// The merge table: an older command, a newer one, whether they merge.
struct MergeCase {
    // Also becomes the name of the generated test, so it has to be unique and made of letters and
    // digits.
    const char* name;
    // A factory instead of a finished command, because the table is filled before a fixture
    // exists. Taking the object as an argument lets the same pair be tried on one object and on
    // two.
    std::function<std::shared_ptr<HistoryCommand>(ObjectCommandsTest&, std::shared_ptr<DrawObject>)> older;
    std::function<std::shared_ptr<HistoryCommand>(ObjectCommandsTest&, std::shared_ptr<DrawObject>)> newer;
    // Covers the pair on one object; for two different objects the test expects no merge in any
    // case.
    bool sameObjectMerges;
};

std::shared_ptr<HistoryCommand> Position(int kind, std::shared_ptr<DrawObject> object) {
    // The points are arbitrary but differ between old and new. The merge table does not undo these
    // commands, so they need not match the box.
    return std::make_shared<PositionCommand>(kind, std::move(object), std::vector<Point>{{1, 1}, {2, 2}},
                                             std::vector<Point>{{3, 3}, {4, 4}});
}

// Adds the parameter interface alone, because the fixture already derives from ::testing::Test and
// TestWithParam would bring in that base a second time.
class MergeTableTest : public ObjectCommandsTest, public ::testing::WithParamInterface<MergeCase> {
public:
    std::shared_ptr<DrawObject> other = std::make_shared<TestBoxObject>();
};

TEST_P(MergeTableTest, MergesOnlyTheListedPairsOfTheSameObject) {
    const MergeCase& c = GetParam();
    // Pushed without asking for a merge, so the count below depends on the second push alone.
    history.Push(c.older(*this, box), false);
    history.Push(c.newer(*this, box), true);
    EXPECT_EQ(history.GetUndoCount(), c.sameObjectMerges ? 1u : 2u) << "same object";

    // Emptied so that the second round counts from zero; without it the steps of the first round
    // would be added.
    history.Clear();
    history.Push(c.older(*this, box), false);
    history.Push(c.newer(*this, other), true);
    EXPECT_EQ(history.GetUndoCount(), 2u) << "another object";
}

using Maker = std::function<std::shared_ptr<HistoryCommand>(ObjectCommandsTest&, std::shared_ptr<DrawObject>)>;

Maker PositionOf(int kind) {
    // The kind is captured by value, as the returned maker outlives this call.
    return [kind](ObjectCommandsTest&, std::shared_ptr<DrawObject> o) { return Position(kind, o); };
}
Maker AutoCrop() {
    return [](ObjectCommandsTest& t, std::shared_ptr<DrawObject> o) -> std::shared_ptr<HistoryCommand> {
        // Shift and geometries are left neutral: the command is never run here, and the merge
        // depends on its type and object.
        return std::make_shared<AutoCropCommand>(&t.canvas, &t.scene, Point(), CanvasGeometry(), CanvasGeometry(), o,
                                                 &t.host);
    };
}
Maker Add() {
    return [](ObjectCommandsTest& t, std::shared_ptr<DrawObject> o) -> std::shared_ptr<HistoryCommand> {
        return std::make_shared<AddCommand>(&t.scene, &t.selection, o);
    };
}
Maker Remove() {
    return [](ObjectCommandsTest& t, std::shared_ptr<DrawObject> o) -> std::shared_ptr<HistoryCommand> {
        return std::make_shared<RemoveCommand>(&t.scene, &t.selection, o);
    };
}
Maker ChangeText() {
    return [](ObjectCommandsTest&, std::shared_ptr<DrawObject> o) -> std::shared_ptr<HistoryCommand> {
        return std::make_shared<ChangeTextCommand>(o, "a", "b");
    };
}
// The key decides the outcome: "width" merges into a move of kind 4, while "type" does not. The
// lambda keeps the bare pointer, so the key has to be a string that stays alive, such as a
// literal.
Maker IntOption(const char* key) {
    return [key](ObjectCommandsTest&, std::shared_ptr<DrawObject> o) -> std::shared_ptr<HistoryCommand> {
        return std::make_shared<OptionCommand<int>>(o, key, 1, 2, nullptr);
    };
}
// The second command decides whether a batch takes an auto crop: one ending in an add does, one
// ending in a remove does not. Both makers get the same object.
Maker BatchOf(Maker first, Maker second) {
    return [first, second](ObjectCommandsTest& t, std::shared_ptr<DrawObject> o) -> std::shared_ptr<HistoryCommand> {
        return std::make_shared<BatchCommand>(first(t, o), second(t, o));
    };
}

// The order within a pair matters: a text change takes a following auto crop, but an auto crop
// does not take a following text change. Among the pairs tried, a move of kind 3 takes another
// move, kind 2 takes an auto crop, and kind 4 takes just the width option. A batch as the newer
// command is refused even when it consists of two auto crops.
INSTANTIATE_TEST_SUITE_P(
    Pairs, MergeTableTest,
    ::testing::Values(MergeCase{"ArrowMoveThenMove", PositionOf(3), PositionOf(2), true},
                      MergeCase{"DragThenMove", PositionOf(2), PositionOf(1), false},
                      MergeCase{"WidthMoveThenMove", PositionOf(4), PositionOf(1), false},
                      MergeCase{"DragThenAutoCrop", PositionOf(2), AutoCrop(), true},
                      MergeCase{"WidthMoveThenAutoCrop", PositionOf(4), AutoCrop(), false},
                      MergeCase{"WidthMoveThenWidth", PositionOf(4), IntOption("width"), true},
                      MergeCase{"WidthMoveThenOtherInt", PositionOf(4), IntOption("type"), false},
                      MergeCase{"DragThenWidth", PositionOf(2), IntOption("width"), false},
                      MergeCase{"AutoCropThenAdd", AutoCrop(), Add(), true},
                      MergeCase{"AddThenAutoCrop", Add(), AutoCrop(), true},
                      MergeCase{"AddThenAdd", Add(), Add(), false},
                      MergeCase{"AutoCropThenAutoCrop", AutoCrop(), AutoCrop(), false},
                      MergeCase{"ChangeTextThenAutoCrop", ChangeText(), AutoCrop(), true},
                      MergeCase{"AutoCropThenChangeText", AutoCrop(), ChangeText(), false},
                      MergeCase{"RemoveThenAutoCrop", Remove(), AutoCrop(), false},
                      MergeCase{"AddThenRemove", Add(), Remove(), false},
                      MergeCase{"BatchEndingInAddThenAutoCrop", BatchOf(ChangeText(), Add()), AutoCrop(), true},
                      MergeCase{"BatchEndingInRemoveThenAutoCrop", BatchOf(Add(), Remove()), AutoCrop(), false},
                      MergeCase{"AddThenBatch", Add(), BatchOf(AutoCrop(), AutoCrop()), false}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST_F(ObjectCommandsTest, AMergedAddAndGrowthUndoTheGrowthFirstThenTheAdd) {
    const auto fresh = std::make_shared<TestBoxObject>(Point(90, 90), Point(110, 110));
    scene.Add(fresh, true);
    history.Push(std::make_shared<AddCommand>(&scene, &selection, fresh), true);
    history.Push(GrowCanvas(fresh), true);
    ASSERT_EQ(history.GetUndoCount(), 1u);
    // The growth shifted the objects in the scene by 5, so it has to be taken back while the new
    // box is still there. With the add undone first, the box would leave the scene with the extra
    // shift.
    history.Undo();
    EXPECT_EQ(canvas.GetWidth(), 100);
    EXPECT_FALSE(scene.Contains(fresh.get()));
    history.Redo();
    EXPECT_EQ(canvas.GetWidth(), 120);
    EXPECT_TRUE(scene.Contains(fresh.get()));
}

TEST_F(ObjectCommandsTest, TheHistoryKeepsFiftyRealStepsAndDropsTheOldest) {
    // Drags are used because they stay separate steps, whereas arrow key moves would merge into
    // one. The press lands in the middle of the 10 x 10 box and each drag moves it by 1 in both
    // directions, so 51 of them take it from 10 to 61.
    for (int i = 0; i < 51; ++i) Drag(box, box->GetTopLeft() + 5.0, box->GetTopLeft() + 6.0);
    EXPECT_EQ(box->GetTopLeft(), Point(61, 61));
    ASSERT_EQ(history.GetUndoCount(), 50u);
    while (history.Undo()) {
    }
    // The first drag fell off the list and can no longer be undone.
    EXPECT_EQ(box->GetTopLeft(), Point(11, 11));
    EXPECT_EQ(history.GetRedoCount(), 50u);
}

}  // namespace
}  // namespace CairoEditor
