// The editor's export is drawn and encoded a band of rows at a time, and
// gives the scene cache's memory back meanwhile: the file must hold
// exactly the picture drawn whole, and the editor must paint and take
// input afterwards as it did before.

#include "editor/draw_object_text.h"
#include "editor/option_keys.h"
#include "editor/surface.h"
#include "editor/vector_editor.h"
#include "support/fake_host.h"
#include "support/fake_telemetry.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::RecordingHost;
using Testing::RecordingTelemetry;

// Large enough for several bands on any machine.
constexpr int kWidth = 1600;
constexpr int kHeight = 2000;

Surface MakePicture() {
    Surface picture(kWidth, kHeight);
    cairo_t* cr = cairo_create(picture.GetCairoSurface());
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.15, 0.35, 0.7);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.95, 0.85, 0.4);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_line_width(cr, 1);
    for (int y = 0; y < kHeight; y += 23) {
        cairo_move_to(cr, 10, y + 0.5);
        cairo_line_to(cr, 10 + (y * 7) % (kWidth - 20), y + 0.5);
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    return picture;
}

// Every kind of object, tall ones crossing the bands' edges.
void Annotate(VectorEditor& editor) {
    static const char* const tools[] = {"rectangle", "arrow", "line", "circle", "star", "pen", "hide"};
    int made = 0;
    for (int i = 0; i < 21; ++i) {
        const Point a(40 + (i * 397) % (kWidth - 400), 30 + (i * 251) % (kHeight - 700));
        auto object = editor.CreateObject(tools[i % 7], a, a + Point(300, 600));
        if (!object) continue;
        object->SetState(DrawObject::Normal);
        editor.GetScene().Add(object, false);
        ++made;
    }
    ASSERT_EQ(made, 21);
}

Surface Opaque(int width, int height) {
    return Surface::Adopt(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
}

// The colour of every pixel (the unused top byte of RGB24 left out).
bool SamePixels(const Surface& a, const Surface& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    cairo_surface_flush(a.GetCairoSurface());
    cairo_surface_flush(b.GetCairoSurface());
    const unsigned char* pa = cairo_image_surface_get_data(a.GetCairoSurface());
    const unsigned char* pb = cairo_image_surface_get_data(b.GetCairoSurface());
    const int sa = cairo_image_surface_get_stride(a.GetCairoSurface());
    const int sb = cairo_image_surface_get_stride(b.GetCairoSurface());
    for (int y = 0; y < a.GetHeight(); ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(pa + y * sa);
        const auto* rb = reinterpret_cast<const uint32_t*>(pb + y * sb);
        for (int x = 0; x < a.GetWidth(); ++x) {
            if ((ra[x] & 0xffffff) != (rb[x] & 0xffffff)) {
                ADD_FAILURE() << "first difference at " << x << ", " << y;
                return false;
            }
        }
    }
    return true;
}

// The exported file decodes to the picture as the editor draws it whole.
void ExpectTheFileHoldsThePictureDrawnWhole(VectorEditor& editor) {
    const Surface whole = Opaque(kWidth, kHeight);
    editor.RenderToSurface(whole);
    std::vector<unsigned char> png;
    ASSERT_TRUE(editor.EncodePng(png, "Pictrix", "notes", nullptr));
    Surface decoded;
    ASSERT_TRUE(decoded.ReadPng(png).IsSuccess());
    EXPECT_TRUE(SamePixels(decoded, whole));
}

class EditorExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        const Surface picture = MakePicture();
        editor.SetImage(picture.GetCairoSurface());
        Annotate(editor);
        editor.GetViewport().SetClientSize(900, 700);
        ASSERT_TRUE(editor.PaintToSurface(window.GetCairoSurface(), 0, 0));
    }

    RecordingHost host;
    RecordingTelemetry telemetry;
    VectorEditor editor{kWidth, kHeight, &host, &telemetry};
    Surface window{900, 700};
};

TEST_F(EditorExportTest, TheFileHoldsThePictureDrawnWhole) { ExpectTheFileHoldsThePictureDrawnWhole(editor); }

TEST_F(EditorExportTest, AfterTheExportTheEditorPaintsAndTakesInputAsBefore) {
    const Surface before = Opaque(900, 700);
    ASSERT_TRUE(editor.PaintToSurface(before.GetCairoSurface(), 0, 0));
    std::vector<unsigned char> png;
    ASSERT_TRUE(editor.EncodePng(png, "", "", nullptr));
    EXPECT_TRUE(editor.GetPainter().HasContext());
    const Surface after = Opaque(900, 700);
    ASSERT_TRUE(editor.PaintToSurface(after.GetCairoSurface(), 0, 0));
    EXPECT_TRUE(SamePixels(after, before));
    // A second export after the cache came back gives the same file.
    std::vector<unsigned char> again;
    ASSERT_TRUE(editor.EncodePng(again, "", "", nullptr));
    EXPECT_EQ(again, png);
}

// Bands draw only the objects that can reach them. Short objects of every
// kind, with thick strokes, shadows and arrow heads, start on every third
// row down the picture, so that whatever rows a band ends on, objects of each
// kind stop just short of it and start just past it: each band must still
// hold every pixel they draw.
TEST(EditorExportCullingTest, ObjectsNearEveryBandEdgeAreDrawnAsWhole) {
    RecordingHost host;
    RecordingTelemetry telemetry;
    VectorEditor editor{kWidth, kHeight, &host, &telemetry};
    editor.SetImage(MakePicture().GetCairoSurface());
    editor.SetDefaultOption(OptionKey::Width, 14);
    // A hide patch pixelates everything below it when it is made: a few
    // of them keep the test quick.
    static const char* const tools[] = {"arrow", "line", "rectangle", "circle", "star", "pen", "text"};
    int index = 0;
    for (int top = 6; top + 40 < kHeight; top += 3, ++index) {
        const char* tool = index % 250 == 125 ? "hide" : tools[index % 7];
        if (std::strcmp(tool, "arrow") == 0) editor.SetDefaultOption(OptionKey::Type, (index / 8) % 3);
        const Point a(30 + (index * 173) % (kWidth - 200), top);
        auto object = editor.CreateObject(tool, a, a + Point(120, 18 + index % 7));
        ASSERT_TRUE(object) << tool;
        if (auto text = std::dynamic_pointer_cast<DrawObjectText>(object)) text->SetText("Band edge");
        object->SetState(DrawObject::Normal);
        editor.GetScene().Add(object, false);
    }
    ExpectTheFileHoldsThePictureDrawnWhole(editor);
}

}  // namespace
}  // namespace CairoEditor
