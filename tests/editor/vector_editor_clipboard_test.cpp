#include "vector_editor_test_support.h"

#include "editor/png_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace CairoEditor::Testing {
namespace {

bool Holds(const std::vector<unsigned char>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class EditorClipboardTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        UseBoxes();
        editor->SetTool("rectangle");
        Drag({50, 50}, {150, 120});
        ASSERT_TRUE(lastBox);
        copied = lastBox;
    }

    std::shared_ptr<TestBoxObject> copied;
};

TEST_F(EditorClipboardTest, EachPasteLandsTwentyUnitsFurther) {
    ASSERT_TRUE(editor->Copy());
    for (int i = 1; i <= 3; ++i) {
        editor->Paste();
        auto pasted = std::dynamic_pointer_cast<TestBoxObject>(editor->GetSelectedObject());
        ASSERT_TRUE(pasted);
        ASSERT_NE(pasted, copied);
        EXPECT_EQ(pasted->GetTopLeft(), copied->GetTopLeft() + Point(20.0 * i, 20.0 * i));
    }
    EXPECT_EQ(editor->GetScene().GetCount(), 4u);
}

TEST_F(EditorClipboardTest, AnOwnObjectWinsOverPngBytes) {
    ASSERT_TRUE(editor->Copy());
    EXPECT_FALSE(host.Clipboard().png.empty());
    ASSERT_EQ(host.Clipboard().objects.size(), 4u);
    editor->Paste();
    EXPECT_TRUE(std::dynamic_pointer_cast<TestBoxObject>(editor->GetSelectedObject()));
}

// The identity on the clipboard is a token of each copy: a copy of the same
// object again is told apart, and an earlier copy's bytes are not taken for
// the current one.
TEST_F(EditorClipboardTest, EveryCopyPutsANewToken) {
    ASSERT_TRUE(editor->Copy());
    const ByteVector first = host.Clipboard().objects;
    ASSERT_TRUE(editor->Copy());
    const ByteVector second = host.Clipboard().objects;
    EXPECT_EQ(second.size(), 4u);
    EXPECT_NE(first, second);
    host.Clipboard().objects = first;
    const unsigned before = editor->GetScene().GetCount();
    editor->Paste();
    // Not the own copy any more: the PNG bytes are pasted instead (as an
    // image where that kind exists), never the copied object.
    for (const auto& object : editor->GetScene().GetObjects()) {
        if (object != copied) {
            EXPECT_FALSE(std::dynamic_pointer_cast<TestBoxObject>(object));
        }
    }
    EXPECT_GE(editor->GetScene().GetCount(), before);
}

TEST_F(EditorClipboardTest, ARefusedClipboardIsReportedAndCutDeletesNothing) {
    ASSERT_TRUE(editor->Copy());
    const ByteVector token = host.Clipboard().objects;
    host.Clipboard().unavailable = true;
    EXPECT_FALSE(editor->Copy());
    std::string text;
    EXPECT_FALSE(editor->Cut(text));
    EXPECT_EQ(editor->GetSelectedObject(), copied);
    EXPECT_EQ(editor->GetScene().GetCount(), 1u);
    editor->FinishEditing();
    EXPECT_FALSE(editor->CopyImage());
    // The earlier copy is still the one a paste recognises.
    host.Clipboard().unavailable = false;
    ASSERT_EQ(host.Clipboard().objects, token);
    editor->Paste();
    EXPECT_EQ(editor->GetScene().GetCount(), 2u);
}

TEST_F(EditorClipboardTest, CutRemovesAsAnUndoableStep) {
    std::string text;
    ASSERT_TRUE(editor->Cut(text));
    EXPECT_TRUE(editor->GetScene().IsEmpty());
    editor->Paste();
    EXPECT_EQ(editor->GetScene().GetCount(), 1u);
}

TEST_F(EditorClipboardTest, APngThatDoesNotDecodeInsertsNothing) {
    const unsigned undo = editor->GetUndoCount();
    const int created = telemetry.GetCreatedCount();
    const std::vector<unsigned char> broken{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0};
    EXPECT_FALSE(editor->InsertPng(broken, Point(100, 100)));
    EXPECT_FALSE(editor->InsertPng({}, Point(100, 100)));
    EXPECT_EQ(editor->GetScene().GetCount(), 1u);
    EXPECT_EQ(editor->GetUndoCount(), undo);
    EXPECT_EQ(telemetry.GetCreatedCount(), created);
    // Nor through a paste.
    host.Clipboard().png = broken;
    host.Clipboard().objects.clear();
    editor->Paste();
    EXPECT_EQ(editor->GetScene().GetCount(), 1u);
    EXPECT_EQ(editor->GetUndoCount(), undo);
}

