// The pen, image and text kinds driven through the editor as the view drives
// it: text typed in place, committed, copied, pasted, undone and redone;
// strokes dragged out; pictures inserted and resized.

#include "editor/draw_object_image.h"
#include "editor/draw_object_pen.h"
#include "editor/draw_object_text.h"
#include "editor/vector_editor.h"
#include "support/fake_host.h"
#include "support/fake_telemetry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::FakeTextEditor;
using Testing::FakeTextMetrics;
using Testing::RecordingHost;
using Testing::RecordingTelemetry;

// Wires an editor to a recording host and telemetry and offers mouse and text helpers, so that a
// test reads as a series of user actions.
class PenImageTextSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixed metrics make the text sizes independent of the fonts installed.
        host.SetTextMetrics(FakeTextMetrics{8.0, 16.0, 4.0, 32.0});
        editor = std::make_unique<VectorEditor>(400, 300, &host, &telemetry);
        // Tool changes the editor asks of its host are fed straight back to the editor, which
        // closes the loop a real view would close.
        host.onRequestTool = [this](const std::string& tool) { editor->SetTool(tool); };
        Paint();
    }

    void Paint() {
        screen = Surface(400, 300);
        // A fatal failure here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(editor->PaintToSurface(screen.GetCairoSurface(), 0, 0));
    }

    void Mouse(int type, const Point& at, int modifiers = 0) {
        // A move carries no button, even in the middle of a drag, so the editor has to remember
        // the press.
        const int button = type == MouseEventType::Move ? MouseButton::None : MouseButton::Left;
        editor->OnMouseEvent(MouseEvent(button, type, at, modifiers));
    }
    void Click(const Point& at) {
        Mouse(MouseEventType::Press, at);
        Mouse(MouseEventType::Release, at);
        Paint();
    }

    // The in-place editor of the newest text object.
    FakeTextEditor* OpenEditor() const {
        // Null when there is no text object yet or when its editor has been closed.
        auto* text = host.GetLastTextObject();
        return text ? text->GetOpenEditor() : nullptr;
    }

    // Returns with the text typed but not committed; the callers commit by clicking elsewhere. The
    // expectations don't stop the test, so the result may be null and callers assert on it.
    std::shared_ptr<DrawObjectText> TypeText(const Point& at, const std::string& content) {
        editor->SetTool("text");
        Click(at);
        auto text = std::dynamic_pointer_cast<DrawObjectText>(editor->GetSelectedObject());
        EXPECT_TRUE(text);
        FakeTextEditor* control = OpenEditor();
        EXPECT_NE(control, nullptr);
        if (!text || !control) return text;
        control->Type(content);
        Paint();
        return text;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        editor->CollectTexts(texts);
        return texts;
    }

    // The editor is given the addresses of host and telemetry, so it is declared after them and
    // destroyed first.
    RecordingHost host;
    RecordingTelemetry telemetry;
    std::unique_ptr<VectorEditor> editor;
    Surface screen;
};

TEST_F(PenImageTextSessionTest, ATypedTextIsOneStepThatUndoAndRedoTakeAwayAndBringBack) {
    auto text = TypeText({50, 60}, "Hello");
    ASSERT_TRUE(text);
    // Typing alone records no step; the commit below records exactly one for the object and its
    // text together.
    EXPECT_EQ(editor->GetUndoCount(), 0u);
    // A press elsewhere commits; the next one lets the text go.
    Click({300, 250});
    EXPECT_FALSE(text->IsEditing());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Hello"}));
    EXPECT_EQ(editor->GetUndoCount(), 1u);
    EXPECT_EQ(text->GetBounds(), BoundingBox(50, 60, 50 + 48 + 14, 60 + 16 + 14));

    ASSERT_TRUE(editor->Undo());
    EXPECT_TRUE(Texts().empty());
    ASSERT_TRUE(editor->Redo());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Hello"}));
    // Redo brings back the finished text without reopening its in-place editor.
    EXPECT_EQ(OpenEditor(), nullptr);
}

TEST_F(PenImageTextSessionTest, AnEmptyCommitLeavesNoObjectAndNoStep) {
    auto text = TypeText({50, 60}, "");
    ASSERT_TRUE(text);
    Click({300, 250});
    EXPECT_TRUE(editor->GetScene().IsEmpty());
    EXPECT_EQ(editor->GetSelectedObject(), nullptr);
    EXPECT_EQ(editor->GetUndoCount(), 0u);
}

