// The overlay's presented picture, pixel by pixel, against a model of
// what it has always shown: the frozen screen (or nothing) under a faint
// base value everywhere, with the shade value over the selection or the
// hovered window's visible pieces. Both values are premultiplied ARGB put
// "over" the frozen pixel, rounded as the layer's AlphaBlend rounds.

#include "capture/screen_grabber.h"
#include "capture/selection_overlay.h"
#include "capture/window_enumeration.h"
#include "overlay_script.h"
#include "platform/win/cursor.h"
#include "platform/win/window.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Screenshot::ScreenshotDialog;
using platform::MouseButton;
using Step = std::function<void(HWND)>;

// Premultiplied, so no colour channel exceeds its alpha: 0x4E (78) under 0x65 (101) here, 7 under
// 8 in the base.
constexpr std::uint32_t kShade = 0x654E4E4E;
constexpr std::uint32_t kBase = 0x08070707;
// Subtracting this turns screen into client coordinates: screen x -100 is client x 540.
constexpr POINT kOrigin{-640, 0};  // the virtual screen's top-left

// Divides a product of two bytes by 255, rounded to nearest, without a division: 127 gives 0, 128
// gives 1 and 255 * 255 gives 255.
std::uint32_t Divide255(std::uint32_t v) {
    v += 0x80;
    return (v + (v >> 8)) >> 8;
}

// `value` (premultiplied) over `below`.
std::uint32_t Over(std::uint32_t value, std::uint32_t below) {
    // The share of the lower pixel that still shows. For the shade it is 255 - 101 = 154, so a
    // white channel becomes 78 + 154 = 232 and an opaque alpha 101 + 154 = 255.
    const std::uint32_t inverse = 255 - (value >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t channel = ((value >> shift) & 0xFF) + Divide255(((below >> shift) & 0xFF) * inverse);
        // Premultiplied values stay within 255 by themselves; the clamp keeps a larger sum from
        // spilling into the next channel.
        out |= std::min<std::uint32_t>(channel, 255) << shift;
    }
    return out;
}

bool Inside(const std::vector<RECT>& rects, int x, int y) {
    for (const RECT& r : rects) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
}

class SelectionOverlayPixelsTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Together the monitors span 640 + 960 = 1600 columns and 540 rows, the size ExpectPicture
        // insists on.
        backend_->SetMonitors({{{-640, 0, 0, 512}, {-640, 0, 0, 492}, 96, false, L"left"},
                               {{0, 0, 960, 540}, {0, 0, 960, 520}, 96, true, L"main"}});
        // Three windows, the lower two partly covered, so that a hovered
        // window's visible part is made of several pieces.
        const struct {
            RECT rect;
            std::uint32_t colour;
            const wchar_t* title;
        } windows[] = {
            {{100, 75, 450, 325}, 0xFFC02020, L"bottom"},
            {{-300, 150, 250, 250}, 0xFF20A040, L"middle"},
            {{300, 200, 500, 400}, 0xFF3040C0, L"top"},
        };
        for (const auto& w : windows) {
            platform::ForeignWindowSpec spec;
            spec.rect = w.rect;
            spec.color = w.colour;
            spec.title = w.title;
            backend_->AddForeignWindow(spec);
        }
        // A gradient-like wallpaper, so that every frozen pixel differs.
        Screenshot::ScreenGrabber grabber(frozen);
        // Grabbed after the windows were added, so the frozen screen contains them.
        ASSERT_TRUE(grabber.GrabVirtualScreen());
        for (int y = 0; y < frozen.GetHeight(); y += 1) {
            // Changes columns 0 to 39 of the frozen picture, not the desktop. The factor 977 is
            // larger than 40, so no two of these pixels are alike and a picture drawn shifted
            // shows up.
            for (int x = 0; x < 40; ++x) frozen.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 977 + x));
        }
    }
    void TearDown() override {
        // The steps capture this fixture but live in a static list, so they must go before it
        // does, also when a failed assertion ended the test early.
        overlay_script::Clear();
        HeadlessTest::TearDown();
    }

    // These helpers only build a step; the input is sent when the overlay's timer runs it, so a
    // list can be put together before any overlay exists.
    Step MoveTo(POINT p) { return [this, p](HWND) { backend_->MovePointer(p); }; }
    Step Press() { return [this](HWND) { backend_->PressButton(MouseButton::Left); }; }
    Step Release() { return [this](HWND) { backend_->ReleaseButton(MouseButton::Left); }; }
    Step Tap(UINT key) { return [this, key](HWND) { backend_->TapKey(key); }; }

    // Compares the presented picture with the model; `shaded` in client
    // coordinates.
    void ExpectPicture(HWND overlay, const std::vector<RECT>& shaded, bool withFrozen, const std::string& what) {
        // The surface is released at the end of this method. After the null check no assertion may
        // return early, or that release would be skipped.
        cairo_surface_t* shown = backend_->PresentedPixels(NativeOf(overlay));
        ASSERT_NE(shown, nullptr) << what;
        const int width = cairo_image_surface_get_width(shown);
        const int height = cairo_image_surface_get_height(shown);
        EXPECT_EQ(width, 1600) << what;
        EXPECT_EQ(height, 540) << what;
        const unsigned char* data = cairo_image_surface_get_data(shown);
        const int stride = cairo_image_surface_get_stride(shown);
        cairo_surface_t* grab = frozen.Surface();
        cairo_surface_flush(grab);
        const unsigned char* grabData = cairo_image_surface_get_data(grab);
        const int grabStride = cairo_image_surface_get_stride(grab);
        long wrong = 0;
        std::ostringstream first;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            const auto* below = reinterpret_cast<const std::uint32_t*>(grabData + y * grabStride);
            for (int x = 0; x < width; ++x) {
                // The shade replaces the base inside the selection; the two are not stacked.
                const std::uint32_t value = Inside(shaded, x, y) ? kShade : kBase;
                // The frozen pixel's alpha is forced to opaque, since only its colour is to count.
                // Without a frozen screen the presented pixel is the bare premultiplied value.
                const std::uint32_t expected = withFrozen ? Over(value, below[x] | 0xFF000000u) : value;
                if (row[x] == expected) continue;
                // Counts every wrong pixel but describes only the first, since a single fault
                // could otherwise report up to 1600 x 540 pixels.
                if (wrong++ == 0) {
                    first << " first at (" << x << ", " << y << "): " << std::hex << row[x] << " instead of "
                          << expected;
                }
            }
        }
        cairo_surface_destroy(shown);
        EXPECT_EQ(wrong, 0) << what << first.str();
    }

    // The hovered window's pieces as today's whole rebuild finds them.
    std::vector<RECT> PiecesAt(HWND overlay, POINT screen) {
        Screenshot::WindowRectMap map;
        Screenshot::BuildWindowRectMap(map, overlay);
        std::vector<RECT> rects;
        const auto found = Screenshot::FindWindowInMap(map, screen.x, screen.y);
        // With no window at the point the list stays empty, and the model then expects the base
        // everywhere.
        if (!found) return rects;
        for (const auto& piece : found->pieces) {
            RECT r = piece.ToRect();
            // The pieces are in screen coordinates: a left edge at 100 becomes client x 740.
            OffsetRect(&r, -kOrigin.x, -kOrigin.y);
            rects.push_back(r);
        }
        return rects;
    }

    Step Expect(std::function<std::vector<RECT>(HWND)> shaded, bool withFrozen, std::string what) {
        // The shaded rectangles are worked out when the step runs, with the overlay then on show.
        // Everything is captured by value, because the step outlives this call.
        return [this, shaded, withFrozen, what](HWND w) { ExpectPicture(w, shaded(w), withFrozen, what); };
    }

    Screenshot::Picture frozen;
};

