/*
 * Drives a plain test box through the behaviour of the drawing object base: state changes,
 * options, previews, cloning, arrow keys and mouse drags. Events are built by two small helpers
 * and handed straight to the object, with no editor in between. Fixture tests start from a box in
 * the Normal state whose recorder collects the change reports, normally a begin report with the
 * old control points and then an end report with the new ones. Tests that depend on the untouched
 * starting state build their own box instead, since a new object starts in Creating and behaves
 * differently there.
 */
#include "editor/draw_object.h"

#include "support/recording_changes_recorder.h"
#include "support/test_box_object.h"

#include <gtest/gtest.h>

namespace CairoEditor {
namespace {

using Testing::RecordingChangesRecorder;
using Testing::TestBoxObject;

MouseEvent Mouse(int type, double x, double y, int modifiers = 0) {
    // Moves carry no button, even in the middle of a drag, so the object has to remember from the
    // press that a drag is running.
    return MouseEvent(type == MouseEventType::Move ? MouseButton::None : MouseButton::Left, type, Point(x, y),
                      modifiers);
}

KeyboardEvent Key(int key, int modifiers = 0, bool released = false) {
    // The first argument is the event type: 0 for a key going down, 1 for its release.
    return KeyboardEvent(released ? 1 : 0, key, modifiers, "");
}

// A 10 x 10 box at (10, 10) that is already in the scene.
class DrawObjectTest : public ::testing::Test {
protected:
    DrawObjectTest() : box({10.0, 10.0}, {20.0, 20.0}) {
        // The box leaves Creating first, because in that state a move would be taken as part of
        // the creation drag. The state change this causes is cleared below, so tests see just
        // their own.
        box.SetState(DrawObject::Normal);
        box.SetChangesRecorder(&recorder);
        box.stateChanges.clear();
    }

