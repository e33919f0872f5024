// Screen capture on a real X server with two monitors: the overlay over
// both, an area dragged across them and a window picked with the mouse.

#include "desktop_backend_test.h"

#include "capture/capture_screenshot.h"

#include <cairo.h>

#include <fstream>
#include <thread>

namespace desktop {
namespace {

std::string ForeignWindowTool() { return std::string(PICTRIX_DESKTOP_TOOLS_DIR) + "/pictrix_test_foreign_window"; }

struct Picture {
    cairo_surface_t* surface = nullptr;
    ~Picture() {
        if (surface) cairo_surface_destroy(surface);
    }
    int Width() const { return cairo_image_surface_get_width(surface); }
    int Height() const { return cairo_image_surface_get_height(surface); }
    std::uint32_t At(int x, int y) const {
        const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
};

// Keeps the captured picture beside the screenshots and reads it back.
bool Load(const std::vector<std::uint8_t>& png, const std::string& name, Picture& picture) {
    const auto path = OutputDirectory() / ((ProfileName().empty() ? "" : ProfileName() + "_") + name + ".png");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    picture.surface = cairo_image_surface_create_from_png(path.c_str());
    return cairo_surface_status(picture.surface) == CAIRO_STATUS_SUCCESS;
}

class CaptureOnDesktopTest : public DesktopBackendTest {
protected:
    // Another program's window of one colour; waits until it shows.
    ChildProcess* ShowForeign(const std::string& title, std::uint32_t colour, int x, int y) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", colour);
        ChildProcess* client = Desktop().Spawn(
            {ForeignWindowTool(), title, hex, "400x300+" + std::to_string(x) + "+" + std::to_string(y)});
        EXPECT_NE(client, nullptr);
        EXPECT_TRUE(WaitUntil([&] { return Desktop().Pixel(x + 200, y + 150) == colour; })) << title;
        return client;
    }
    // Runs `drive` on a thread of its own once the overlay covers the screen.
    std::thread WhenOverlayShows(std::function<void()> drive) {
        return std::thread([this, drive = std::move(drive)] {
            if (WaitUntil([this] { return Desktop().OverrideRedirectShown(2560, 1024); })) {
                drive();
                return;
            }
            overlayMissing_ = true;
            Desktop().TapKey(0xff1b);  // Escape, so the capture ends anyway
        });
    }
    bool overlayMissing_ = false;
};

TEST_F(CaptureOnDesktopTest, AnAreaDraggedAcrossBothMonitorsGivesThePixelsOfTheScreen) {
    ShowForeign("Left Paper", 0x3060C0, 700, 200);
    ShowForeign("Right Paper", 0xC08030, 1400, 350);
    ASSERT_TRUE(Desktop().WaitForStillScreen());
    const auto before = Shot("before");
    Picture screen;
    screen.surface = cairo_image_surface_create_from_png(before.c_str());
    ASSERT_EQ(cairo_surface_status(screen.surface), CAIRO_STATUS_SUCCESS);

    // From the left monitor (over the strip below it that no monitor shows)
    // onto the primary one.
    std::thread driver = WhenOverlayShows([this] {
        Shot("overlay");
        Desktop().Drag(900, 300, 1600, 900);
    });
    auto result = Screenshot::CaptureScreenshot(Screenshot::kActionArea, false);
    driver.join();
    ASSERT_FALSE(overlayMissing_) << "the overlay never covered both monitors";
    ASSERT_EQ(result->status, Screenshot::kCaptureSucceeded);
    EXPECT_EQ(result->imageInfo, (Screenshot::ImageInfo{-380, 300, 900, 300, 700, 600}));
    Picture picture;
    ASSERT_TRUE(Load(result->imageBytes, TestName() + "-picture", picture));
    ASSERT_EQ(picture.Width(), 2560);
    ASSERT_EQ(picture.Height(), 1024);
    // Every pixel of the area that a monitor shows is the screen's; the
    // strip below the shorter monitor is the program's own fill.
    auto onMonitor = [](int x, int y) { return x >= 1280 || y < 768; };
    int different = 0;
    for (int y = 300; y < 900; ++y) {
        for (int x = 900; x < 1600; ++x) {
            if (onMonitor(x, y)) different += picture.At(x, y) != screen.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(different, 0) << "pixels of the dragged area differ from the screen";
    EXPECT_EQ(picture.At(1000, 850), picture.At(10, 1000)) << "the strip no monitor shows is filled alike";
    EXPECT_EQ(picture.At(1500, 450), 0xC08030u);
}

TEST_F(CaptureOnDesktopTest, AWindowPickedByHoveringAndClickingIsCaptured) {
    ShowForeign("Left Paper", 0x3060C0, 700, 200);
    ShowForeign("Right Paper", 0xC08030, 1400, 350);
    std::thread driver = WhenOverlayShows([this] {
        Desktop().MovePointer(1590, 490);
        Desktop().MovePointer(1600, 500);
        Shot("hover");
        Desktop().Click(1600, 500);
    });
    auto result = Screenshot::CaptureScreenshot(Screenshot::kActionWindow, false);
    driver.join();
    ASSERT_FALSE(overlayMissing_);
    ASSERT_EQ(result->status, Screenshot::kCaptureSucceeded);
    Picture picture;
    ASSERT_TRUE(Load(result->imageBytes, TestName() + "-picture", picture));
    // The window with its frame; its client area is the colour.
    EXPECT_GE(picture.Width(), 400);
    EXPECT_GE(picture.Height(), 300);
    EXPECT_LT(picture.Width(), 440);
    EXPECT_EQ(picture.At(picture.Width() / 2, picture.Height() / 2), 0xC08030u);
    // Placed where the window is: the click lay inside it.
    const auto& placed = result->imageInfo;
    EXPECT_LE(placed.screenLeft, 320);
    EXPECT_GT(placed.screenLeft + placed.width, 320);
    EXPECT_LE(placed.screenTop, 500);
    EXPECT_GT(placed.screenTop + placed.height, 500);
}

}  // namespace
}  // namespace desktop
