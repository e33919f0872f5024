/*
 * Checks how the GDI text calls measure, wrap, shorten and draw, and which font families the
 * Windows face names lead to. The fixture selects an Arial font into a memory context over a
 * 32-bit bitmap of 200 by 60, so that drawing tests can read back the pixels. Expectations often
 * relate one measurement to another, because exact widths depend on the installed fonts. Fonts are
 * taken out of their context before they are deleted. The last test draws on a 1-bit bitmap
 * instead.
 */
#include "gdi_test_support.h"

#include "platform/win/font.h"
#include "platform/win/font_resolver.h"
#include "platform/win/font_system.h"
#include "platform/win/text_draw.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

using gdi_test::Dib;
using gdi_test::MakeDib;
using gdi_test::MemoryDc;

// Leaves the remaining fields zero. The copy stops at LF_FACESIZE - 1 characters, so the zeroed
// last element still ends a long name. The caller deletes the font.
HFONT MakeFont(const wchar_t* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    std::wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

class TextDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = MakeFont(L"Arial", -16);
        // The context's own font is kept so that TearDown can select it again; a font should not
        // be deleted while it is still selected.
        previous = SelectObject(dc, font);
    }
    void TearDown() override {
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    // Measures without drawing. The rectangle starts at the origin, so right and bottom are the
    // text's width and height. The default width of 0 will do unless the format wraps or shortens.
    RECT Measure(const std::wstring& text, UINT format, LONG width = 0) {
        RECT rect{0, 0, width, 0};
        DrawTextW(dc, text.c_str(), -1, &rect, format | DT_CALCRECT);
        return rect;
    }
    TEXTMETRICW Metrics() {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        return metrics;
    }

    Dib dib = MakeDib(200, 60, 32, true);
    // Has to follow dib: it is built from the bitmap, and members are destroyed in reverse order,
    // so the context goes first.
    MemoryDc dc{dib.bitmap};
    HFONT font = nullptr;
    HGDIOBJ previous = nullptr;
};

TEST_F(TextDrawTest, MetricsFollowTheCharacterHeight) {
    const TEXTMETRICW metrics = Metrics();
    // The fixture's height of -16 sets the character height without internal leading. The cell is
    // therefore at least 16 high, and the upper bound leaves room for the leading of the font in
    // use.
    EXPECT_GE(metrics.tmHeight, 16);
    EXPECT_LE(metrics.tmHeight, 21);
    EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
    EXPECT_GT(metrics.tmAveCharWidth, 3);
    // A positive height asks for the whole cell.
    HFONT cell = MakeFont(L"Arial", 20);
    SelectObject(dc, cell);
    EXPECT_NEAR(Metrics().tmHeight, 20, 1);
    SelectObject(dc, font);
    DeleteObject(cell);
}

TEST_F(TextDrawTest, MeasuringRelations) {
    const RECT one = Measure(L"Hello", DT_NOPREFIX);
    const RECT two = Measure(L"Hello\r\nHello", DT_NOPREFIX);
    const RECT twoLf = Measure(L"Hello\nHello", DT_NOPREFIX);
    EXPECT_EQ(one.bottom, Metrics().tmHeight);
    // CR LF counts as one break, like a lone LF; counted separately, the two characters would give
    // three lines.
    EXPECT_EQ(two.bottom, 2 * one.bottom);
    EXPECT_EQ(twoLf.bottom, 2 * one.bottom);
    EXPECT_EQ(two.right, one.right);
    EXPECT_GT(Measure(L"Hello, world", DT_NOPREFIX).right, one.right);
    EXPECT_EQ(Measure(L"Hello\r\n", DT_NOPREFIX).bottom, one.bottom);  // a final break adds no line
    EXPECT_EQ(Measure(L"Hello\r\nHello", DT_SINGLELINE).bottom, one.bottom);
    EXPECT_EQ(Measure(L"", DT_NOPREFIX).bottom, 0);
    // The length is passed explicitly here, while Measure passes -1 for a terminated string; both
    // ways have to agree.
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, L"Hello", 5, &extent));
    EXPECT_EQ(extent.cx, one.right);
    EXPECT_EQ(extent.cy, one.bottom);
}