    TestBoxObject box;
    RecordingChangesRecorder recorder;
};

TEST_F(DrawObjectTest, SettingTheCurrentStateIsRefusedWithoutAskingTheObject) {
    // False here means that nothing changed: the state is compared before the object's hook is
    // asked, so stateChanges stays empty.
    EXPECT_FALSE(box.SetState(DrawObject::Normal));
    EXPECT_TRUE(box.stateChanges.empty());

    EXPECT_TRUE(box.SetState(DrawObject::Selected));
    EXPECT_EQ(box.GetState(), DrawObject::Selected);
    EXPECT_EQ(box.stateChanges, std::vector<int>{DrawObject::Selected});
}

TEST_F(DrawObjectTest, AStateTheObjectRefusesIsNotStored) {
    box.refusesStates = true;
    EXPECT_FALSE(box.SetState(DrawObject::Selected));
    EXPECT_EQ(box.GetState(), DrawObject::Normal);
}

TEST(DrawObjectBase, ANewObjectIsBeingCreated) {
    TestBoxObject fresh;
    EXPECT_EQ(fresh.GetState(), DrawObject::Creating);
    EXPECT_FALSE(fresh.IsPreview());
    EXPECT_EQ(fresh.GetChangesRecorder(), nullptr);
    EXPECT_FALSE(fresh.IsReinserted());
}

TEST(DrawObjectBase, UnknownOptionsAreAnsweredFalseAndChangeNothing) {
    TestBoxObject box;
    Color color;
    int width = 0;
    std::string text;
    EXPECT_FALSE(box.SetOption("outline_color", Color(0, 0, 1, 1)));
    EXPECT_FALSE(box.SetOption("color", 3));  // a known key with another value kind
    EXPECT_FALSE(box.GetOption("type", width));
    // Without an overload for literals this call would choose bool, because the built-in pointer
    // conversion beats the one to std::string.
    EXPECT_TRUE(box.SetOption("font", "Serif"));  // a literal is a string, not a bool
    EXPECT_TRUE(box.GetOption("font", text));
    EXPECT_EQ(text, "Serif");
    EXPECT_TRUE(box.GetOption("color", color));
    EXPECT_EQ(color, Color(1, 0, 0, 1));
}

TEST(DrawObjectBase, ReinsertAndWithdrawRunTheirHooksInPairs) {
    TestBoxObject box;
    // Withdraw acts only after a Reinsert, so on a box that was never reinserted it leaves the
    // counter at 0. Repeated calls of either kind also count once.
    box.Withdraw();  // the first insertion called neither
    EXPECT_EQ(box.withdrawnCalls, 0);
    box.Reinsert();
    box.Reinsert();
    EXPECT_EQ(box.reinsertedCalls, 1);
    box.Withdraw();
    box.Withdraw();
    EXPECT_EQ(box.withdrawnCalls, 1);
    EXPECT_FALSE(box.IsReinserted());
}

TEST(DrawObjectBase, APreviewDrawsItsMainColourAtSevenTenthsAlpha) {
    TestBoxObject box;
    // The alpha of 0.1 tells replacing from scaling: a preview draws at exactly 0.7, where a
    // product would give 0.07. The stored colour is untouched, as the second draw shows.
    box.SetOption("color", Color(0.2, 0.4, 0.6, 0.1));
    box.SetPreview(true);
    box.Draw();
    EXPECT_EQ(box.GetLastDrawColor(), Color(0.2, 0.4, 0.6, 0.7));
    box.SetPreview(false);
    box.Draw();
    EXPECT_EQ(box.GetLastDrawColor(), Color(0.2, 0.4, 0.6, 0.1));
}

TEST_F(DrawObjectTest, ACloneKeepsStateAndStyleButNotTheRecorderOrPreview) {
    box.SetState(DrawObject::Selected);
    // Preview, reinsertion and the fixture's recorder are all set on the source, so that their
    // absence from the clone proves they were left out and not just unset from the start.
    box.SetPreview(true);
    box.Reinsert();
    box.SetOption("width", 6);
    const auto clone = std::dynamic_pointer_cast<TestBoxObject>(box.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetState(), DrawObject::Selected);
    EXPECT_EQ(clone->width, 6);
    EXPECT_EQ(clone->GetBounds(), box.GetBounds());
    EXPECT_EQ(clone->GetDirtyBounds(), box.GetDirtyBounds());
    EXPECT_EQ(clone->GetTypeName(), "box");
    EXPECT_EQ(clone->GetChangesRecorder(), nullptr);
    EXPECT_FALSE(clone->IsPreview());
    EXPECT_FALSE(clone->IsReinserted());
    // The clone has markers of its own, so its generation differs from the source's.
    EXPECT_NE(clone->GetMarkerGeneration(), box.GetMarkerGeneration());
}

struct ArrowKeyCase {
    int key;
    int modifiers;
    Point offset;
};

class ArrowKeyTest : public DrawObjectTest, public ::testing::WithParamInterface<ArrowKeyCase> {};

TEST_P(ArrowKeyTest, MovesByOneOrWithShiftByFourAndReportsOneChange) {
    const ArrowKeyCase& c = GetParam();
    const std::vector<Point> before = box.GetControlPoints();
    const BoundingBox boundsBefore = box.GetBounds();
    EXPECT_TRUE(box.OnKeyboardEvent(Key(c.key, c.modifiers)));
    EXPECT_EQ(box.GetTopLeft(), Point(10.0, 10.0) + c.offset);
    BoundingBox expected = boundsBefore;
    // The bounds are shifted from their old value, not rebuilt, so the check also catches a move
    // that changes their size.
    expected.Offset(c.offset);
    EXPECT_EQ(box.GetBounds(), expected);
    // One key press is a complete change: a begin report with the points before the move, then an
    // end report with the points after it.
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_TRUE(recorder.reports[0].begin);
    EXPECT_EQ(recorder.reports[0].points, before);
    EXPECT_EQ(recorder.reports[1].points, box.GetControlPoints());
    EXPECT_EQ(recorder.reports[1].reason, DrawObject::ArrowKeys);
}

// The last case adds Ctrl to Shift: the step is still 4, so Shift has to be tested as a bit and
// not by comparing the whole modifier value.
INSTANTIATE_TEST_SUITE_P(Keys, ArrowKeyTest,
                         ::testing::Values(ArrowKeyCase{KeyCode::Left, 0, {-1, 0}},
                                           ArrowKeyCase{KeyCode::Right, 0, {1, 0}},
                                           ArrowKeyCase{KeyCode::Up, 0, {0, -1}},
                                           ArrowKeyCase{KeyCode::Down, 0, {0, 1}},
                                           ArrowKeyCase{KeyCode::Left, ModifierKey::Shift, {-4, 0}},
                                           ArrowKeyCase{KeyCode::Down, ModifierKey::Shift | ModifierKey::Ctrl,
                                                        {0, 4}}));

TEST_F(DrawObjectTest, KeyReleasesAndOtherKeysMoveNothing) {
    EXPECT_FALSE(box.OnKeyboardEvent(Key(KeyCode::Left, 0, true)));
    EXPECT_FALSE(box.OnKeyboardEvent(Key(KeyCode::Enter)));
    EXPECT_FALSE(box.OnKeyboardEvent(Key(KeyCode::Shift)));
    EXPECT_EQ(box.GetTopLeft(), Point(10.0, 10.0));
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(DrawObjectTest, AnArrowKeyWithoutRecorderStillMoves) {
    // The recorder is optional; moving must not depend on having one to report to.
    box.SetChangesRecorder(nullptr);
    EXPECT_TRUE(box.OnKeyboardEvent(Key(KeyCode::Right)));
    EXPECT_EQ(box.GetTopLeft(), Point(11.0, 10.0));
}

TEST_F(DrawObjectTest, ABodyDragMovesByTheMouseAndReportsBeforeAndAfter) {
    EXPECT_TRUE(box.OnMouseEvent(Mouse(MouseEventType::Press, 15, 15)));
    EXPECT_TRUE(box.OnMouseEvent(Mouse(MouseEventType::Move, 17, 16)));
    // The release moves the box too: the move event accounts for (2, 1) and the release for the
    // remaining (3, 2), together (5, 3) from the press at (15, 15).
    EXPECT_TRUE(box.OnMouseEvent(Mouse(MouseEventType::Release, 20, 18)));
    EXPECT_EQ(box.GetTopLeft(), Point(15.0, 13.0));
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[0].points, (std::vector<Point>{{10, 10}, {20, 20}}));
    EXPECT_EQ(recorder.reports[1].points, (std::vector<Point>{{15, 13}, {25, 23}}));
    EXPECT_EQ(recorder.reports[1].reason, DrawObject::MouseDrag);
}

TEST_F(DrawObjectTest, AMarkerDragMovesOnlyThatCornerAndPassesShift) {
    box.SetState(DrawObject::Selected);
    // The press is one unit off the corner (20, 20) on both axes and still grabs its marker. The
    // corner then jumps to the pointer: keeping the grab offset would end at (31, 39), not (30,
    // 40).
    EXPECT_TRUE(box.OnMouseEvent(Mouse(MouseEventType::Press, 19, 21)));
    // Clearing the flag after the press ties the check below to the move.
    box.ClearChanged();
    EXPECT_TRUE(box.OnMouseEvent(Mouse(MouseEventType::Move, 30, 40, ModifierKey::Shift)));
    EXPECT_TRUE(box.IsChanged());
    EXPECT_TRUE(box.IsShiftHeld());
    EXPECT_EQ(box.GetTopLeft(), Point(10.0, 10.0));
    EXPECT_EQ(box.GetBottomRight(), Point(30.0, 40.0));
}

// In the Normal state a missed press starts no drag, so the move and release that follow are
// refused as well.
TEST_F(DrawObjectTest, APressBesideAnUnselectedObjectIsNotTaken) {
    EXPECT_FALSE(box.OnMouseEvent(Mouse(MouseEventType::Press, 40, 40)));
    EXPECT_FALSE(box.OnMouseEvent(Mouse(MouseEventType::Move, 45, 45)));
    EXPECT_FALSE(box.OnMouseEvent(Mouse(MouseEventType::Release, 45, 45)));
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_EQ(box.GetTopLeft(), Point(10.0, 10.0));
}

TEST_F(DrawObjectTest, ASelectedObjectTakesAStrayReleaseAndReportsUnchangedPoints) {
    box.SetState(DrawObject::Selected);
    EXPECT_FALSE(box.OnMouseEvent(Mouse(MouseEventType::Press, 40, 40)));
    // Unlike an unselected object, a selected one takes moves and releases even though its press
    // missed.
    EXPECT_TRUE(box.OnMouseEvent(Mouse(MouseEventType::Move, 45, 45)));
    EXPECT_TRUE(box.OnMouseEvent(Mouse(MouseEventType::Release, 45, 45)));
    EXPECT_EQ(box.GetTopLeft(), Point(10.0, 10.0));
    // The missed press sent no begin report, so the release leaves a lone end report, and its
    // points equal the current ones.
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_FALSE(recorder.reports[0].begin);
    EXPECT_EQ(recorder.reports[0].points, box.GetControlPoints());
}

TEST_F(DrawObjectTest, ADoubleClickIsNotTaken) {
    EXPECT_FALSE(box.OnMouseEvent(Mouse(MouseEventType::DoubleClick, 15, 15)));
}

TEST(DrawObjectBase, TheCreationDragRunsWithoutAPress) {
    // The box is empty and still in Creating, where the drag counts as running from the start and
    // pulls the bottom-right corner along.
    TestBoxObject box({5.0, 5.0}, {5.0, 5.0});
    EXPECT_TRUE(box.OnMouseEvent(Mouse(MouseEventType::Move, 30, 20)));
    EXPECT_TRUE(box.OnMouseEvent(Mouse(MouseEventType::Release, 40, 25)));
    EXPECT_EQ(box.GetBottomRight(), Point(40.0, 25.0));
    // The drag has ended: a move on an unselected object is no longer taken.
    EXPECT_FALSE(box.OnMouseEvent(Mouse(MouseEventType::Move, 50, 50)));
}

}  // namespace
}  // namespace CairoEditor
