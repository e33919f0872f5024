/*
 * Exercises the text object from placement to undo: measuring, drawing, in-place editing, scaling
 * by handles, options, copying and withdrawal. A fake host supplies text objects with simple
 * arithmetic metrics, so box sizes can be worked out by hand, while painting goes to a real
 * surface whose pixels are read back. Typed text travels from the fake edit control to the text
 * object, and a commit reaches the recorder as a pair of old and new text; moves and resizes are
 * recorded separately as control points. The viewport links units to window pixels and must agree
 * with the painter's matrix whenever a test zooms.
 */
#include "editor/draw_object_text.h"

#include "editor/edit_controls_manager.h"
#include "editor/generic_editor.h"
#include "editor/history.h"
#include "editor/scene.h"
#include "editor/text_handles.h"
#include "editor/viewport.h"
#include "painter_test_support.h"
#include "support/fake_host.h"
#include "support/fake_options.h"
#include "support/recording_changes_recorder.h"
#include "support/test_box_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::AlphaAt;
using Testing::FakeTextEditor;
using Testing::FakeTextMetrics;
using Testing::FakeTextObject;
using Testing::MapOptions;
using Testing::PainterOnSurface;
using Testing::RecordingChangesRecorder;
using Testing::RecordingHost;
using TextPair = std::pair<std::string, std::string>;

MouseEvent Mouse(int type, Point p) { return MouseEvent(MouseButton::Left, type, p, 0); }

// Keeps the requested cursor kinds in order, so a test can compare the whole sequence and notice
// an extra or missing request.
class RecordingCursor : public Painter::CursorProvider {
public:
    void GetCursor(int kind) override { kinds.push_back(kind); }
    std::vector<int> kinds;
};

// Text measures 8 units a character plus 4 on either side and 16 a line at
// the default font size of 32, and scales with the font size.
class TextTest : public ::testing::Test {
protected:
    TextTest() {
        // The metrics must be set before a test makes a text, because its text object comes from
        // this host.
        host.SetTextMetrics(FakeTextMetrics{8.0, 16.0, 4.0, 32.0});
        target.painter.SetCursorProvider(&cursor);
    }

    std::unique_ptr<DrawObjectText> MakeText(Point at = {20, 30}, OptionsInterface* options = nullptr) {
        // With a null options pointer the text takes its built-in style; otherwise the given
        // options supply it.
        auto text = std::make_unique<DrawObjectText>(options, &target.painter, at, &manager, &viewport, &host);
        text->SetChangesRecorder(&recorder);
        return text;
    }

    // A text with its content, selected and drawn once.
    std::unique_ptr<DrawObjectText> Label(const std::string& content, Point at = {20, 30}) {
        // Setting content ends the fresh state, in which the text would draw nothing.
        auto text = MakeText(at);
        text->SetText(content);
        text->SetState(DrawObject::Normal);
        text->SetState(DrawObject::Selected);
        // This draw leaves one entry in the fake's list of draw positions, which tests that count
        // or index the entries have to allow for.
        text->Draw();
        return text;
    }

    // Opens the edit control as a double-click on the text does.
    FakeTextEditor* Edit(DrawObjectText& text) {
        const BoundingBox& box = text.GetBounds();
        // One unit inside the top-left corner is within the box for any text measured here, since
        // the padding alone is 7 on a side.
        text.OnMouseEvent(Mouse(MouseEventType::DoubleClick, box.TopLeft() + 1.0));
        return Fake(text)->GetOpenEditor();
    }

    void Zoom(double zoom, int originX, int originY) {
        // Zoom and origin go into the viewport, which places the text and the edit control, and
        // the same matrix goes to the painter. Changing one without the other would let drawing
        // and editing drift apart. Tests call this before they make a text, so the first
        // measurement already uses the zoom.
        viewport.SetZoom(zoom);
        viewport.SetOrigin(originX, originY);
        cairo_matrix_t matrix;
        viewport.GetMatrix(matrix);
        target.painter.AttachTarget(target.surface, matrix, nullptr);
    }

    static FakeTextObject* Fake(const DrawObjectText& text) {
        // The static cast holds because MakeText passes the recording host to the text it builds,
        // and that host makes fake text objects.
        return static_cast<FakeTextObject*>(text.GetTextInterface());
    }