TEST_F(TextDrawTest, WordBreakWrapsAtTheWidth) {
    const std::wstring text = L"one two three four five six";
    const RECT unwrapped = Measure(text, DT_NOPREFIX);
    // Half of the full width forces at least two lines whatever the font, and each single word
    // still fits into it.
    const LONG width = unwrapped.right / 2;
    const RECT wrapped = Measure(text, DT_NOPREFIX | DT_WORDBREAK, width);
    EXPECT_GE(wrapped.bottom, 2 * Metrics().tmHeight);
    EXPECT_LE(wrapped.right, width);
    EXPECT_EQ(wrapped.bottom % Metrics().tmHeight, 0);
    // A word wider than the rectangle stands alone and widens it.
    const RECT word = Measure(L"extraordinarily", DT_NOPREFIX);
    // The long word cannot share its line, so a, the word and b take three lines, and the width
    // grows to that of the long word.
    const RECT narrow = Measure(L"a extraordinarily b", DT_NOPREFIX | DT_WORDBREAK, word.right / 3);
    EXPECT_EQ(narrow.right, word.right);
    EXPECT_EQ(narrow.bottom, 3 * Metrics().tmHeight);
}

TEST_F(TextDrawTest, LongTextWrapsIntoLinesOfTheWidth) {
    std::wstring text;
    for (int i = 0; i < 2000; ++i) text += L"word" + std::to_wstring(i % 97) + L" ";
    const RECT wrapped = Measure(text, DT_NOPREFIX | DT_WORDBREAK, 150);
    EXPECT_LE(wrapped.right, 150);
    const LONG lines = wrapped.bottom / Metrics().tmHeight;
    // 2000 words on more than 100 lines means fewer than 20 words a line on average. Fewer than
    // 2000 lines means that some line holds more than one word.
    EXPECT_GT(lines, 2000 / 20);
    EXPECT_LT(lines, 2000);
}

TEST_F(TextDrawTest, EllipsisShortensToTheWidth) {
    const std::wstring text = L"A rather long caption for a small box";
    const RECT full = Measure(text, DT_SINGLELINE | DT_NOPREFIX);
    const LONG width = full.right / 2;
    for (UINT flag : {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS}) {
        const RECT cut = Measure(text, DT_SINGLELINE | DT_NOPREFIX | flag, width);
        EXPECT_LE(cut.right, width) << flag;
        // The lower bound catches a cut that leaves little more than the dots.
        EXPECT_GT(cut.right, width / 2) << flag;
    }
    // Text that fits is left alone.
    EXPECT_EQ(Measure(L"Fits", DT_SINGLELINE | DT_END_ELLIPSIS, full.right).right, Measure(L"Fits", DT_SINGLELINE).right);
}

TEST_F(TextDrawTest, PrefixesAndTabs) {
    // A single ampersand marks the next character and takes no width, and a doubled one shows as
    // one. With DT_NOPREFIX it is measured like any other character.
    EXPECT_EQ(Measure(L"&Save", 0).right, Measure(L"Save", DT_NOPREFIX).right);
    EXPECT_EQ(Measure(L"a&&b", 0).right, Measure(L"a&b", DT_NOPREFIX).right);
    EXPECT_GT(Measure(L"&Save", DT_NOPREFIX).right, Measure(L"Save", DT_NOPREFIX).right);
    // A tab stop is eight average widths. The letter a is narrower than that, so b starts at the
    // first stop and the total is one stop plus b.
    const LONG tab = 8 * Metrics().tmAveCharWidth;
    EXPECT_EQ(Measure(L"a\tb", DT_EXPANDTABS | DT_NOPREFIX).right, tab + Measure(L"b", DT_NOPREFIX).right);
}

