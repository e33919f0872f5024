/*
 * Tests the static controls of the dialogs: labels with a bold run and a picture, aligned images,
 * coloured text and the two-part brand label. Most tests create a parent through the fixture, put
 * controls on it and compare measured rectangles or positions. The parent supplies the font and
 * the white background, so it must exist before the controls are created. The last test paints the
 * controls together at two densities and keeps the pictures as files.
 */
#include "app/dialogs/colored_static.h"
#include "app/dialogs/korvel_style_static.h"
#include "app/dialogs/position_image.h"
#include "app/dialogs/position_static.h"
#include "app/images/image_resource.h"
#include "platform/win/gdi.h"
#include "platform/win/mul_div.h"
#include "platform/win/window.h"
#include "res/resource_ids.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class StaticControlsTest : public headless::HeadlessTest {
protected:
    // Replaces the backend's monitors with a single primary one. Call it before MakeParent, so
    // that the window is created on the new monitor.
    void UseDensity(int dpi) {
        platform::MonitorDescription monitor;
        monitor.rect = RECT{0, 0, 1600, 1000};
        monitor.work = monitor.rect;
        monitor.dpi = static_cast<UINT>(dpi);
        monitor.primary = true;
        backend_->SetMonitors({monitor});
    }

    // A white top-level parent with a dialog font of 9 points at dpi.
    HWND MakeParent(int dpi, SIZE size) {
        LOGFONTW description{};
        // A negative height asks for the character height without the line's inner spacing: 9 * 96
        // / 72 = 12 pixels at 96 dpi and 24 at 192.
        description.lfHeight = -MulDiv(9, dpi, 72);
        std::wcscpy(description.lfFaceName, L"Segoe UI");
        font_ = CreateFontIndirectW(&description);
        white_ = CreateSolidBrush(RGB(255, 255, 255));
        Handle([this](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            // parent_ is set only when MakeWindow returns, so messages sent during creation pass
            // through to the default handling.
            if (window != parent_) return std::nullopt;
            if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(font_);
            if (message != WM_ERASEBKGND) return std::nullopt;
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, white_);
            // A non-zero answer tells the system that the background is done, so it isn't erased
            // again.
            return 1;
        });
        parent_ = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, RECT{10, 10, 10 + size.cx, 10 + size.cy});
        return parent_;
    }

    void TearDown() override {
        // The handler uses the font and the brush, so it is removed before they are deleted. The
        // window goes before them too.
        Handle(nullptr);
        if (parent_) DestroyWindow(parent_);
        if (font_) DeleteObject(font_);
        if (white_) DeleteObject(white_);
        HeadlessTest::TearDown();
    }

    // What the parent shows, kept as test-output/static_controls/<name>.
    void Keep(const char* name) {
        // Runs the outstanding paints first; without them the picture could show the window before
        // its controls were drawn.
        UpdateWindow(parent_);
        Pump();
        cairo_surface_t* pixels = backend_->PresentedPixels(NativeOf(parent_));
        ASSERT_NE(pixels, nullptr);
        const auto folder = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "static_controls";
        std::filesystem::create_directories(folder);
        cairo_surface_write_to_png(pixels, (folder / name).c_str());
        cairo_surface_destroy(pixels);
    }

    HWND parent_ = nullptr;
    HFONT font_ = nullptr;
    HBRUSH white_ = nullptr;
};

TEST(PositionStaticMarkupTest, BoldTagsSplitTheTextIntoThreeRunsOnOneLine) {
    struct Case {
        const wchar_t* text;
        const wchar_t *before, *bold, *after;
        UINT lineMode;
    };
    // Only an opening tag followed by a closing one counts as markup. In the other cases the tags
    // stay in the text as typed, everything is in the first run and the text may wrap.
    const Case cases[] = {
        {L"Save <bold>shot.png</bold> now?", L"Save ", L"shot.png", L" now?", DT_SINGLELINE},
        {L"<bold>All bold</bold>", L"", L"All bold", L"", DT_SINGLELINE},
        {L"No tags at all", L"No tags at all", L"", L"", DT_WORDBREAK},
        {L"Open <bold>but never closed", L"Open <bold>but never closed", L"", L"", DT_WORDBREAK},
        {L"Closed</bold> before <bold>open", L"Closed</bold> before <bold>open", L"", L"", DT_WORDBREAK},
        {L"", L"", L"", L"", DT_WORDBREAK},
    };
    for (const Case& c : cases) {
        CPositionStatic label(ScreenDpi(96, 96));
        // Sets other markup first, so that each case also proves that old runs are cleared: the
        // empty text must not leave "stale" behind.
        label.SetMarkupText(L"<bold>stale</bold>");
        label.SetMarkupText(c.text);
        EXPECT_EQ(label.Before(), c.before) << c.text;
        EXPECT_EQ(label.Bold(), c.bold) << c.text;
        EXPECT_EQ(label.After(), c.after) << c.text;
        EXPECT_EQ(label.LineMode(), c.lineMode) << c.text;
    }
}