    RecordingHost host;
    // Member order matters: the manager is given the viewport's address, so the viewport has to be
    // constructed before it and destroyed after it.
    Viewport viewport{200, 200};
    EditControlsManager manager{&viewport};
    PainterOnSurface target{200, 200};
    RecordingChangesRecorder recorder;
    RecordingCursor cursor;
};

TEST_F(TextTest, StartsFreshAndEmptyWithItsOwnStyleOrTheDefaults) {
    auto text = MakeText({20, 30});
    EXPECT_EQ(text->GetTypeName(), "text");
    EXPECT_TRUE(text->IsFresh());
    // An empty text counts as content while it is fresh, so it is not taken for one the user
    // emptied.
    EXPECT_TRUE(text->HasContent());
    EXPECT_EQ(text->GetText(), "");
    EXPECT_EQ(text->GetColor(), Color(0.22265625, 0.21484375, 0.21484375, 1.0));
    EXPECT_EQ(text->GetBackground(), Color(0, 0, 0, 0.8));
    EXPECT_EQ(text->GetFont(), "Georgia");
    EXPECT_EQ(text->GetFontSize(), 32.0);
    // The box has no extent yet: the padding of 7 is added only once there is something to
    // measure.
    EXPECT_EQ(text->GetBounds(), BoundingBox(20, 30, 20, 30));
    EXPECT_EQ(host.CountCalls("CreateTextObject"), 1);

    MapOptions options;
    options.colors["color"] = Color(1, 0, 0, 1);
    options.colors["text_background"] = Color(1, 1, 1, 0.5);
    options.strings["font"] = "Verdana";
    // Below the minimum on purpose: a size from the options is raised to 7 just like one set
    // later.
    options.doubles["font_size"] = 3.0;
    auto styled = MakeText({0, 0}, &options);
    EXPECT_EQ(styled->GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(styled->GetBackground(), Color(1, 1, 1, 0.5));
    EXPECT_EQ(styled->GetFont(), "Verdana");
    EXPECT_EQ(styled->GetFontSize(), 7.0);
}

TEST_F(TextTest, AFreshTextDrawsNothing) {
    auto text = MakeText();
    text->SetState(DrawObject::Selected);
    text->Draw();
    text->DrawMarkers();
    EXPECT_TRUE(Fake(*text)->GetDrawPositions().empty());
    // The surface is sampled on a grid of five pixels, which would catch a stray background or
    // handle without reading every pixel.
    for (int y = 0; y < 200; y += 5) {
        for (int x = 0; x < 200; x += 5) ASSERT_EQ(AlphaAt(target.surface, x, y), 0) << x << ", " << y;
    }
}

TEST_F(TextTest, TheBoxIsTheMeasuredTextPlusSevenOnEverySide) {
    host.SetTextMetrics(FakeTextMetrics{23.0, 30.0, 4.0, 0.0});
    auto text = Label("abcd");
    // Four characters of 23 plus 4 on either side give 100 by 30; with 7 added on every side the
    // box is 114 x 44, from (20, 30) to (134, 74).
    EXPECT_EQ(text->GetBounds(), BoundingBox(20, 30, 134, 74));
    ASSERT_EQ(Fake(*text)->GetDrawPositions().size(), 1u);
    EXPECT_EQ(Fake(*text)->GetDrawPositions()[0], Point(27, 37));
    // The rounded background under the text.
    EXPECT_EQ(AlphaAt(target.surface, 24, 70), 204);
    // This pixel is two beyond the right edge at 134. The 204 expected inside is the default
    // background alpha, 0.8 x 255.
    EXPECT_EQ(AlphaAt(target.surface, 136, 50), 0);
}

TEST_F(TextTest, AtAZoomTheTextIsMeasuredAndDrawnInDevicePixels) {
    // A device pixel is the unit times 2 plus the origin (10, 20), so the text corner (27, 37),
    // which is the box corner plus 7, lands on (64, 94).
    Zoom(2.0, 10, 20);
    auto text = Label("abcd");
    // The text interface works in device pixels and gets 32 x 2, while the object's own font size
    // stays in units.
    EXPECT_EQ(Fake(*text)->GetFontSize(), 64.0);
    // (40, 16) device pixels per 32 at zoom 1: the box stays 54 x 30 units.
    EXPECT_EQ(text->GetBounds(), BoundingBox(20, 30, 74, 60));
    EXPECT_EQ(Fake(*text)->GetDrawPositions().back(), Point(64, 94));
}

TEST_F(TextTest, TheReleaseThatPlacedTheTextOpensTheEditControlAndTheCommitRecordsIt) {
    auto text = MakeText({20, 30});
    text->SetState(DrawObject::Selected);
    // There is no press before this: a text is placed by the release alone, which also ends its
    // fresh state.
    ASSERT_TRUE(text->OnMouseEvent(Mouse(MouseEventType::Release, {20, 30})));
    EXPECT_FALSE(text->IsFresh());
    ASSERT_TRUE(text->IsEditing());
    FakeTextEditor* editor = Fake(*text)->GetOpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetPosition(), Point(27, 37));
    EXPECT_EQ(Fake(*text)->GetFontSize(), 32.0);

    editor->Type("hi");
    // The box follows the typing before any commit: two characters measure 2 x 8 + 8 = 24 wide,
    // plus 14 of padding makes 38, so the right edge is at 58.
    EXPECT_EQ(text->GetBounds(), BoundingBox(20, 30, 58, 60));
    // While the control shows the text only the background is drawn.
    text->Draw();
    EXPECT_EQ(AlphaAt(target.surface, 40, 45), 204);
    // If the object drew its text as well, it would show twice, once from the control and once
    // from the surface.
    EXPECT_TRUE(Fake(*text)->GetDrawPositions().empty());

    // The press is far outside the box, yet it is taken, because it serves to close the control.
    EXPECT_TRUE(text->OnMouseEvent(Mouse(MouseEventType::Press, {150, 150})));
    EXPECT_FALSE(text->IsEditing());
    EXPECT_EQ(Fake(*text)->GetOpenEditor(), nullptr);
    // The control's report on closing is not a second change.
    EXPECT_EQ(recorder.texts, (std::vector<TextPair>{{"", "hi"}}));
    EXPECT_EQ(text->GetText(), "hi");
    EXPECT_TRUE(text->HasContent());
    EXPECT_EQ(Fake(*text)->GetOverlappingEditors(), 0);
}

