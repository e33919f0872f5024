/*
 * Checks a text object's font, colour, text conversion, measuring and drawing, taking the expected
 * extents from GDI with the same font. Drawing is tried on a plain ARGB image, where untouched
 * pixels must stay transparent, and on a surface over a memory DC, where the cairo clip must hold.
 * Both go through a drawer created for a cairo context, and the results are read from the image
 * data after a flush.
 */
#include "app/view/text_drawer.h"
#include "app/view/text_object_impl.h"
#include "support/headless_fixture.h"

#include "platform/win/cairo_dc_surface.h"
#include "platform/win/font.h"
#include "platform/win/gdi_bitmap.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/text_draw.h"

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using headless::HeadlessTest;

namespace {

// An existing folder is accepted, so every test can call this; a real failure throws.
std::filesystem::path OutputFolder() {
    const auto folder = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "text_object";
    std::filesystem::create_directories(folder);
    return folder;
}

struct Extent {
    double width = 0;
    double height = 0;
};

// The drawer needs a cairo context but measuring draws nothing, so an image of one pixel is
// enough.
Extent Measure(TextObjectImpl& text) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    Extent e;
    text.CreateDrawer(cr)->Measure(e.width, e.height);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return e;
}

// A new DC has the system font selected, so the font must be selected before the metrics are read.
// Deleting the DC does not delete the font, which stays with the text object.
TEXTMETRICW MetricsOf(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    DeleteDC(dc);
    return metrics;
}

// Gives the bare advance width, without margins. GetTextExtentPoint32W does not expand tabs, so
// the tab test adds the tab stop itself.
int WidthOf(HFONT font, const std::wstring& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    DeleteDC(dc);
    return size.cx;
}

using TextObjectImplTest = HeadlessTest;

TEST_F(TextObjectImplTest, TheFontSizeGivesTheCharacterHeightAndTheMargin) {
    struct Case {
        double size;
        LONG height;
        int margin;
    };
    // A negative lfHeight asks for a character height, not a cell height. Sizes are rounded to
    // whole pixels: 10.5 becomes -11, and 0.4 becomes 0, which also leaves no margin.
    const std::vector<Case> cases = {{32, -32, 9}, {7, -7, 2}, {10.5, -11, 3}, {0.4, 0, 0}};
    for (const auto& c : cases) {
        TextObjectImpl text(nullptr, [](std::int32_t) {});
        text.SetFont("Arial", c.size);
        LOGFONTW logFont;
        // GetObjectW returns 0 on failure and would leave logFont uninitialised, so the test stops
        // here in that case.
        ASSERT_GT(GetObjectW(text.Font(), sizeof logFont, &logFont), 0);
        EXPECT_EQ(logFont.lfHeight, c.height) << c.size;
        EXPECT_EQ(logFont.lfQuality, ANTIALIASED_QUALITY);
        EXPECT_STREQ(logFont.lfFaceName, L"Arial");
        EXPECT_EQ(text.Margin(), c.margin) << c.size;
    }
    // A long face name is cut to 31 characters; a size that is not a number changes nothing.
    TextObjectImpl text(nullptr, [](std::int32_t) {});
    text.SetFont(std::string(40, 'F'), 12);
    LOGFONTW logFont;
    GetObjectW(text.Font(), sizeof logFont, &logFont);
    // lfFaceName has 32 elements and the last one is needed for the terminating null, so 31 of the
    // 40 letters remain.
    EXPECT_EQ(std::wstring(logFont.lfFaceName), std::wstring(31, L'F'));
    HFONT kept = text.Font();
    text.SetFont("Arial", std::nan(""));
    // The face name in that call is valid, yet it must not be applied either: the call takes
    // effect as a whole or not at all.
    EXPECT_EQ(text.Font(), kept);
}

TEST_F(TextObjectImplTest, TextAndColourCrossTheBoundaryAsTheyShould) {
    TextObjectImpl text(nullptr, [](std::int32_t) {});
    // The literal is split before the letter e because a hex escape takes all hex digits that
    // follow; joined, \x9f and e would be read as one escape.
    text.SetText("Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5");
    EXPECT_EQ(text.WideText(), L"Gr\u00fc\u00dfe \u65e5");
    EXPECT_EQ(text.GetText(), "Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5");
    text.SetColor(CairoEditor::Color(1.0, 0.5, 0.2, 0.1));
    // Components are cut, not rounded: 0.5 * 255 = 127.5 gives 127. The alpha of 0.1 has no
    // influence, as a COLORREF carries none.
    EXPECT_EQ(text.TextColor(), RGB(255, 127, 51));
    text.SetColor(CairoEditor::Color(2.0, -1.0, std::nan(""), 1.0));
    // Values outside 0 to 1 are clamped, so 2.0 gives 255 and -1.0 gives 0; a component that is
    // not a number counts as 0.
    EXPECT_EQ(text.TextColor(), RGB(255, 0, 0));
}