TEST_F(EditorClipboardTest, EncodePngWritesTheTextsAndClearsTheModifiedFlag) {
    ASSERT_TRUE(editor->IsModified());
    std::vector<unsigned char> png;
    bool tooLarge = true;
    ASSERT_TRUE(editor->EncodePng(png, "Korvel.Vimo", "a note", &tooLarge));
    EXPECT_FALSE(tooLarge);
    EXPECT_FALSE(editor->IsModified());
    EXPECT_TRUE(Holds(png, "Software"));
    EXPECT_TRUE(Holds(png, "Korvel.Vimo"));
    EXPECT_TRUE(Holds(png, "Comment"));
    Surface decoded;
    ASSERT_TRUE(decoded.ReadPng(png).IsSuccess());
    EXPECT_EQ(decoded.GetWidth(), Width);
    // The box is red where it lies, the canvas white elsewhere.
    EXPECT_EQ(decoded.GetPixel(100, 80), Color(1, 0, 0, 1));
    EXPECT_EQ(decoded.GetPixel(10, 10), Color(1, 1, 1, 1));
}

TEST(EditorEncodeTest, AFailedEncodeLeavesNothingAndKeepsTheFlag) {
    RecordingHost host;
    RecordingTelemetry telemetry;
    VectorEditor editor(40000, 10, &host, &telemetry);
    editor.Invalidate();
    std::vector<unsigned char> out{1, 2, 3};
    bool tooLarge = false;
    EXPECT_FALSE(editor.EncodePng(out, "s", "c", &tooLarge));
    EXPECT_TRUE(tooLarge);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(editor.IsModified());
    EXPECT_FALSE(editor.EncodePng(out, "s", "c", nullptr));
}

// Before the first paint the painter has no context, and an export must not
// leave it one: the editor would take input it cannot hit-test.
TEST(EditorEncodeTest, AnExportBeforeThePaintLeavesThePainterWithoutContext) {
    RecordingHost host;
    RecordingTelemetry telemetry;
    VectorEditor editor(64, 48, &host, &telemetry);
    ASSERT_FALSE(editor.GetPainter().HasContext());
    std::vector<unsigned char> png;
    ASSERT_TRUE(editor.EncodePng(png, "", "", nullptr));
    EXPECT_FALSE(editor.GetPainter().HasContext());
    Surface printed(64, 48);
    editor.RenderToSurface(printed);
    EXPECT_FALSE(editor.GetPainter().HasContext());
    EXPECT_FALSE(editor.CopyImage() && editor.GetPainter().HasContext());
}

}  // namespace
}  // namespace CairoEditor::Testing

namespace CairoEditor::Testing {
namespace {

std::vector<unsigned char> PngOfSize(int width, int height) {
    Surface picture(width, height);
    std::vector<unsigned char> png;
    EXPECT_TRUE(picture.WritePng(png).IsSuccess());
    return png;
}

// Another program replaced the clipboard after our copy: no object bytes,
// a picture of its own. The picture is pasted, never the old copied object.
TEST_F(EditorClipboardTest, AClipboardReplacedByAnotherProgramPastesItsPicture) {
    ASSERT_TRUE(editor->Copy());
    host.Clipboard().png = PngOfSize(40, 20);
    host.Clipboard().objects.clear();
    host.Clipboard().text.clear();
    editor->Paste();
    const std::shared_ptr<DrawObject> pasted = editor->GetSelectedObject();
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->GetTypeName(), "image");
    EXPECT_EQ(editor->GetScene().GetCount(), 2u);
}

TEST_F(EditorTest, APastedPictureIsCentredSelectedAndUndoable) {
    host.Clipboard().png = PngOfSize(40, 20);
    editor->Paste();
    const std::shared_ptr<DrawObject> image = editor->GetSelectedObject();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetTypeName(), "image");
    EXPECT_EQ(image->GetControlPoints(), (std::vector<Point>{{180, 140}, {220, 160}}));
    EXPECT_EQ(telemetry.GetCreatedCount(), 1);
    EXPECT_EQ(editor->GetUndoCount(), 1u);
    EXPECT_TRUE(editor->Undo());
    EXPECT_TRUE(editor->GetScene().IsEmpty());
}