// The alpha of a transparent bitmap stays outside the glyphs; an opaque
// background is filled at full alpha.
TEST_F(TextDrawTest, GlyphsOnTransparentPixelsKeepTheAlphaAround) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT rect{0, 0, 200, 30};
    ASSERT_GT(DrawTextW(dc, L"Hello", -1, &rect, DT_NOPREFIX), 0);
    // Smoothed edge pixels have an alpha in between and count in neither total.
    int opaque = 0, transparent = 0;
    for (LONG y = 0; y < 30; ++y)
        for (LONG x = 0; x < 200; ++x) {
            // The value is laid out as 0xAARRGGBB, so a shift by 24 leaves the alpha and a shift
            // by 16 brings red to the bottom.
            const std::uint32_t value = dib.Value(x, y);
            const std::uint32_t alpha = value >> 24;
            if (alpha == 255) ++opaque;
            if (alpha == 0) ++transparent;
            // Premultiplied: no colour beyond the alpha.
            EXPECT_LE((value >> 16) & 0xFF, alpha);
        }
    EXPECT_GT(opaque, 10);
    EXPECT_GT(transparent, 200 * 30 / 2);
    EXPECT_EQ(dib.Value(199, 29), 0u);

    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 255));
    // Uses rows 30 to 59, which the first text was kept out of, so pixels not painted now are
    // still zero.
    RECT second{0, 30, 200, 60};
    DrawTextW(dc, L"Hello", -1, &second, DT_NOPREFIX);
    EXPECT_EQ(dib.Value(0, 30) >> 24, 255u);
    EXPECT_EQ(dib.Value(199, 59), 0u);  // beyond the text's own box
}

TEST_F(TextDrawTest, AlignmentAndVerticalCentre) {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 0, 0));
    RECT rect{0, 0, 200, 60};
    const int bottom = DrawTextW(dc, L"x", -1, &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const LONG lineHeight = Metrics().tmHeight;
    // The return value is the distance from the top of the rectangle to the bottom of the text. A
    // line height of 18 gives (60 - 18) / 2 + 18 = 39.
    EXPECT_EQ(bottom, (60 - lineHeight) / 2 + lineHeight);
    // Row 30 runs through the centred line. The right edge has the background colour, while the
    // left edge and the top row stay untouched. Red is the low byte of a COLORREF but the third
    // byte of a bitmap value, hence 0xFFFF0000.
    EXPECT_EQ(dib.Value(199, 30), 0xFFFF0000u);
    EXPECT_EQ(dib.Value(0, 30), 0u);
    EXPECT_EQ(dib.Value(199, 0), 0u);
}

TEST_F(TextDrawTest, ExtTextOutFillsTheOpaqueRectangle) {
    SetBkColor(dc, RGB(0, 255, 0));
    const RECT all{0, 0, 200, 60};
    // With no characters to draw, the call just fills the rectangle with the background colour, at
    // full alpha.
    ASSERT_TRUE(ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, L"", 0, nullptr));
    EXPECT_EQ(dib.Value(100, 59), 0xFF00FF00u);
    SetTextColor(dc, RGB(0, 0, 0));
    const RECT clip{0, 0, 5, 60};
    // Here the rectangle is a limit and not an area to fill, so just columns 0 to 4 may change.
    ASSERT_TRUE(ExtTextOutW(dc, 0, 0, ETO_CLIPPED, &clip, L"WWWW", 4, nullptr));
    EXPECT_EQ(dib.Value(40, 10), 0xFF00FF00u);  // clipped away
    ASSERT_TRUE(TextOutW(dc, 50, 0, L"W", 1));
}