TEST_F(TextTest, CommittingAnEmptyTextLeavesNoContent) {
    auto text = Label("hi");
    FakeTextEditor* editor = Edit(*text);
    ASSERT_NE(editor, nullptr);
    // The control is emptied and then commits by itself, a second way to finish an edit besides a
    // press on the canvas.
    editor->SetControlText("");
    editor->Commit();
    EXPECT_EQ(recorder.texts, (std::vector<TextPair>{{"hi", ""}}));
    EXPECT_FALSE(text->HasContent());
    EXPECT_FALSE(text->IsEditing());
    // Put back into the scene by an undo, it counts as content again.
    text->Reinsert();
    EXPECT_TRUE(text->HasContent());
}

TEST_F(TextTest, ADoubleClickOpensTheControlAtTheTextOriginInWindowPixels) {
    Zoom(2.0, 10, 20);
    auto text = Label("abcd");
    FakeTextEditor* editor = Edit(*text);
    ASSERT_NE(editor, nullptr);
    // This is the same point at which the text is drawn at this zoom, so opening the control does
    // not make the text jump.
    EXPECT_EQ(editor->GetPosition(), Point(64, 94));
    EXPECT_EQ(Fake(*text)->GetFontSize(), 64.0);
    // A control that grows by 40 x 20 pixels grows the box by 20 x 10 units.
    editor->SimulateResize(80, 52);
    // The control's 80 x 52 pixels are 40 x 26 units at zoom 2. With 14 of padding the box becomes
    // 54 x 40, so its width stays and the bottom edge goes from 60 to 70.
    EXPECT_EQ(text->GetBounds(), BoundingBox(20, 30, 74, 70));
}

