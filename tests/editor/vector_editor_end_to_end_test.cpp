// A whole editing session: a picture loaded from PNG bytes, annotated with
// every kind through mouse and key events, cropped, grown, undone and redone,
// painted and written back as PNG bytes.

#include "editor/option_keys.h"
#include "editor/rectangle_resize_object.h"
#include "editor/surface.h"
#include "editor/vector_editor.h"
#include "support/fake_host.h"
#include "support/fake_telemetry.h"
#include "support/fake_text_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace CairoEditor::Testing {
namespace {

constexpr int PictureWidth = 320;
constexpr int PictureHeight = 240;
constexpr Color Blue{0, 0, 1, 1};
constexpr Color Green{0, 1, 0, 1};
constexpr Color Red{1, 0, 0, 1};
constexpr Color White{1, 1, 1, 1};

// Left half blue, right half green.
std::vector<unsigned char> MakePicture() {
    Surface picture(PictureWidth, PictureHeight);
    cairo_t* cr = cairo_create(picture.GetCairoSurface());
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 0, 0, PictureWidth / 2, PictureHeight);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_rectangle(cr, PictureWidth / 2, 0, PictureWidth / 2, PictureHeight);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::vector<unsigned char> png;
    EXPECT_TRUE(picture.WritePng(png).IsSuccess());
    return png;
}

bool Holds(const std::vector<unsigned char>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class EditorSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor = std::make_unique<VectorEditor>(PictureWidth, PictureHeight, &host, &telemetry);
        editor->LoadPng(MakePicture());
        // A window larger than the picture: zoom 1, the picture centred.
        editor->GetViewport().SetClientSize(800, 600);
        host.onSetScrollOrigin = [this](int x, int y) { editor->SetScrollPosition(-x, -y); };
        host.onRequestTool = [this](const std::string& tool) { editor->SetTool(tool); };
        editor->SetDefaultOption(OptionKey::Color, Red);
        editor->SetDefaultOption(OptionKey::Width, 4);
        Paint();
    }

    void Paint() {
        screen = Surface(800, 600);
        ASSERT_TRUE(editor->PaintToSurface(screen.GetCairoSurface(), 0, 0));
    }

    // Canvas units in, window pixels to the editor.
    void Mouse(int type, const Point& at, int modifiers = 0) {
        const Point window = editor->GetViewport().CanvasToWindow(at);
        const int button = type == MouseEventType::Move ? MouseButton::None : MouseButton::Left;
        editor->OnMouseEvent(MouseEvent(button, type, window, modifiers));
    }
    void Drag(const Point& from, const Point& to, int modifiers = 0) {
        Mouse(MouseEventType::Press, from, modifiers);
        Mouse(MouseEventType::Move, from + (to - from) * 0.25, modifiers);
        Mouse(MouseEventType::Move, from + (to - from) * 0.5, modifiers);
        Mouse(MouseEventType::Move, to, modifiers);
        Mouse(MouseEventType::Release, to, modifiers);
        Paint();
    }
    void Click(const Point& at) {
        Mouse(MouseEventType::Press, at);
        Mouse(MouseEventType::Release, at);
        Paint();
    }
    void Key(int key) {
        editor->OnKeyboardEvent(KeyboardEvent(0, key, 0, ""));
        editor->OnKeyboardEvent(KeyboardEvent(1, key, 0, ""));
    }

    // Drags out one object of the tool and answers it.
    std::shared_ptr<DrawObject> DragOut(const std::string& tool, const Point& from, const Point& to) {
        editor->SetTool(tool);
        const unsigned before = editor->GetScene().GetCount();
        Drag(from, to);
        EXPECT_EQ(editor->GetScene().GetCount(), before + 1) << tool;
        std::shared_ptr<DrawObject> made = editor->GetSelectedObject();
        if (!made) made = editor->GetScene().GetObjects().front();
        EXPECT_EQ(made->GetTypeName(), tool);
        editor->FinishEditing();
        Paint();
        return made;
    }

    RecordingHost host;
    RecordingTelemetry telemetry;
    std::unique_ptr<VectorEditor> editor;
    Surface screen;
};