TEST_F(TextDrawTest, StaleDcAndBadArguments) {
    // Creating and deleting a context gives a handle value that was valid once, unlike an invented
    // one.
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    RECT rect{0, 0, 10, 10};
    // Cleared so that the error read below has to come from the failed call.
    SetLastError(0);
    EXPECT_EQ(DrawTextW(gone, L"x", -1, &rect, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DrawTextW(dc, L"x", -1, nullptr, 0), 0);
    EXPECT_FALSE(GetTextMetricsW(gone, nullptr));
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

TEST(FontMappingTest, StoredFaceNamesMapToInstalledFamilies) {
    ASSERT_TRUE(platform::FontSystem::Instance().LoadedConfiguration().has_value());
    HDC dc = CreateCompatibleDC(nullptr);
    // Every face name the program stores gives a usable font of its own size.
    for (const wchar_t* face : {L"Arial", L"Georgia", L"Comic Sans MS", L"Segoe UI", L"MS Shell Dlg", L"Courier New",
                                L"Tahoma", L"Verdana", L"Times New Roman", L"MS Shell Dlg 2"}) {
        HFONT font = MakeFont(face, -20);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW metrics{};
        ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
        EXPECT_GE(metrics.tmHeight, 20) << face;
        EXPECT_LE(metrics.tmHeight, 30) << face;
        SelectObject(dc, old);
        DeleteObject(font);
    }
    // Courier New maps to a monospaced family.
    HFONT mono = MakeFont(L"Courier New", -20);
    SelectObject(dc, mono);
    SIZE narrow{}, wide{};
    GetTextExtentPoint32W(dc, L"iiii", 4, &narrow);
    GetTextExtentPoint32W(dc, L"WWWW", 4, &wide);
    // In a proportional font the four narrow letters would measure less than the four wide ones.
    EXPECT_EQ(narrow.cx, wide.cx);
    // The stock font displaces mono so that it can be deleted; stock objects need no deletion.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(mono);
    DeleteDC(dc);
}

}  // namespace

namespace {

// Returns the family Pango really loads for a face, which may differ from the one asked for, or an
// empty string if nothing loads. The lock is held to the end because the font system is a shared
// instance. The family name belongs to the description, so it is copied before the description is
// freed.
std::string FamilyFor(const wchar_t* face) {
    LOGFONTW font{};
    font.lfHeight = -16;
    std::wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    auto lock = platform::FontSystem::Instance().Lock();
    auto resolved = platform::ResolveFont(font);
    PangoFont* loaded = pango_context_load_font(platform::FontSystem::Instance().Context(true), resolved->Description());
    if (!loaded) return {};
    PangoFontDescription* description = pango_font_describe(loaded);
    std::string family = pango_font_description_get_family(description);
    pango_font_description_free(description);
    g_object_unref(loaded);
    return family;
}

TEST(FontMappingTest, WindowsFacesResolveToTheirMetricCompatibleFamilies) {
    const struct {
        const wchar_t* face;
        const char* mapped;
        const char* own;
    } cases[] = {
        {L"Arial", "Liberation Sans", "Arial"},
        {L"Times New Roman", "Liberation Serif", "Times New Roman"},
        {L"Courier New", "Liberation Mono", "Courier New"},
        {L"Comic Sans MS", "Comic Neue", "Comic Sans MS"},
    };
    for (const auto& c : cases) {
        const std::string family = FamilyFor(c.face);
        // Which of the two is found depends on the fonts installed, so either the substitute or
        // the original passes.
        EXPECT_TRUE(family == c.mapped || family == c.own) << family;
    }
}

}  // namespace

namespace {

// A monochrome cursor glyph: text and a geometric pen on a 1-bit bitmap
// give only black and white pixels.
TEST(MonochromeDrawingTest, TextAndLinesOnAOneBitBitmapStayBlackAndWhite) {
    HBITMAP glyph = CreateBitmap(64, 64, 1, 1, nullptr);
    MemoryDc dc(glyph);
    const RECT all{0, 0, 64, 64};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    LOGFONTW font{};
    font.lfHeight = -11;
    font.lfQuality = NONANTIALIASED_QUALITY;
    std::wcscpy(font.lfFaceName, L"Courier New");
    HFONT handle = CreateFontIndirectW(&font);
    // Saved before the font and pen are selected, so that RestoreDC takes both out of the context
    // and they can be deleted.
    const int saved = SaveDC(dc);
    SelectObject(dc, handle);
    // A geometric pen takes its colour from a brush description; colour 0 is black.
    const LOGBRUSH black{BS_SOLID, 0, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 2, &black, 0, nullptr);
    SelectObject(dc, pen);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    RECT text{20, 20, 64, 64};
    DrawTextW(dc, L"123", -1, &text, DT_LEFT | DT_NOPREFIX);
    MoveToEx(dc, 0, 10, nullptr);
    // A width of 2 centred on y = 10 covers rows 9 and 10, and flat ends keep it to columns 0 to
    // 15. Row 9 is therefore black below and row 12 white.
    LineTo(dc, 16, 10);
    RestoreDC(dc, saved);
    DeleteObject(pen);
    DeleteObject(handle);
    int black_pixels = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            ASSERT_TRUE(pixel == RGB(0, 0, 0) || pixel == RGB(255, 255, 255)) << x << "," << y;
            if (pixel == 0) ++black_pixels;
        }
    EXPECT_EQ(GetPixel(dc, 5, 9), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 12), RGB(255, 255, 255));
    // The line accounts for 16 * 2 = 32 black pixels, so more than 10 have to come from the
    // digits.
    EXPECT_GT(black_pixels, 32 + 10);
}

}  // namespace