// Proportions of a 4000 x 3000 picture pasted into a 1000 x 800 canvas in a
// 1200 x 700 window, at a tenth of the size.
TEST_F(EditorTest, AnInsertedPictureShrinksToFitCanvasAndWindow) {
    MakeEditor(100, 80);
    editor->GetViewport().SetClientSize(120, 70);
    ASSERT_TRUE(editor->InsertPng(PngOfSize(400, 300), Point(50, 40)));
    const std::vector<Point> corners = editor->GetSelectedObject()->GetControlPoints();
    const double k = 70.0 / 300.0;
    EXPECT_NEAR(corners[1].x - corners[0].x, 400 * k, 1e-9);
    EXPECT_NEAR(corners[1].y - corners[0].y, 300 * k, 1e-9);
    EXPECT_EQ(editor->GetCanvasWidth(), 100);
}

}  // namespace
}  // namespace CairoEditor::Testing

namespace CairoEditor::Testing {
namespace {

TEST_F(EditorTest, PastedTextBecomesATextObjectCentredInTheView) {
    host.onRequestTool = [this](const std::string& tool) { editor->SetTool(tool); };
    const std::string line = "pasted line";
    host.Clipboard().text.assign(line.begin(), line.end());
    editor->Paste();
    EXPECT_EQ(host.CountCalls("RequestTool"), 1);
    EXPECT_EQ(editor->GetCurrentTool(), "text");
    const std::shared_ptr<DrawObject> label = editor->GetSelectedObject();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetTypeName(), "text");
    std::vector<std::string> texts;
    editor->CollectTexts(texts);
    EXPECT_EQ(texts, std::vector<std::string>{line});
    const BoundingBox bounds = label->GetBounds();
    EXPECT_NEAR((bounds.left + bounds.right) * 0.5, Width * 0.5, 8.0);
    EXPECT_NEAR((bounds.top + bounds.bottom) * 0.5, Height * 0.5, 8.0);
    EXPECT_EQ(editor->GetUndoCount(), 1u);
}

TEST_F(EditorTest, ATextLeftEmptyDisappearsWithoutAStep) {
    editor->SetTool("text");
    Click(100, 100);
    FakeTextObject* text = host.GetLastTextObject();
    ASSERT_TRUE(text);
    if (text->GetOpenEditor()) text->GetOpenEditor()->Commit();
    editor->FinishEditing();
    MoveTo(5, 5);
    EXPECT_TRUE(editor->GetScene().IsEmpty());
    EXPECT_EQ(editor->GetUndoCount(), 0u);
    EXPECT_EQ(telemetry.GetCreatedCount(), 1);
}

}  // namespace
}  // namespace CairoEditor::Testing

namespace CairoEditor::Testing {
namespace {

TEST_F(EditorTest, DeletingATextBeingTypedUndoesAsOneStepBack) {
    editor->SetTool("text");
    Click(100, 100);
    FakeTextObject* text = host.GetLastTextObject();
    ASSERT_TRUE(text && text->GetOpenEditor());
    text->GetOpenEditor()->Type("typed");
    ASSERT_TRUE(editor->DeleteSelection());
    EXPECT_TRUE(editor->GetScene().IsEmpty());
    // Undo brings the typed text back; a second undo takes it away.
    ASSERT_TRUE(editor->Undo());
    std::vector<std::string> texts;
    editor->CollectTexts(texts);
    EXPECT_EQ(texts, std::vector<std::string>{"typed"});
    ASSERT_TRUE(editor->Undo());
    EXPECT_TRUE(editor->GetScene().IsEmpty());
}

// What lies under a hide patch is shown pixelated; what lies over it is not.
TEST_F(EditorTest, AHidePatchPixelatesWhatLiesBelowIt) {
    auto below = std::make_shared<TestBoxObject>(Point(10, 10), Point(50, 100), &editor->GetPainter());
    below->width = 0;
    editor->GetScene().Add(below, false);
    below->SetState(DrawObject::Normal);
    editor->SetTool("hide");
    // Dragged from outside the box, which a press would select.
    Press(84, 20);
    MoveTo(50, 50);
    MoveTo(20, 84);
    Release(20, 84);
    editor->FinishEditing();
    auto above = std::make_shared<TestBoxObject>(Point(60, 20), Point(70, 30), &editor->GetPainter());
    editor->GetScene().Add(above, false);
    std::vector<unsigned char> png;
    ASSERT_TRUE(editor->EncodePng(png, "", "", nullptr));
    Surface picture;
    ASSERT_TRUE(picture.ReadPng(png).IsSuccess());
    // The 16-unit cell from 36 to 52 mixes the red box with the white canvas.
    const Color mixed = picture.GetPixel(40, 40);
    EXPECT_NE(mixed, Color(1, 0, 0, 1));
    EXPECT_NE(mixed, Color(1, 1, 1, 1));
    EXPECT_EQ(picture.GetPixel(37, 37), mixed);
    EXPECT_EQ(picture.GetPixel(65, 25), Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace CairoEditor::Testing
