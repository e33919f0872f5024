/*
 * Drives a VectorEditor with window events and direct calls and checks what arrives in the scene,
 * the undo history, the host and the telemetry. Input goes through the helpers of EditorTest;
 * after UseBoxes the rectangle tool hands out test boxes, and lastBox gives access to the newest.
 * EditorOptionsTest adds a starting point with one box drawn and selected, so option changes have
 * a target. Many checks compare the undo count before and after an action, since one user action
 * should be one step.
 */
#include "vector_editor_test_support.h"

#include "editor/option_keys.h"

#include <gtest/gtest.h>

#include <functional>

namespace CairoEditor::Testing {
namespace {

TEST_F(EditorTest, TellsTheHostTheContentSizeOnceDuringConstruction) {
    // The fixture's host has already heard from the fixture's editor, so a fresh one is needed to
    // record this construction alone.
    RecordingHost fresh;
    VectorEditor other(640, 480, &fresh, &telemetry);
    EXPECT_EQ(fresh.GetCallStrings(), (std::vector<std::string>{"SetContentSize(640, 480)"}));
    EXPECT_FALSE(other.IsModified());
}

TEST_F(EditorTest, EventsBeforeTheFirstPaintAreDropped) {
    RecordingHost fresh;
    VectorEditor other(200, 200, &fresh, &telemetry);
    // With a tool set, this click would place an object if the editor had been painted, so the
    // empty scene shows that the events were dropped.
    other.SetTool("rectangle");
    other.OnMouseEvent(MouseEvent(MouseButton::Left, MouseEventType::Press, Point(10, 10), 0));
    other.OnMouseEvent(MouseEvent(MouseButton::Left, MouseEventType::Release, Point(10, 10), 0));
    EXPECT_TRUE(other.GetScene().IsEmpty());
    EXPECT_EQ(other.GetMouseState(), VectorEditor::MouseIdle);
}

TEST_F(EditorTest, PaintIsRefusedWhileLocked) {
    // A new surface is transparent, so a pixel that is still transparent shows that the refused
    // paint drew nothing.
    Surface untouched(10, 10);
    editor->Lock();
    EXPECT_FALSE(editor->PaintToSurface(untouched.GetCairoSurface(), 0, 0));
    EXPECT_EQ(untouched.GetPixel(0, 0), Color(0, 0, 0, 0));
    editor->Unlock();
    EXPECT_TRUE(editor->PaintToSurface(untouched.GetCairoSurface(), 0, 0));
}

TEST_F(EditorTest, LoadingKeepsTheModifiedFlag) {
    Surface picture(50, 40);
    std::vector<unsigned char> png;
    ASSERT_TRUE(picture.WritePng(png).IsSuccess());
    editor->LoadPng(png);
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(editor->GetCanvasWidth(), 50);
    // The flag is checked both ways: the first load leaves it false, and after Invalidate has set
    // it the second load leaves it true.
    editor->Invalidate();
    editor->LoadPng(png);
    EXPECT_TRUE(editor->IsModified());
}

TEST_F(EditorTest, SameDensityChangesNothing) {
    // A new editor already stands at 96, so this call must not make anything dirty.
    editor->SetDpi(96);
    int x, y, w, h;
    EXPECT_FALSE(editor->GetDirtyRect(x, y, w, h));
    editor->SetDpi(144);
    EXPECT_EQ(editor->GetDpi(), 144);
    EXPECT_TRUE(editor->GetDirtyRect(x, y, w, h));
}

TEST_F(EditorTest, WindowRectanglesAreShiftedIntoTheLoadedRegion) {
    Surface picture(300, 300);
    std::vector<unsigned char> png;
    ASSERT_TRUE(picture.WritePng(png).IsSuccess());
    editor->LoadPngRegion(png, 100, 50, 200, 200);
    BoundingBox invalid;
    // The region starts at (100, 50), so the window from (110, 60) to (150, 90) lands at (10, 10)
    // to (50, 40) on the canvas. That puts (20, 20) inside and (120, 120) outside. The default
    // BoundingBox in the list must not be taken for a window under the click.
    editor->SetWindowRects({BoundingBox(110, 60, 150, 90), invalid});
    // A click of the rectangle tool over the shifted window fits it.
    editor->SetTool("rectangle");
    // The smaller canvas is centred in the client area.
    const Point inside = editor->GetViewport().CanvasToWindow(Point(20, 20));
    Click(inside.x, inside.y);
    ASSERT_TRUE(editor->GetSelectedObject());
    EXPECT_EQ(telemetry.GetAutoStrokeCount(), 1);
    const Point outside = editor->GetViewport().CanvasToWindow(Point(120, 120));
    // The first click only lets go of the selected object; the second places a new one, which has
    // no window to fit.
    Click(outside.x, outside.y);
    Click(outside.x, outside.y);
    EXPECT_EQ(telemetry.GetAutoStrokeCount(), 1);
}

TEST_F(EditorTest, ADragCreatesFromTheThresholdOn) {
    UseBoxes();
    editor->SetTool("rectangle");
    struct Case {
        double distance;
        bool creates;
    };
    // A move that stays below the threshold also keeps the release from counting as a click, so
    // 2.9 leaves the scene empty. A press and release without a move between them would place a
    // default object.
    for (const Case c : {Case{3.0, true}, Case{2.9, false}}) {
        editor->Reset();
        Press(100, 100);
        MoveTo(100 + c.distance, 100);
        Release(100 + c.distance, 100);
        EXPECT_EQ(editor->GetScene().GetCount(), c.creates ? 1u : 0u) << c.distance;
    }
}

// Exactly 3 units starts the creation on the move itself, and a release at
// exactly 3 units without a move is a drag, not a click; each comparison on its own.
TEST_F(EditorTest, TheDragThresholdOfThreeUnitsCountsOnMoveAndOnRelease) {
    UseBoxes();
    editor->SetTool("rectangle");
    struct Case {
        double dx, dy;
        bool beyond;
    };
    // The distance is the straight line, whatever its direction: (1.8, 2.39) is about 2.992 long
    // and stays below 3, although its two parts add up to 4.19.
    for (const Case c : {Case{3.0, 0, true}, Case{0, -3.0, true}, Case{-3.0, 0, true}, Case{2.999, 0, false},
                         Case{1.8, 2.39, false}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        editor->Reset();
        Press(100, 100);
        MoveTo(100 + c.dx, 100 + c.dy);
        EXPECT_EQ(editor->GetMouseState() == VectorEditor::MouseCreating, c.beyond);
        Release(100 + c.dx, 100 + c.dy);

        // Without a move: a drag's release makes the object unselected, a
        // click a default-sized one that stays selected.
        editor->Reset();
        Press(100, 100);
        Release(100 + c.dx, 100 + c.dy);
        EXPECT_EQ(editor->GetScene().GetCount(), 1u);
        // The count is 1 either way, so only the selection tells a drag from a click here.
        EXPECT_EQ(editor->GetSelectedObject() == nullptr, c.beyond);
    }
}

// A move that pushes an object past the canvas grows the canvas; one undo
// takes back the move and the growth together.
TEST_F(EditorTest, AnAutoCropAfterADragIsUndoneWithTheDrag) {
    UseBoxes();
    editor->SetTool("rectangle");
    Drag({50, 50}, {150, 120});
    ASSERT_TRUE(lastBox);
    const std::vector<Point> placed = lastBox->GetControlPoints();
    const CanvasGeometry before = editor->GetCanvas().GetGeometry();
    ASSERT_EQ(editor->GetUndoCount(), 1u);
    // Grabs the box at its centre, (100, 85), and moves it 290 to the right. Its right edge goes
    // from 150 to 440, past the canvas width of 400.
    Drag({100, 85}, {390, 85});
    ASSERT_GT(editor->GetCanvasWidth(), before.width) << "the move grew the canvas";
    EXPECT_EQ(editor->GetUndoCount(), 2u);
    // If the growth were a step of its own, this single undo would bring back either the geometry
    // or the control points, but not both.
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(editor->GetCanvas().GetGeometry(), before);
    EXPECT_EQ(lastBox->GetControlPoints(), placed);
    EXPECT_EQ(editor->GetUndoCount(), 1u);
}

TEST_F(EditorTest, DraggedObjectEndsSelectedWithOneUndoStep) {
    UseBoxes();
    editor->SetTool("rectangle");
    Drag({50, 50}, {150, 120});
    ASSERT_EQ(editor->GetScene().GetCount(), 1u);
    EXPECT_EQ(editor->GetSelectedObject(), lastBox);
    EXPECT_EQ(editor->GetMouseState(), VectorEditor::MouseEditing);
    EXPECT_EQ(editor->GetUndoCount(), 1u);
    EXPECT_EQ(telemetry.GetCreatedCount(), 1);
    EXPECT_TRUE(editor->Undo());
    EXPECT_TRUE(editor->GetScene().IsEmpty());
    EXPECT_TRUE(editor->Redo());
    EXPECT_EQ(editor->GetScene().GetCount(), 1u);
}

TEST_F(EditorTest, PressAndFarReleaseWithoutMoveCreatesUnselected) {
    UseBoxes();
    editor->SetTool("rectangle");
    Press(10, 10);
    // The release is far beyond the threshold, but no move came before it, so the object is
    // created by the release itself and is not selected.
    Release(60, 60);
    EXPECT_EQ(editor->GetScene().GetCount(), 1u);
    EXPECT_FALSE(editor->GetSelectedObject());
    EXPECT_EQ(lastBox->GetState(), DrawObject::Normal);
}

TEST_F(EditorTest, AClickPlacesADefaultObjectAndIgnoresTheRestOfTheClick) {
    UseBoxes();
    editor->SetTool("rectangle");
    Click(100, 80);
    ASSERT_TRUE(lastBox);
    EXPECT_EQ(lastBox->GetTopLeft(), Point(100, 80));
    // The default size is 64 units: 100 + 64 = 164 and 80 + 64 = 144.
    EXPECT_EQ(lastBox->GetBottomRight(), Point(164, 144));
    EXPECT_EQ(editor->GetSelectedObject(), lastBox);
    // The release has ended the gesture, so a later move without a button must neither shift nor
    // resize the box.
    MoveTo(200, 200);
    EXPECT_EQ(lastBox->GetTopLeft(), Point(100, 80));
    editor->SetDefaultOption(OptionKey::DefaultObjectSize, 20.0);
    // Two clicks are needed: the first deselects the box placed before, the second places one of
    // the new size, from 10 to 10 + 20 = 30.
    Click(10, 10);
    Click(10, 10);
    EXPECT_EQ(lastBox->GetBottomRight(), Point(30, 30));
}

TEST_F(EditorTest, AutoStrokeFitsAWindowInsideThePictureButNeverThePictureItself) {
    UseBoxes();
    editor->SetTool("rectangle");
    editor->SetDefaultOption(OptionKey::Width, 3);
    // The first rectangle covers the whole canvas and also contains the click, but must not be
    // chosen.
    editor->SetWindowRects({BoundingBox(0, 0, Width, Height), BoundingBox(40, 40, 140, 100)});
    Click(60, 60);
    ASSERT_TRUE(lastBox);
    // The box lies one stroke width outside the window: 40 - 3 = 37 on the left and top, 140 + 3 =
    // 143 and 100 + 3 = 103 on the right and bottom.
    EXPECT_EQ(lastBox->GetTopLeft(), Point(37, 37));
    EXPECT_EQ(lastBox->GetBottomRight(), Point(143, 103));
    EXPECT_EQ(telemetry.GetAutoStrokeCount(), 1);
    // Outside the window only the whole-picture rectangle is under the click.
    Click(300, 250);
    Click(300, 250);
    EXPECT_EQ(lastBox->GetTopLeft(), Point(300, 250));
    EXPECT_EQ(telemetry.GetAutoStrokeCount(), 1);
}

TEST_F(EditorTest, AClickWithoutAToolStillSelectsAfterwards) {
    UseBoxes();
    auto box = std::make_shared<TestBoxObject>(Point(10, 10), Point(50, 50), &editor->GetPainter());
    editor->GetScene().Add(box, false);
    // This click hits nothing and has no tool. If it left the mouse state anything but idle, the
    // next click could not select.
    Click(200, 200);
    EXPECT_EQ(editor->GetMouseState(), VectorEditor::MouseIdle);
    Click(20, 20);
    EXPECT_EQ(editor->GetSelectedObject(), box);
}

TEST_F(EditorTest, SelectingBringsToTheTopAndAnotherPressDeselects) {
    auto lower = std::make_shared<TestBoxObject>(Point(10, 10), Point(50, 50), &editor->GetPainter());
    auto upper = std::make_shared<TestBoxObject>(Point(30, 30), Point(90, 90), &editor->GetPainter());
    editor->GetScene().Add(lower, false);
    editor->GetScene().Add(upper, false);
    lower->SetState(DrawObject::Normal);
    upper->SetState(DrawObject::Normal);
    // (15, 15) lies in the lower box only, since the upper one starts at 30. Selecting it moves it
    // to the front of the object list, which is the top of the drawing.
    Click(15, 15);
    EXPECT_EQ(editor->GetSelectedObject(), lower);
    EXPECT_EQ(editor->GetScene().GetObjects().front(), lower);
    Click(300, 250);
    EXPECT_FALSE(editor->GetSelectedObject());
    EXPECT_EQ(lower->GetState(), DrawObject::Normal);
}

TEST_F(EditorTest, EmptyTextIsCountedButNotRecorded) {
    auto text = std::make_shared<TestTextObject>();
    editor->GetScene().Add(text, false);
    // Adding the text is reported to telemetry at once, while the undo step depends on the object
    // having content.
    EXPECT_EQ(telemetry.GetCreatedCount(), 1);
    EXPECT_EQ(editor->GetUndoCount(), 0u);
    // Gone at the next event, without an undo step.
    MoveTo(5, 5);
    EXPECT_TRUE(editor->GetScene().IsEmpty());
    EXPECT_EQ(editor->GetUndoCount(), 0u);
}

TEST_F(EditorTest, DeleteRemovesTheSelectionAsAnUndoableStep) {
    UseBoxes();
    editor->SetTool("rectangle");
    Drag({50, 50}, {150, 120});
    EXPECT_TRUE(editor->HasSelection());
    EXPECT_TRUE(editor->DeleteSelection());
    EXPECT_TRUE(editor->GetScene().IsEmpty());
    EXPECT_FALSE(editor->HasSelection());
    // The first call has taken the selection away, so a second one has nothing to delete and
    // reports false.
    EXPECT_FALSE(editor->DeleteSelection());
    EXPECT_TRUE(editor->Undo());
    EXPECT_EQ(editor->GetScene().GetCount(), 1u);
}

TEST_F(EditorTest, ArrowKeysMoveTheSelectedObject) {
    UseBoxes();
    editor->SetTool("rectangle");
    Drag({50, 50}, {150, 120});
    Key(KeyCode::Right);
    Key(KeyCode::Down, ModifierKey::Shift);
    // A plain arrow key moves by 1 unit and one with Shift by 4: 50 + 1 = 51 and 50 + 4 = 54.
    EXPECT_EQ(lastBox->GetTopLeft(), Point(51, 54));
}

TEST_F(EditorTest, ShiftShowsThePreviewOfTheClickObject) {
    UseBoxes();
    editor->SetTool("rectangle");
    MoveTo(100, 100, ModifierKey::Shift);
    ASSERT_TRUE(editor->GetPreviewObject());
    EXPECT_TRUE(editor->GetPreviewObject()->IsPreview());
    MoveTo(110, 100, ModifierKey::Shift);
    // The preview follows the pointer, so its top left is the place where a click would put the
    // object.
    EXPECT_EQ(lastBox->GetTopLeft(), Point(110, 100));
    // Released: not drawn any more, but kept up to date.
    MoveTo(120, 100);
    EXPECT_FALSE(editor->IsShiftDown());
    // The preview is held apart from the scene, so it does not count as an object of the drawing.
    EXPECT_TRUE(editor->GetScene().IsEmpty());
}

// Old values that an object does not answer.
class ForgetfulBox : public TestBoxObject {
public:
    using TestBoxObject::TestBoxObject;
    using TestBoxObject::GetOption;
    // Integer options can still be set through the base class, but their former value cannot be
    // asked for. The using line above keeps the other GetOption overloads visible, which this
    // override would otherwise hide.
    bool GetOption(const std::string& key, int& value) override {
        (void)key;
        (void)value;
        return false;
    }
};

class EditorOptionsTest : public EditorTest {
protected:
    // The base set-up must run first, because UseBoxes and SetTool need the editor it makes. The
    // drag leaves the box selected and one step in the history, so the tests compare with a count
    // taken beforehand instead of with zero.
    void SetUp() override {
        EditorTest::SetUp();
        UseBoxes();
        editor->SetTool("rectangle");
        Drag({50, 50}, {150, 120});
        ASSERT_TRUE(lastBox);
    }
};

TEST_F(EditorOptionsTest, NothingActiveRecordsNothing) {
    // Ends the selection made in SetUp, so the option has no object to go to.
    editor->FinishEditing();
    const unsigned before = editor->GetUndoCount();
    EXPECT_FALSE(editor->SetOption(OptionKey::Width, 10));
    EXPECT_EQ(editor->GetUndoCount(), before);
}

TEST_F(EditorOptionsTest, UnknownKeysAndKindsAreRefused) {
    const unsigned before = editor->GetUndoCount();
    EXPECT_FALSE(editor->SetOption("unknown", 1));
    // The key is known, but 2.0 selects the double version of the call, and Width is an integer
    // option.
    EXPECT_FALSE(editor->SetOption(OptionKey::Width, 2.0));
    EXPECT_EQ(editor->GetUndoCount(), before);
}

TEST_F(EditorOptionsTest, ColourKeysMergeButARepeatedKeyDoesNot) {
    const unsigned before = editor->GetUndoCount();
    EXPECT_TRUE(editor->SetOption(OptionKey::Color, Color(0, 1, 0, 1)));
    // A different colour key joins the step just recorded, so both colours are undone together.
    // Setting Color again opens a new step, because that step already holds a change of Color.
    EXPECT_TRUE(editor->SetOption(OptionKey::ShadowColor, Color(0, 0, 1, 1)));
    EXPECT_EQ(editor->GetUndoCount(), before + 1);
    EXPECT_TRUE(editor->SetOption(OptionKey::Color, Color(1, 1, 0, 1)));
    EXPECT_EQ(editor->GetUndoCount(), before + 2);
}

TEST_F(EditorOptionsTest, UndoAndRedoRestoreAndTellTheHost) {
    EXPECT_TRUE(editor->SetOption(OptionKey::FontSize, 40.0));
    double size = 0;
    EXPECT_TRUE(editor->GetActiveOption(OptionKey::FontSize, size));
    EXPECT_EQ(size, 40.0);
    // Drops the calls made by SetOption, so the count below belongs to the undo alone.
    host.ClearCalls();
    EXPECT_TRUE(editor->Undo());
    // 12 is the font size the test box had before the change.
    EXPECT_EQ(lastBox->fontSize, 12.0);
    EXPECT_EQ(host.CountCalls("OnOptionChanged"), 1);
    EXPECT_TRUE(editor->Redo());
    EXPECT_EQ(lastBox->fontSize, 40.0);
}

TEST_F(EditorOptionsTest, AnOldValueThatCannotBeReadRecordsNoStep) {
    auto forgetful = std::make_shared<ForgetfulBox>(Point(200, 200), Point(250, 250), &editor->GetPainter());
    editor->GetScene().Add(forgetful, false);
    forgetful->SetState(DrawObject::Normal);
    Click(220, 220);
    ASSERT_EQ(editor->GetSelectedObject(), forgetful);
    const unsigned before = editor->GetUndoCount();
    // The new width still reaches the object. Only the step is left out, since an undo would have
    // no old value to put back.
    EXPECT_TRUE(editor->SetOption(OptionKey::Width, 9));
    EXPECT_EQ(forgetful->width, 9);
    EXPECT_EQ(editor->GetUndoCount(), before);
}

TEST_F(EditorOptionsTest, DefaultsDoNotRestyleTheSelection) {
    bool found = true;
    double size = 0;
    // The size cannot be read here although nothing has set it yet, while a click in the same
    // state still uses 64 units.
    found = editor->GetOption(OptionKey::DefaultObjectSize, size);
    EXPECT_FALSE(found);
    editor->SetDefaultOption(OptionKey::Color, Color(0, 0, 1, 1));
    EXPECT_EQ(lastBox->color, Color(1, 0, 0, 1));
    Color color;
    // GetOption answers with the blue default just set, while the selected box has kept its red.
    EXPECT_TRUE(editor->GetOption(OptionKey::Color, color));
    EXPECT_EQ(color, Color(0, 0, 1, 1));
}

TEST_F(EditorTest, ResetEndsCropModeAndTellsHistoryObservers) {
    struct Counter : HistoryEventHandler {
        void OnHistoryChanged() override { ++changes; }
        int changes = 0;
    } counter;
    editor->AddHistoryObserver(&counter);
    UseBoxes();
    editor->SetTool("rectangle");
    Drag({50, 50}, {150, 120});
    editor->SetTool("crop");
    ASSERT_TRUE(editor->IsCropActive());
    // Counted after the drag and the tool change, so that the whole reset must arrive as exactly
    // one notification.
    const int before = counter.changes;
    editor->Reset();
    EXPECT_FALSE(editor->IsCropActive());
    EXPECT_FALSE(editor->GetSelectedObject());
    EXPECT_EQ(editor->GetUndoCount(), 0u);
    EXPECT_TRUE(editor->GetScene().IsEmpty());
    EXPECT_EQ(counter.changes, before + 1);
    // Crop was the last tool set, so the reset goes back to the one used before it.
    EXPECT_EQ(editor->GetCurrentTool(), "rectangle");
    // The counter is a local of this test and the editor outlives it, so its pointer must be
    // withdrawn before the test returns.
    editor->RemoveHistoryObserver(&counter);
}

}  // namespace
}  // namespace CairoEditor::Testing

namespace CairoEditor::Testing {
namespace {

// An object whose handlers make the editor let go of it, as applying a crop
// from the crop object's own click does, and that still touches itself after.
class SelfReleasingBox : public TestBoxObject {
public:
    SelfReleasingBox(VectorEditor* owner, PainterInterface* painter)
        : TestBoxObject(Point(10, 10), Point(60, 60), painter), editor(owner) {}