TEST_F(TextTest, APressWhileTheControlIsOpenCommitsAndIsTaken) {
    auto text = Label("hi");
    FakeTextEditor* editor = Edit(*text);
    ASSERT_NE(editor, nullptr);
    editor->Type("!");
    // The point lies inside the box, where a press would normally start a body drag. With the
    // control open it commits instead, so no move begins and the points recorder stays empty.
    EXPECT_TRUE(text->OnMouseEvent(Mouse(MouseEventType::Press, {25, 35})));
    EXPECT_EQ(recorder.texts, (std::vector<TextPair>{{"hi", "hi!"}}));
    EXPECT_FALSE(text->GetHandles()->IsMoving());
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(TextTest, DeselectionCommitsTheOpenControlAndDropsTheHandles) {
    auto text = Label("hi");
    Edit(*text)->Type("!");
    ASSERT_NE(text->GetHandles(), nullptr);
    // Deselecting must commit before the handles go, otherwise the typed character would be lost.
    // Without handles, the press and the cursor request below are refused.
    EXPECT_TRUE(text->SetState(DrawObject::Normal));
    EXPECT_EQ(recorder.texts, (std::vector<TextPair>{{"hi", "hi!"}}));
    EXPECT_FALSE(text->IsEditing());
    EXPECT_EQ(text->GetHandles(), nullptr);
    EXPECT_FALSE(text->OnMouseEvent(Mouse(MouseEventType::Press, {25, 35})));
    EXPECT_FALSE(text->UpdateCursor({25, 35}));
}

TEST_F(TextTest, DraggingTheBottomRightHandleScalesTheFontByTheSmallerRatio) {
    auto text = Label("abcd");
    ASSERT_EQ(text->GetBounds(), BoundingBox(20, 30, 74, 60));
    // Inner 40 x 16 becomes 80 x 48: twice the width, three times the height.
    ASSERT_TRUE(text->OnMouseEvent(Mouse(MouseEventType::Press, {74, 60})));
    EXPECT_EQ(text->GetHandles()->GetActiveHandle(), TextHandles::BottomRight);
    text->OnMouseEvent(Mouse(MouseEventType::Move, {114, 92}));
    text->OnMouseEvent(Mouse(MouseEventType::Release, {114, 92}));
    EXPECT_EQ(text->GetFontSize(), 64.0);
    // The box is measured again at the new size and does not follow the pointer: twice 40 x 16
    // plus 14 is 94 x 46, so the bottom ends at 76 although the pointer was at 92.
    EXPECT_EQ(text->GetBounds(), BoundingBox(20, 30, 114, 76));
    ASSERT_EQ(recorder.reports.size(), 2u);
    // The second control point is not a position: its x holds the font size, which lets undo
    // restore a scaling through the same list of points.
    EXPECT_EQ(recorder.reports[0].points, (std::vector<Point>{{20, 30}, {32, 0}}));
    EXPECT_EQ(recorder.reports[1].points, (std::vector<Point>{{20, 30}, {64, 0}}));
    EXPECT_EQ(text->GetHandles()->GetActiveHandle(), TextHandles::NoHandle);
}

TEST_F(TextTest, EachHandleKeepsTheOppositeCorner) {
    const struct {
        // Every drag doubles the font, so the new box is 94 x 46 and just its anchor differs. For
        // the top-left handle the anchor is (74, 60), which puts the new corner at (74 - 94, 60 -
        // 46) = (-20, 14).
        Point press;
        Point to;
        BoundingBox expected;
    } cases[] = {
        {{20, 30}, {-20, -2}, BoundingBox(-20, 14, 74, 60)},  // top-left: bottom-right stays
        {{20, 60}, {-20, 92}, BoundingBox(-20, 30, 74, 76)},  // bottom-left: top-right stays
        {{74, 30}, {114, -2}, BoundingBox(20, 14, 114, 60)},  // top-right: bottom-left stays
    };
    for (const auto& c : cases) {
        // A new text for each case keeps the previous scaling out of the next one.
        auto text = Label("abcd");
        ASSERT_TRUE(text->OnMouseEvent(Mouse(MouseEventType::Press, c.press)));
        text->OnMouseEvent(Mouse(MouseEventType::Release, c.to));
        EXPECT_EQ(text->GetFontSize(), 64.0) << c.press.x << ", " << c.press.y;
        EXPECT_EQ(text->GetBounds(), c.expected) << c.press.x << ", " << c.press.y;
    }
}

TEST_F(TextTest, AHandleDraggedPastTheOppositeCornerLeavesTheBox) {
    auto text = Label("abcd");
    ASSERT_TRUE(text->OnMouseEvent(Mouse(MouseEventType::Press, {20, 30})));
    // At x = 100 the top-left handle is right of the fixed edge at 74, so the width would be
    // negative. The release then passes the bottom edge too, and neither event may change the font
    // or flip the box.
    text->OnMouseEvent(Mouse(MouseEventType::Move, {100, 40}));
    text->OnMouseEvent(Mouse(MouseEventType::Release, {100, 100}));
    EXPECT_EQ(text->GetFontSize(), 32.0);
    EXPECT_EQ(text->GetBounds(), BoundingBox(20, 30, 74, 60));
}

TEST_F(TextTest, ABodyDragMovesTheTextAndAnOpenControlFollowsAMove) {
    auto text = Label("abcd");
    ASSERT_TRUE(text->OnMouseEvent(Mouse(MouseEventType::Press, {40, 40})));
    text->OnMouseEvent(Mouse(MouseEventType::Move, {45, 50}));
    text->OnMouseEvent(Mouse(MouseEventType::Release, {50, 60}));
    // The body drag goes from (40, 40) to (50, 60), an offset of (10, 20) applied to both corners.
    EXPECT_EQ(text->GetBounds(), BoundingBox(30, 50, 84, 80));
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[1].points.front(), Point(30, 50));

    FakeTextEditor* editor = Edit(*text);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(text->OnKeyboardEvent(KeyboardEvent(0, KeyCode::Right, ModifierKey::Shift, "")));
    // Shift makes the arrow step 4, so the box corner goes from (30, 50) to (34, 50), and 7 of
    // padding puts the control at (41, 57). The manager's edit box has to follow, or it would
    // describe the old place.
    EXPECT_EQ(editor->GetPosition(), Point(41, 57));
    EXPECT_EQ(manager.GetEditBox().TopLeft(), Point(41, 57));
}