TEST_F(StaticControlsTest, RunsFollowEachOtherAndTheImageComesFirst) {
    MakeParent(96, SIZE{500, 100});
    CPositionStatic label(ScreenDpi(96, 96));
    ASSERT_TRUE(label.Create(parent_, RECT{0, 0, 400, 40}));
    label.SetMarkupText(L"Keep <bold>this</bold> picture");
    // The height of 1024 is only room to measure in; MeasureText shrinks the rectangle to the
    // text.
    RECT runs{0, 0, 400, 1024};
    label.MeasureText(runs);
    CPositionStatic plain(ScreenDpi(96, 96));
    ASSERT_TRUE(plain.Create(parent_, RECT{0, 50, 400, 90}));
    plain.SetMarkupText(L"Keep this picture");
    RECT one{0, 0, 400, 1024};
    plain.MeasureText(one);
    EXPECT_EQ(runs.left, 0);
    // The bold word is wider than the same word in the normal font.
    EXPECT_GT(runs.right, one.right);
    // The upper bound catches a gap between the runs or a run counted twice, either of which would
    // add more than bold strokes do.
    EXPECT_LT(runs.right, one.right + 20);
    EXPECT_EQ(runs.bottom - runs.top, one.bottom - one.top);

    auto image = LoadImageResource(IDB_TASK_DIALOG_SAVE);
    ASSERT_TRUE(image);
    label.SetImage(image, {0, 0, 32, 32});
    label.SetShowImage(true);
    RECT withImage{0, 0, 400, 1024};
    label.MeasureText(withImage);
    // The text moves right by the picture's 32 pixels and 16 more, while its width stays the same.
    EXPECT_EQ(withImage.left, 48);
    EXPECT_EQ(withImage.right - withImage.left, runs.right - runs.left);
    // No first run: the picture is left out and the text starts at the left edge.
    label.SetMarkupText(L"<bold>Bold only</bold>");
    RECT boldOnly{0, 0, 400, 1024};
    label.MeasureText(boldOnly);
    EXPECT_EQ(boldOnly.left, 0);
}

TEST_F(StaticControlsTest, LongTextsWrapWithinTheirWidth) {
    MakeParent(96, SIZE{300, 200});
    CPositionStatic label(ScreenDpi(96, 96));
    ASSERT_TRUE(label.Create(parent_, RECT{0, 0, 200, 100}));
    label.SetMarkupText(L"A rather long sentence that can't fit on one line of two hundred pixels");
    RECT rect{0, 0, 200, 1024};
    label.MeasureText(rect);
    EXPECT_LE(rect.right, 200);
    // One line of the 12-pixel font is well under 30 pixels high, so a greater height means that
    // the text wrapped.
    EXPECT_GT(rect.bottom, 30);
}

TEST_F(StaticControlsTest, TheFontGrowsByTheScaledIncrease) {
    MakeParent(96, SIZE{300, 100});
    // Both labels have the same density, parent font and text, so the difference in height comes
    // from the increase alone.
    CPositionStatic normal(ScreenDpi(144, 144));
    CPositionStatic larger(ScreenDpi(144, 144));
    ASSERT_TRUE(normal.Create(parent_, RECT{0, 0, 300, 40}));
    ASSERT_TRUE(larger.Create(parent_, RECT{0, 50, 300, 90}));
    normal.SetMarkupText(L"Text");
    larger.SetMarkupText(L"Text");
    larger.SetFontSizeIncrease(8);  // 10 pixels at 144 dpi
    RECT a{0, 0, 300, 1024}, b{0, 0, 300, 1024};
    normal.MeasureText(a);
    larger.MeasureText(b);
    // A line's height needn't grow by exactly the same number of pixels as the font, so the bound
    // lies a little below 10.
    EXPECT_GE(b.bottom - a.bottom, 8);
}