TEST_F(TextObjectImplTest, MeasuresLinesAndTabsWithTheMarginsOnBothSides) {
    TextObjectImpl text(nullptr, [](std::int32_t) {});
    text.SetFont("Arial", 20);
    const TEXTMETRICW metrics = MetricsOf(text.Font());
    const int margin = text.Margin();
    text.SetText("ab");
    const Extent one = Measure(text);
    EXPECT_EQ(one.width, WidthOf(text.Font(), L"ab") + 2 * margin);
    // The margin widens the text only horizontally. The height is the line count times tmHeight,
    // with no external leading between lines.
    EXPECT_EQ(one.height, metrics.tmHeight);
    text.SetText("ab\ncd");
    EXPECT_EQ(Measure(text).height, 2 * metrics.tmHeight);
    // A tab advances to the stop of eight average characters, the same the edit control uses.
    text.SetText("\tx");
    EXPECT_EQ(Measure(text).width, 8 * metrics.tmAveCharWidth + WidthOf(text.Font(), L"x") + 2 * margin);
}

// Counts pixels of a surface area: fully transparent ones, and ones that
// carry the text colour (red) with some coverage.
struct Pixels {
    int transparent = 0;
    int text = 0;
    int other = 0;
};

// The area excludes its right and bottom edges. Colours in an ARGB32 surface are premultiplied, so
// a half covered red pixel is about 0x80800000 and still counts as text, while any green or blue,
// or black with some alpha, lands in other.
Pixels Look(cairo_surface_t* surface, RECT area) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    Pixels seen;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            // The stride is in bytes and may exceed four times the width, so rows are found
            // through it and not through the width.
            const std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            const int a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (a == 0) ++seen.transparent;
            else if (r > 0 && g == 0 && b == 0) ++seen.text;
            else ++seen.other;
        }
    }
    return seen;
}

TEST_F(TextObjectImplTest, OnAnArgbSurfaceOnlyTheGlyphsAreDrawnAt96And192Dpi) {
    for (auto [size, name] : {std::pair{16.0, "argb_96dpi.png"}, std::pair{32.0, "argb_192dpi.png"}}) {
        TextObjectImpl text(nullptr, [](std::int32_t) {});
        text.SetFont("Arial", size);
        text.SetColor(CairoEditor::Color(1, 0, 0, 1));
        text.SetText("Label\n\tTabbed");
        const int scale = static_cast<int>(size / 16);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200 * scale, 80 * scale);
        cairo_t* cr = cairo_create(surface);
        auto drawer = text.CreateDrawer(cr);
        double width = 0, height = 0;
        drawer->Measure(width, height);
        // At scale 1 the position is (10.4, 9.6). Both coordinates round to 10, where the
        // inspected area begins.
        drawer->Draw(10 * scale + 0.4, 10 * scale - 0.4);
        cairo_destroy(cr);
        cairo_surface_write_to_png(surface, (OutputFolder() / name).c_str());
        const Pixels inside = Look(surface, RECT{10 * scale, 10 * scale, 10 * scale + static_cast<int>(width),
                                                 10 * scale + static_cast<int>(height)});
        EXPECT_GT(inside.text, 50) << name;
        // Between the glyphs the surface stays transparent: no opaque block.
        EXPECT_GT(inside.transparent, inside.text) << name;
        EXPECT_EQ(inside.other, 0) << name;
        cairo_surface_destroy(surface);
    }
}

TEST_F(TextObjectImplTest, OnASurfaceWithADcTheTextIsDrawnThereInsideTheClip) {
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 60);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    cairo_surface_t* surface = platform::CreateCairoSurfaceForDCWithFormat(memory, CAIRO_FORMAT_RGB24);
    // Without a DC behind the surface the test would not reach the GDI drawing it is meant for.
    ASSERT_NE(platform::GetCairoSurfaceDC(surface), nullptr);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Only the left half may be drawn on.
    cairo_rectangle(cr, 0, 0, 100, 60);
    // The clip belongs to the cairo context and GDI does not know it, so drawing on the DC has to
    // carry it over.
    cairo_clip(cr);

    TextObjectImpl text(nullptr, [](std::int32_t) {});
    text.SetFont("Arial", 20);
    text.SetColor(CairoEditor::Color(0, 0, 0, 1));
    // The line is wide enough to cross x = 100, so a lost clip would show as dark pixels on the
    // right.
    text.SetText("WWWWWWWWWWWWWWW");
    auto drawer = text.CreateDrawer(cr);
    double width = 0, height = 0;
    drawer->Measure(width, height);
    drawer->Draw(2, 2);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    int darkLeft = 0, darkRight = 0;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if ((*reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFF) < 128)
                ++(x < 100 ? darkLeft : darkRight);
    EXPECT_GT(darkLeft, 100);
    EXPECT_EQ(darkRight, 0);
    // The surface goes before the DC it draws on, and the old bitmap is selected back first
    // because a bitmap should not be deleted while a DC holds it.
    cairo_surface_destroy(surface);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    DeleteDC(screen);
}

}  // namespace