TEST_F(TextTest, TheCursorFollowsWhatLiesUnderThePointer) {
    auto fresh = MakeText();
    fresh->SetState(DrawObject::Selected);
    // A fresh text has no place yet, so it claims the pointer anywhere and shows the text beam.
    EXPECT_TRUE(fresh->UpdateCursor({150, 150}));

    auto text = Label("abcd");
    EXPECT_TRUE(text->UpdateCursor({74, 60}));
    EXPECT_TRUE(text->UpdateCursor({20, 60}));
    EXPECT_TRUE(text->UpdateCursor({40, 40}));
    // Beside the text the request is refused and no cursor is set, which is why eight calls leave
    // seven kinds in the list below.
    EXPECT_FALSE(text->UpdateCursor({150, 150}));
    text->OnMouseEvent(Mouse(MouseEventType::Press, {40, 40}));
    // The same point is accepted during a drag, because the pointer may run ahead of the box.
    EXPECT_TRUE(text->UpdateCursor({150, 150}));
    text->OnMouseEvent(Mouse(MouseEventType::Release, {40, 40}));
    Edit(*text);
    EXPECT_TRUE(text->UpdateCursor({40, 40}));
    // With the control open the text also answers for points outside it, with a plain arrow.
    EXPECT_TRUE(text->UpdateCursor({150, 150}));
    EXPECT_EQ(cursor.kinds, (std::vector<int>{CursorKind::TextBeam, CursorKind::SizeNorthWestSouthEast,
                                              CursorKind::SizeNorthEastSouthWest, CursorKind::MoveOver,
                                              CursorKind::Moving, CursorKind::TextBeam, CursorKind::Arrow}));
}

TEST_F(TextTest, OptionsRestyleTheTextAndReachTheTextInterface) {
    auto text = Label("abcd");
    EXPECT_TRUE(text->SetOption("color", Color(0, 0, 1, 1)));
    EXPECT_EQ(Fake(*text)->GetColor(), Color(0, 0, 1, 1));
    EXPECT_TRUE(text->SetOption("text_background", Color(1, 1, 0, 1)));
    EXPECT_TRUE(text->SetOption("font", "Arial"));
    EXPECT_EQ(Fake(*text)->GetFontFace(), "Arial");
    // Measured at once, with the padding the drawing gives the box.
    EXPECT_EQ(text->GetBounds(), BoundingBox(20, 30, 74, 60));
    // Options of other object kinds are refused, so a caller can offer a style to any object and
    // learn from the result whether it applied.
    EXPECT_FALSE(text->SetOption("width", 3));
    EXPECT_FALSE(text->SetOption("shadow_color", Color(0, 0, 0, 1)));

    Color color;
    Color background;
    std::string font;
    double size = 0.0;
    EXPECT_TRUE(text->GetOption("color", color));
    EXPECT_TRUE(text->GetOption("text_background", background));
    EXPECT_TRUE(text->GetOption("font", font));
    EXPECT_TRUE(text->GetOption("font_size", size));
    EXPECT_EQ(color, Color(0, 0, 1, 1));
    EXPECT_EQ(background, Color(1, 1, 0, 1));
    EXPECT_EQ(font, "Arial");
    EXPECT_EQ(size, 32.0);
}