TEST_F(StaticControlsTest, PicturesArePlacedByTheirAlignment) {
    PositionImage image;
    image.SetImage(LoadImageResource(IDB_ZOOM_IN));  // 16 x 16
    struct Case {
        UINT alignment;
        POINT expected;
    };
    // The picture leaves 50 - 16 = 34 pixels across and 30 - 16 = 14 down; centring takes half, 17
    // and 7. The last case sets right and centre together, and right wins.
    const Case cases[] = {
        {0, {0, 0}},
        {PositionImage::kCentreHorizontally | PositionImage::kCentreVertically, {17, 7}},
        {PositionImage::kAlignRight | PositionImage::kAlignBottom, {34, 14}},
        {PositionImage::kAlignRight | PositionImage::kCentreHorizontally, {34, 0}},
    };
    for (const Case& c : cases) {
        image.SetAlignment(c.alignment);
        const POINT at = image.ImagePosition(RECT{0, 0, 50, 30});
        EXPECT_EQ(at.x, c.expected.x) << c.alignment;
        EXPECT_EQ(at.y, c.expected.y) << c.alignment;
    }
}

TEST_F(StaticControlsTest, AColouredStaticAnswersItsColourOnNoBrush) {
    HWND window = MakeWindow(WS_POPUP);
    CColoredStatic label;
    label.SetColor(RGB(200, 10, 10));
    ASSERT_TRUE(label.SubclassWindow(window));
    HDC dc = GetDC(window);
    // This is the reflected form of the colour message, which a parent sends back to the control,
    // so the test sends it straight to the subclassed window.
    const LRESULT brush = SendMessageW(window, OCM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0);
    // The hollow brush paints nothing and the transparent mode leaves the space behind the letters
    // alone, so the parent's background shows through.
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(GetTextColor(dc), RGB(200, 10, 10));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    ReleaseDC(window, dc);
    // The window outlives the label, so its own procedure is put back before the label object
    // goes.
    label.UnsubclassWindow();
}


TEST_F(StaticControlsTest, TheFamilyIsRenderedAtTwoDensities) {
    for (int dpi : {96, 192}) {
        UseDensity(dpi);
        // 1 at 96 dpi and 2 at 192, so the layout keeps its proportions and the second picture is
        // twice as large each way.
        const int s = dpi / 96;
        MakeParent(dpi, SIZE{420 * s, 150 * s});
        ScreenDpi density(dpi, dpi);
        CPositionStatic title(density), content(density);
        ASSERT_TRUE(title.Create(parent_, RECT{10 * s, 10 * s, 410 * s, 40 * s}));
        ASSERT_TRUE(content.Create(parent_, RECT{10 * s, 45 * s, 410 * s, 90 * s}));
        title.SetTextColor(RGB(0x1E, 0x39, 0x87));
        title.SetImage(LoadImageResource(IDB_TASK_DIALOG_SAVE), {0, 0, 32, 32});
        title.SetShowImage(true);
        title.SetMarkupText(L"Keep <bold>shot.png</bold>?");
        content.SetMarkupText(L"The screenshot was not saved. A long line wraps inside the label's width.");
        PositionImage picture;
        ASSERT_TRUE(picture.Create(parent_, RECT{10 * s, 95 * s, 60 * s, 140 * s}));
        // The image is chosen to suit the density, with the 2X resource for 192 dpi.
        picture.SetImage(LoadImageResource(dpi == 96 ? IDB_ZOOM_IN : IDB_ZOOM_IN_2X));
        picture.SetAlignment(PositionImage::kCentreHorizontally | PositionImage::kCentreVertically);
        CKorvelStyleStatic brand;
        ASSERT_TRUE(brand.Create(parent_, RECT{70 * s, 100 * s, 410 * s, 140 * s}));
        brand.SetTexts(L"Korvel", L" Pictrix");
        brand.SetFontSizeIncrease(6 * s);
        const std::string file = "static_controls_" + std::to_string(dpi) + ".png";
        Keep(file.c_str());
        // Has to follow Keep, which runs the paints that draw the text.
        EXPECT_GT(brand.LastTextRect().right, brand.LastTextRect().left);
        // Text was drawn: dark pixels across the content label's line.
        HDC dc = GetDC(parent_);
        int dark = 0;
        // Walks along one row, 7 * s pixels below the top of the content label, and counts pixels
        // with little red. On the white background those belong to letters, and more than 10 rule
        // out a few stray dots.
        for (int x = 10 * s; x < 300 * s; x += 1) dark += GetRValue(GetPixel(dc, x, 52 * s)) < 128;
        ReleaseDC(parent_, dc);
        EXPECT_GT(dark, 10) << dpi;
        DestroyWindow(parent_);
        // Cleared so that TearDown doesn't free anything twice and the handler ignores messages
        // until the next parent is complete. The child windows went with the parent, while their
        // control objects still exist.
        parent_ = nullptr;
        DeleteObject(font_);
        font_ = nullptr;
        DeleteObject(white_);
        white_ = nullptr;
    }
}

}  // namespace