RECT Client(RECT screen) {
    OffsetRect(&screen, -kOrigin.x, -kOrigin.y);
    return screen;
}

TEST_F(SelectionOverlayPixelsTest, AreaModeShowsTheSelectionShadedAndTheRestUnderTheBase) {
    for (const bool withFrozen : {true, false}) {
        ScreenshotDialog overlay(false, withFrozen ? &frozen : nullptr, false);
        const auto none = [](HWND) { return std::vector<RECT>{}; };
        // Takes the selection in screen coordinates with its edges in order, whichever way the
        // drag went: from (50, 50) to (-100, 25) it is {-100, 25, 50, 50}.
        const auto rect = [](RECT r) { return [r](HWND) { return std::vector<RECT>{Client(r)}; }; };
        // The steps have to be installed before RunModal, which blocks until one of them ends the
        // overlay. The last step does so with key 27, Escape; without it the test would hang.
        overlay_script::Play({
            MoveTo({50, 50}),
            Expect(none, withFrozen, "before the press"),
            Press(),
            MoveTo({300, 200}),
            Expect(rect({50, 50, 300, 200}), withFrozen, "dragged down to the right"),
            MoveTo({150, 350}),
            Expect(rect({50, 50, 150, 350}), withFrozen, "narrower and taller"),
            MoveTo({-100, 25}),
            Expect(rect({-100, 25, 50, 50}), withFrozen, "across the anchor"),
            Tap(27),
        });
        EXPECT_EQ(overlay.RunModal(), Screenshot::kOverlayCancelled);
        // Drops this round's steps and observer, and the Pump call handles messages still waiting,
        // so that the second round starts fresh.
        overlay_script::Clear();
        Pump();
    }
}

TEST_F(SelectionOverlayPixelsTest, WindowModeShadesTheHoveredWindowsVisiblePieces) {
    for (const bool withFrozen : {true, false}) {
        ScreenshotDialog overlay(true, withFrozen ? &frozen : nullptr, false);
        // Looks the pieces up when the step runs, because the window map is built around the live
        // overlay handle.
        const auto at = [this](POINT p) { return [this, p](HWND w) { return PiecesAt(w, p); }; };
        // Key 32, the space bar, switches to area mode. The pointer is still over the bottom
        // window after that, but with no button pressed there is no selection, so the hover shade
        // must be gone.
        overlay_script::Play({
            MoveTo({150, 100}),
            Expect(at({150, 100}), withFrozen, "bottom window"),
            MoveTo({-250, 200}),
            Expect(at({-250, 200}), withFrozen, "middle window"),
            MoveTo({475, 350}),
            Expect(at({475, 350}), withFrozen, "top window"),
            // Off every window nothing is hovered, so nothing is shaded.
            MoveTo({800, 500}),
            Expect(at({800, 500}), withFrozen, "no window under the pointer"),
            MoveTo({440, 150}),
            Expect(at({440, 150}), withFrozen, "back on the bottom window"),
            Tap(32),
            MoveTo({445, 155}),
            Expect([](HWND) { return std::vector<RECT>{}; }, withFrozen, "switched to area mode"),
            Tap(27),
        });
        EXPECT_EQ(overlay.RunModal(), Screenshot::kOverlayCancelled);
        overlay_script::Clear();
        Pump();
    }
}

}  // namespace