TEST_F(TextTest, TheFontSizeIsNeverBelowSevenAndMustBeANumber) {
    auto text = Label("abcd");
    const struct {
        double value;
        bool taken;
        double stored;
    } cases[] = {
        {5.0, true, 7.0},
        {7.0, true, 7.0},
        {48.5, true, 48.5},
        {std::numeric_limits<double>::quiet_NaN(), false, 48.5},
        {std::numeric_limits<double>::infinity(), false, 48.5},
    };
    // The cases run on one text, so their order counts: the two refused values must leave the 48.5
    // stored by the case before them.
    for (const auto& c : cases) {
        EXPECT_EQ(text->SetOption("font_size", c.value), c.taken) << c.value;
        EXPECT_EQ(text->GetFontSize(), c.stored) << c.value;
    }
    text->Draw();
    EXPECT_EQ(Fake(*text)->GetFontSize(), 48.5);
}

TEST_F(TextTest, ControlPointsAreTheCornerAndTheFontSize) {
    auto text = Label("abcd");
    EXPECT_EQ(text->GetControlPoints(), (std::vector<Point>{{20, 30}, {32, 0}}));
    text->SetControlPoints({{50, 60}, {48, 0}});
    // Just the corner is applied to the box, which keeps its 54 x 30. At size 48 the text would
    // measure 60 x 24, a box of 74 x 38, so the new size does not show until the text is measured
    // again.
    EXPECT_EQ(text->GetBounds(), BoundingBox(50, 60, 104, 90));
    EXPECT_EQ(text->GetFontSize(), 48.0);
    // A list with a single point has no font size and is ignored as a whole, so the corner does
    // not move either.
    text->SetControlPoints({{0, 0}});
    EXPECT_EQ(text->GetControlPoints(), (std::vector<Point>{{50, 60}, {48, 0}}));
}

TEST_F(TextTest, TextVisitorsReachTextObjectsOnly) {
    auto text = MakeText();
    EXPECT_TRUE(SetObjectText(*text, "hello"));
    EXPECT_FALSE(text->IsFresh());
    std::string read;
    EXPECT_TRUE(GetObjectText(*text, read));
    EXPECT_EQ(read, "hello");
    // The text stopped being fresh with the first call, so an empty string now means no content.
    EXPECT_TRUE(SetObjectText(*text, ""));
    EXPECT_FALSE(text->HasContent());

    Testing::TestBoxObject box;
    // A preset value shows that a refused read leaves the output argument alone.
    read = "unchanged";
    EXPECT_FALSE(GetObjectText(box, read));
    EXPECT_FALSE(SetObjectText(box, "x"));
    EXPECT_EQ(read, "unchanged");
}