TEST_F(EditorSessionTest, AnnotateCropGrowUndoRedoAndExport) {
    // One of every kind dragged out.
    struct Stroke {
        const char* tool;
        Point from, to;
    };
    const Stroke strokes[] = {
        {"line", {20, 20}, {120, 30}},       {"arrow", {30, 200}, {140, 150}}, {"pen", {200, 20}, {300, 60}},
        {"rectangle", {40, 60}, {120, 120}}, {"circle", {180, 80}, {260, 160}}, {"star", {200, 170}, {260, 230}},
        {"hide", {130, 100}, {170, 140}},
    };
    std::vector<std::shared_ptr<DrawObject>> objects;
    for (const Stroke& stroke : strokes) objects.push_back(DragOut(stroke.tool, stroke.from, stroke.to));
    const auto& rectangle = objects[3];

    // A text: placed by a press of the text tool, typed into the in-place
    // editor that its release opens, committed.
    editor->SetTool("text");
    Click({150, 205});
    FakeTextObject* typed = host.GetLastTextObject();
    ASSERT_TRUE(typed);
    ASSERT_TRUE(typed->GetOpenEditor());
    typed->GetOpenEditor()->Type("Hi");
    typed->GetOpenEditor()->Commit();
    editor->FinishEditing();
    Paint();
    std::vector<std::string> texts;
    editor->CollectTexts(texts);
    EXPECT_EQ(texts, std::vector<std::string>{"Hi"});

    // A picture pasted as an image object, centred on its point.
    Surface red(20, 20);
    {
        cairo_t* cr = cairo_create(red.GetCairoSurface());
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    std::vector<unsigned char> redPng;
    ASSERT_TRUE(red.WritePng(redPng).IsSuccess());
    ASSERT_TRUE(editor->InsertPng(redPng, Point(290, 215)));
    ASSERT_EQ(editor->GetSelectedObject()->GetTypeName(), "image");
    editor->FinishEditing();
    Paint();
    EXPECT_EQ(editor->GetScene().GetCount(), 9u);
    EXPECT_EQ(telemetry.GetCreatedCount(), 9);

    // A click places a rectangle of the default size.
    editor->SetTool("rectangle");
    Click({10, 130});
    const std::shared_ptr<DrawObject> placed = editor->GetSelectedObject();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->GetControlPoints(), (std::vector<Point>{{10, 130}, {74, 194}}));
    editor->FinishEditing();
    Paint();

    // Moved by its body: select it on its outline away from the handles,
    // then drag.
    editor->SetTool("");
    Click({60, 61});
    ASSERT_EQ(editor->GetSelectedObject(), rectangle);
    Drag({60, 61}, {70, 71});
    EXPECT_EQ(rectangle->GetControlPoints(), (std::vector<Point>{{50, 70}, {130, 130}}));

    // Resized by its bottom-right handle.
    auto* handles = dynamic_cast<RectangleResizeObject*>(rectangle.get());
    ASSERT_TRUE(handles);
    const Point corner = handles->GetMarker(RectangleResizeObject::BottomRight - 1)->GetCenter();
    Drag(corner, corner + Point(20, 10));
    EXPECT_EQ(rectangle->GetControlPoints()[1], Point(150, 140));

    // Restyled through option keys, undoably.
    const unsigned beforeStyle = editor->GetUndoCount();
    EXPECT_TRUE(editor->SetOption(OptionKey::Color, Green));
    EXPECT_TRUE(editor->SetOption(OptionKey::Width, 8));
    EXPECT_EQ(editor->GetUndoCount(), beforeStyle + 2);
    int width = 0;
    EXPECT_TRUE(editor->GetActiveOption(OptionKey::Width, width));
    EXPECT_EQ(width, 8);

    // The click-placed rectangle is deleted.
    editor->FinishEditing();
    Click({30, 131});
    ASSERT_EQ(editor->GetSelectedObject(), placed);
    EXPECT_TRUE(editor->DeleteSelection());
    EXPECT_EQ(editor->GetScene().GetCount(), 9u);
    Paint();

    // Cropped by hand: a frame drawn over the canvas, applied with Enter.
    const unsigned beforeCrop = editor->GetUndoCount();
    editor->SetTool("crop");
    ASSERT_TRUE(editor->IsCropActive());
    Drag({10, 10}, {310, 230});
    Key(KeyCode::Enter);
    EXPECT_FALSE(editor->IsCropActive());
    EXPECT_EQ(editor->GetCanvasWidth(), 300);
    EXPECT_EQ(editor->GetCanvasHeight(), 220);
    EXPECT_EQ(editor->GetUndoCount(), beforeCrop + 1);
    EXPECT_EQ(rectangle->GetControlPoints()[0], Point(40, 60));
    // The crop may have fitted the zoom; the rest runs at 1.
    editor->ResetZoom();
    Paint();

    // Grown to fit an arrow that reaches beyond the right edge.
    const auto arrow = DragOut("arrow", {250, 100}, {350, 120});
    EXPECT_GT(editor->GetCanvasWidth(), 340);
    const int grownWidth = editor->GetCanvasWidth();
    EXPECT_GE(host.CountCalls("OnAutoCropApplied"), 1);

    // Undone back to the loaded picture, and redone to the end.
    std::vector<int> widths;
    std::vector<unsigned> counts;
    while (editor->GetUndoCount() > 0) {
        widths.push_back(editor->GetCanvasWidth());
        counts.push_back(editor->GetScene().GetCount());
        ASSERT_TRUE(editor->Undo());
    }
    EXPECT_EQ(editor->GetCanvasWidth(), PictureWidth);
    EXPECT_TRUE(editor->GetScene().IsEmpty());
    while (editor->GetRedoCount() > 0) {
        ASSERT_TRUE(editor->Redo());
        EXPECT_EQ(editor->GetScene().GetCount(), counts[editor->GetRedoCount()]);
        EXPECT_EQ(editor->GetCanvasWidth(), widths[editor->GetRedoCount()]);
    }
    EXPECT_EQ(editor->GetCanvasWidth(), grownWidth);
    EXPECT_EQ(editor->GetScene().GetCount(), 10u);
    EXPECT_EQ(rectangle->GetControlPoints()[0], Point(40, 60));
    // Back and forth once more.
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(editor->GetCanvasWidth(), 300);
    ASSERT_TRUE(editor->Redo());
    EXPECT_EQ(editor->GetCanvasWidth(), grownWidth);

    // Painted through the painter onto the window surface.
    Paint();
    const Point onScreen = editor->GetViewport().CanvasToWindow(Point(5, 100));
    EXPECT_EQ(screen.GetPixel(static_cast<unsigned>(onScreen.x), static_cast<unsigned>(onScreen.y)), Blue);

    // Written back as PNG bytes with the two texts; the comment holds the
    // texts of the picture, as the frame passes them.
    editor->CollectTexts(texts);
    ASSERT_EQ(texts, std::vector<std::string>{"Hi"});
    std::vector<unsigned char> png;
    bool tooLarge = true;
    ASSERT_TRUE(editor->EncodePng(png, "Korvel.Vimo", "session note\n" + texts[0], &tooLarge));
    EXPECT_FALSE(tooLarge);
    EXPECT_FALSE(editor->IsModified());
    EXPECT_TRUE(Holds(png, "Software"));
    EXPECT_TRUE(Holds(png, "Korvel.Vimo"));
    EXPECT_TRUE(Holds(png, "Comment"));
    EXPECT_TRUE(Holds(png, "session note"));
    Surface decoded;
    ASSERT_TRUE(decoded.ReadPng(png).IsSuccess());
    EXPECT_EQ(decoded.GetWidth(), grownWidth);
    EXPECT_EQ(decoded.GetHeight(), 220);
    // The picture, moved by the crop: blue left, green right.
    EXPECT_EQ(decoded.GetPixel(5, 100), Blue);
    EXPECT_EQ(decoded.GetPixel(290, 5), Green);
    // The grown part shows the canvas colour.
    EXPECT_EQ(decoded.GetPixel(grownWidth - 2, 210), White);
    // The restyled rectangle's outline, 8 wide and green, on the blue half.
    EXPECT_EQ(decoded.GetPixel(42, 90), Green);
    // The pasted picture, moved by the crop.
    EXPECT_EQ(decoded.GetPixel(275, 200), Red);
    // The hide patch pixelates what lies beneath: its cells are flat.
    EXPECT_EQ(decoded.GetPixel(121, 91), decoded.GetPixel(122, 92));
}

}  // namespace
}  // namespace CairoEditor::Testing