    bool OnMouseEvent(const MouseEvent& event) override {
        // Only a move lets go. The press has to pass without it, so that the test can first get
        // the object selected.
        if (event.GetType() == MouseEventType::Move) Release();
        return true;
    }
    bool OnKeyboardEvent(const KeyboardEvent&) override {
        Release();
        return true;
    }
    bool OnTimerEvent(const TimerEvent&) override {
        Release();
        return true;
    }

    int handled = 0;

private:
    void Release() {
        editor->Reset();
        // Writes to a member after the editor has dropped its references. The object is still
        // there only if the code that dispatched the event holds one of its own until the handler
        // returns.
        ++handled;
    }

    VectorEditor* editor;
};

TEST_F(EditorTest, AnObjectThatIsReleasedInsideItsOwnHandlerStaysAliveUntilItReturns) {
    struct Case {
        const char* what;
        std::function<void()> dispatch;
    };
    // The lambdas capture the fixture and look up its editor when they run, so they reach the one
    // that MakeEditor builds for the case.
    const Case cases[] = {
        {"mouse", [this] { MoveTo(30, 30); }},
        {"key", [this] { editor->OnKeyboardEvent(KeyboardEvent(0, KeyCode::Left, 0, "")); }},
        {"timer", [this] { editor->DispatchTimerEvent(TimerEvent(7)); }},
    };
    for (const Case& c : cases) {
        MakeEditor(Width, Height);
        std::weak_ptr<DrawObject> watch;
        {
            // The inner block ends the test's own reference. From then on only the editor side
            // keeps the box alive, and the weak pointer can tell when it is gone.
            auto box = std::make_shared<SelfReleasingBox>(editor.get(), &editor->GetPainter());
            watch = box;
            editor->GetScene().Add(box, false);
            box->SetState(DrawObject::Normal);
        }
        // Selects the box, which spans 10 to 60, and leaves the button down, so the event that
        // follows goes to it.
        Press(20, 20);
        ASSERT_TRUE(editor->GetSelectedObject()) << c.what;
        c.dispatch();
        // The extra reference held during the dispatch must also end with it, or the object would
        // stay alive unnoticed.
        EXPECT_TRUE(watch.expired()) << c.what;
        EXPECT_TRUE(editor->GetScene().IsEmpty()) << c.what;
    }
}

}  // namespace
}  // namespace CairoEditor::Testing