TEST_F(PenImageTextSessionTest, ACopiedTextIsPastedBesideTheOriginalWithItsText) {
    auto text = TypeText({50, 60}, "note");
    // The press that commits keeps the text selected.
    Click({300, 250});
    ASSERT_EQ(editor->GetSelectedObject(), text);
    // Copy takes the selected object, so the assertion above makes sure that the text is still
    // selected after its commit.
    ASSERT_TRUE(editor->Copy());
    editor->Paste();
    auto pasted = std::dynamic_pointer_cast<DrawObjectText>(editor->GetSelectedObject());
    ASSERT_TRUE(pasted);
    ASSERT_NE(pasted, text);
    EXPECT_EQ(pasted->GetText(), "note");
    EXPECT_EQ(pasted->GetBounds().TopLeft(), text->GetBounds().TopLeft() + Point(20, 20));
    Paint();
    EXPECT_EQ(pasted->GetBounds().Size(), text->GetBounds().Size());
    EXPECT_EQ(Texts().size(), 2u);
}

TEST_F(PenImageTextSessionTest, UndoWhileTypingIntoAnEditedTextRecordsNothingOfWhatWasTyped) {
    auto text = TypeText({50, 60}, "one");
    Click({300, 250});
    editor->FinishEditing();
    // Undone and redone once, then edited again and undone while typing.
    ASSERT_TRUE(editor->Undo());
    ASSERT_TRUE(editor->Redo());
    editor->SetTool("");
    // A double click arrives as press, release and double click; (55, 65) is just inside the text
    // placed at (50, 60).
    Mouse(MouseEventType::Press, {55, 65});
    Mouse(MouseEventType::Release, {55, 65});
    Mouse(MouseEventType::DoubleClick, {55, 65});
    FakeTextEditor* control = OpenEditor();
    ASSERT_NE(control, nullptr);
    control->Type(" two");
    // Undo ends the editing without recording " two" and takes back the step that made the text.
    // Had the typing become a step of its own, one step would remain here and the redo below would
    // not give plain "one".
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(editor->GetUndoCount(), 0u);
    EXPECT_EQ(editor->GetRedoCount(), 1u);
    ASSERT_TRUE(editor->Redo());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one"}));
}

TEST_F(PenImageTextSessionTest, APenDragIsAStrokeThroughEveryPointer) {
    editor->SetTool("pen");
    const std::vector<Point> path{{50, 50}, {60, 55}, {80, 70}, {120, 60}, {150, 100}};
    Mouse(MouseEventType::Press, path[0]);
    // The press gives the first point and each move adds one. The release repeats the last
    // position and must not add a sixth.
    for (std::size_t index = 1; index < path.size(); ++index) Mouse(MouseEventType::Move, path[index]);
    Mouse(MouseEventType::Release, path.back());
    Paint();
    auto pen = std::dynamic_pointer_cast<DrawObjectPen>(editor->GetSelectedObject());
    ASSERT_TRUE(pen);
    EXPECT_EQ(pen->GetBasePoints(), path);
    EXPECT_EQ(editor->GetUndoCount(), 1u);
    // The stroke is what selects it again.
    editor->FinishEditing();
    Paint();
    editor->SetTool("");
    // (100, 65) is the midpoint between (80, 70) and (120, 60), so the click lands on the stroke
    // itself.
    Click({100, 65});
    EXPECT_EQ(editor->GetSelectedObject(), pen);
}

TEST_F(PenImageTextSessionTest, AnInsertedPictureIsCentredOnItsPointAndResizedByItsHandles) {
    Surface picture(100, 60);
    ASSERT_TRUE(editor->InsertImage(picture.GetCairoSurface(), {200, 150}));
    auto image = std::dynamic_pointer_cast<DrawObjectImage>(editor->GetSelectedObject());
    ASSERT_TRUE(image);
    // Half of 100 x 60 on either side of (200, 150) gives 150 to 250 and 120 to 180.
    EXPECT_EQ(image->GetControlPoints(), (std::vector<Point>{{150, 120}, {250, 180}}));
    Paint();
    // Over it once, then the bottom-right handle with Shift: quarter steps.
    Mouse(MouseEventType::Move, {200, 150});
    Mouse(MouseEventType::Press, {250, 180});
    // A quarter of the picture is 25 x 15, and the pointer is 160 x 80 from the fixed corner, or
    // 6.4 and 5.3 steps. The larger whole count serves both axes, 6 x 25 = 150 and 6 x 15 = 90,
    // which keeps the proportions.
    Mouse(MouseEventType::Move, {310, 200}, ModifierKey::Shift);
    Mouse(MouseEventType::Release, {310, 200}, ModifierKey::Shift);
    // 160 x 80 is 6 quarter widths and 5 quarter heights: 6 of each.
    EXPECT_EQ(image->GetControlPoints(), (std::vector<Point>{{150, 120}, {300, 210}}));
    // The whole drag is one step, and undo changes the same object, since the pointer taken after
    // the insert shows the old corners again.
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(image->GetControlPoints(), (std::vector<Point>{{150, 120}, {250, 180}}));
}

}  // namespace
}  // namespace CairoEditor
