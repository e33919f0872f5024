#include "app/frame/print_layout.h"

#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_device_caps.h"
#include "platform/win/gdi_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Sheets at 600 dpi with a quarter-inch unprintable border.
PrintPageMetrics Sheet(int width, int height, int offset = 150) {
    return PrintPageMetrics{width, height, offset, offset, width - 2 * offset, height - 2 * offset};
}
const PrintPageMetrics kLetter = Sheet(5100, 6600);
const PrintPageMetrics kA3Landscape = Sheet(9921, 7016);
constexpr RECT kInch{600, 600, 600, 600};

class NoTarget final : public platform::PrintTarget {
public:
    cairo_surface_t* BeginDocument(std::wstring_view, std::wstring_view, double, double) override { return nullptr; }
    bool EndDocument(cairo_surface_t*, bool) override { return true; }
};

struct PrinterDC {
    explicit PrinterDC(int dpi) {
        platform::DeviceCaps caps;
        caps.logPixelsX = caps.logPixelsY = dpi;
        caps.physicalWidth = dpi * 17 / 2;
        caps.physicalHeight = dpi * 11;
        caps.horzRes = caps.physicalWidth;
        caps.vertRes = caps.physicalHeight;
        dc = platform::CreatePrinterDC(caps, std::make_shared<NoTarget>());
    }
    ~PrinterDC() { DeleteDC(dc); }
    HDC dc;
};

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

TEST(PrintLayoutTest, APictureThatFitsKeepsItsSizeAndIsCentredOnTheSheet) {
    // 1000 x 500 screen pixels at 96 dpi are 6250 x 3125 printer pixels at 600 dpi.
    for (const int offset : {0, 150, 300}) {
        const PrintPageMetrics page = Sheet(9921, 7016, offset);
        const auto placed = PlacePictureOnPage(page, kInch, SIZE{6250, 3125});
        ASSERT_TRUE(placed) << offset;
        EXPECT_EQ(Width(*placed), 6250);
        EXPECT_EQ(Height(*placed), 3125);
        // Equal margins put the picture in the middle of the paper, whatever the unprintable border.
        EXPECT_NEAR(placed->left + offset + Width(*placed) / 2.0, page.physicalWidth / 2.0, 1) << offset;
        EXPECT_NEAR(placed->top + offset + Height(*placed) / 2.0, page.physicalHeight / 2.0, 1) << offset;
    }
}

TEST(PrintLayoutTest, ALargePictureShrinksWithItsAspectToTouchOnePairOfSides) {
    struct Case {
        SIZE picture;
        bool touchesSides;  // else top and bottom
    };
    const std::vector<Case> cases = {{{8000, 2000}, true}, {{2000, 9000}, false}, {{40000, 40000}, true}};
    for (const Case& c : cases) {
        const auto placed = PlacePictureOnPage(kLetter, kInch, c.picture);
        ASSERT_TRUE(placed);
        // Inside the margins: an inch from each edge of the paper.
        EXPECT_GE(placed->left, 600 - 150);
        EXPECT_GE(placed->top, 600 - 150);
        EXPECT_LE(placed->right, 5100 - 600 - 150);
        EXPECT_LE(placed->bottom, 6600 - 600 - 150);
        if (c.touchesSides) {
            EXPECT_EQ(Width(*placed), 3900);
        } else {
            EXPECT_EQ(Height(*placed), 5400);
        }
        EXPECT_NEAR(double(Width(*placed)) / Height(*placed), double(c.picture.cx) / c.picture.cy, 0.01);
    }
}