TEST_F(TextTest, ACopyKeepsTheBoxTheStateAndTheText) {
    auto text = Label("hello", {40, 50});
    text->SetOption("font_size", 20.0);
    text->SetOption("color", Color(1, 0, 0, 1));
    auto copy = std::static_pointer_cast<DrawObjectText>(text->Clone());
    EXPECT_EQ(copy->GetBounds(), text->GetBounds());
    EXPECT_EQ(copy->GetDirtyBounds(), text->GetDirtyBounds());
    EXPECT_EQ(copy->GetState(), DrawObject::Selected);
    EXPECT_EQ(copy->GetText(), "hello");
    EXPECT_EQ(copy->GetFontSize(), 20.0);
    EXPECT_EQ(copy->GetColor(), Color(1, 0, 0, 1));
    EXPECT_FALSE(copy->IsFresh());
    EXPECT_TRUE(copy->HasContent());
    EXPECT_EQ(copy->GetChangesRecorder(), nullptr);
    // A shared text interface would let editing or restyling one of the two change the other.
    EXPECT_NE(copy->GetTextInterface(), text->GetTextInterface());
    // The copy is selected like its source and so needs handles at once, with markers of its own.
    ASSERT_NE(copy->GetHandles(), nullptr);
    EXPECT_NE(copy->GetHandles()->GetMarker(0), text->GetHandles()->GetMarker(0));
    // Pasted, it is drawn where the original is, not at the origin.
    copy->SetState(DrawObject::Normal);
    copy->Move({20, 20});
    copy->Draw();
    // The box corner (40, 50) moved by (20, 20) is (60, 70), and 7 of padding gives (67, 77).
    EXPECT_EQ(Fake(*copy)->GetDrawPositions().back(), Point(67, 77));
}

TEST_F(TextTest, WithdrawalClosesTheControlWithoutRecordingAChange) {
    auto text = Label("hi");
    // Withdraw does nothing on an object that was not reinserted, so this call has to come first.
    text->Reinsert();
    FakeTextEditor* editor = Edit(*text);
    ASSERT_NE(editor, nullptr);
    editor->Type(" there");
    // Withdrawal throws the typed text away, unlike deselection, which commits it: a change
    // recorded here would enter the history in the middle of an undo.
    text->Withdraw();
    EXPECT_FALSE(text->IsEditing());
    EXPECT_EQ(Fake(*text)->GetOpenEditor(), nullptr);
    EXPECT_FALSE(manager.GetEditBox().IsValid());
    EXPECT_TRUE(recorder.texts.empty());
    EXPECT_EQ(text->GetText(), "hi");
    EXPECT_EQ(text->GetHandles(), nullptr);
}

// The editor's way: a holder that records, a scene, and a history whose
// undo withdraws the text while its control is open.
TEST_F(TextTest, AnUndoThatWithdrawsAnEditedTextPushesNothing) {
    History history;
    Scene scene;
    // The holder is declared last of the three because it keeps the addresses of the other two and
    // so must be destroyed before them.
    GenericEditor holder;
    holder.SetHistory(&history, &scene);
    std::shared_ptr<DrawObjectText> text = MakeText();
    // This comes after MakeText has set the fixture's recorder, so the holder's takes its place
    // and changes reach the history.
    holder.SetObject(text, false);
    text->SetState(DrawObject::Selected);
    scene.Add(text, true);
    text->OnMouseEvent(Mouse(MouseEventType::Release, {20, 30}));
    Fake(*text)->GetOpenEditor()->Type("hi");
    // The press commits "hi", and placing the text with its first content makes a single undo
    // step.
    text->OnMouseEvent(Mouse(MouseEventType::Press, {150, 150}));
    ASSERT_EQ(history.GetUndoCount(), 1u);
    // Undone and redone once, the text is put back like any other object.
    ASSERT_TRUE(history.Undo());
    // The redo is what marks the text as reinserted. After the first insertion alone, the undo
    // below would not run the withdrawal that closes the control.
    ASSERT_TRUE(history.Redo());
    ASSERT_EQ(text->GetText(), "hi");
    // The holder is given the text again, so that an edit would be recorded if the withdrawal
    // committed it.
    holder.SetObject(text, false);
    text->SetState(DrawObject::Selected);

    FakeTextEditor* editor = Edit(*text);
    ASSERT_NE(editor, nullptr);
    editor->Type(" there");
    ASSERT_TRUE(history.Undo());
    EXPECT_FALSE(text->IsEditing());
    EXPECT_FALSE(scene.Contains(text.get()));
    // A commit during the undo would have pushed a new step, leaving a count of 1 here and nothing
    // to redo.
    EXPECT_EQ(history.GetUndoCount(), 0u);
    EXPECT_EQ(history.GetRedoCount(), 1u);
    ASSERT_TRUE(history.Redo());
    // The redo brings back the text as last committed; " there" was dropped with the control.
    EXPECT_EQ(text->GetText(), "hi");
    EXPECT_TRUE(scene.Contains(text.get()));
    EXPECT_TRUE(text->HasContent());
}

}  // namespace
}  // namespace CairoEditor