TEST(PrintLayoutTest, MarginsBeyondThePrintableAreaAreClippedToIt) {
    struct Case {
        RECT margins;
        RECT area;  // where a picture too large for any area lands, in device pixels
    };
    const std::vector<Case> cases = {
        {{0, 0, 0, 0}, {0, 0, 4800, 6300}},                  // inside the unprintable border
        {{6000, 600, 6000, 600}, {0, 0, 4800, 6300}},         // nothing left between them: the printable area
        {{600, 7000, 600, 0}, {0, 0, 4800, 6300}},
        {{3000, 600, 600, 600}, {2850, 450, 4350, 5850}},
    };
    for (const Case& c : cases) {
        const auto placed = PlacePictureOnPage(kLetter, c.margins, SIZE{100000, 100000});
        ASSERT_TRUE(placed);
        // The square picture spans the narrower side of the area and is centred along the other.
        EXPECT_EQ(Width(*placed), std::min(Width(c.area), Height(c.area)));
        EXPECT_NEAR(placed->left + Width(*placed) / 2.0, (c.area.left + c.area.right) / 2.0, 1);
        EXPECT_NEAR(placed->top + Height(*placed) / 2.0, (c.area.top + c.area.bottom) / 2.0, 1);
    }
}

TEST(PrintLayoutTest, NothingIsPlacedForAnEmptyPictureOrPage) {
    EXPECT_FALSE(PlacePictureOnPage(kLetter, kInch, SIZE{0, 10}));
    EXPECT_FALSE(PlacePictureOnPage(kLetter, kInch, SIZE{10, -1}));
    EXPECT_FALSE(PlacePictureOnPage(PrintPageMetrics{}, kInch, SIZE{10, 10}));
    // A sliver keeps at least one pixel.
    const auto sliver = PlacePictureOnPage(kA3Landscape, kInch, SIZE{30000, 1});
    ASSERT_TRUE(sliver);
    EXPECT_EQ(Height(*sliver), 1);
}

TEST(PrintLayoutTest, MetricAndImperialMarginsMapToPrinterPixels) {
    PrinterDC printer(600);
    ASSERT_NE(printer.dc, nullptr);
    struct Case {
        RECT margins;
        bool metric;
        RECT expected;
    };
    const std::vector<Case> cases = {
        {{1000, 1000, 1000, 1000}, false, {600, 600, 600, 600}},  // an inch
        {{2540, 2540, 2540, 2540}, true, {600, 600, 600, 600}},   // 25.4 mm
        {{500, 0, 250, 2000}, false, {300, 0, 150, 1200}},
        {{1000, 0, 5000, 100}, true, {236, 0, 1181, 24}},
    };
    for (const Case& c : cases) {
        const RECT device = MarginsToDeviceUnits(printer.dc, c.margins, c.metric);
        EXPECT_NEAR(device.left, c.expected.left, 1) << c.metric;
        EXPECT_NEAR(device.top, c.expected.top, 1) << c.metric;
        EXPECT_NEAR(device.right, c.expected.right, 1) << c.metric;
        EXPECT_NEAR(device.bottom, c.expected.bottom, 1) << c.metric;
        EXPECT_EQ(GetMapMode(printer.dc), MM_TEXT);
    }
}

TEST(PrintLayoutTest, SizesScaleByTheDensitiesOfBothDCs) {
    PrinterDC printer(600);
    PrinterDC draft(150);
    HDC screen = CreateCompatibleDC(nullptr);  // 96 dpi
    EXPECT_EQ(ScaleSizeBetweenDCs(SIZE{1000, 500}, screen, printer.dc).cx, 6250);
    EXPECT_EQ(ScaleSizeBetweenDCs(SIZE{1000, 500}, screen, printer.dc).cy, 3125);
    EXPECT_EQ(ScaleSizeBetweenDCs(SIZE{1000, 500}, printer.dc, draft.dc).cx, 250);
    // Without a DC the density counts as 96.
    EXPECT_EQ(ScaleSizeBetweenDCs(SIZE{96, 96}, nullptr, printer.dc).cx, 600);
    // A result beyond an int is no size.
    EXPECT_EQ(ScaleSizeBetweenDCs(SIZE{2000000000, 1}, screen, printer.dc).cx, 0);
    DeleteDC(screen);
}

}  // namespace
