/*
 * Checks which windows a capture may pick, in what order, and with which rectangle. Most tests
 * build a small desktop of foreign or own windows and compare the enumeration with a list written
 * top first, the same order in which a screen point is matched to a window. The last one feeds
 * made-up handles, visible pieces and callbacks to the collecting function, so it needs no
 * desktop. A ScreenRectangle holds left, top, width and height, whereas a RECT holds four edges.
 */
#include "capture/collect_window_rects.h"
#include "capture/screen_grabber.h"
#include "capture/window_enumeration.h"
#include "capture/window_rects.h"

#include "capture_desktop.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Screenshot {
namespace {

using Rects = std::vector<ScreenRectangle>;
using WindowEnumerationTest = CaptureDesktopTest;

TEST_F(WindowEnumerationTest, FramesWithoutInvisibleBorders) {
    TwoMonitors();
    const HWND window = AddWindow(RECT{100, 100, 500, 400}, 0xFF808080);
    ASSERT_TRUE(window);
    RECT frame;
    GetWindowFrameRect(window, frame);
    // The edges 100, 100, 500, 400 turn into a width of 400 and a height of 300.
    EXPECT_EQ(ScreenRectangle::FromRect(frame), ScreenRectangle(100, 100, 400, 300));
    RECT visible;
    ASSERT_TRUE(GetVisibleWindowRect(window, visible));
    EXPECT_EQ(ScreenRectangle::FromRect(visible), ScreenRectangle(100, 100, 400, 300));
    EXPECT_FALSE(IsNotShownNormal(window));
    EXPECT_FALSE(IsDesktopSized(window));
}

TEST_F(WindowEnumerationTest, TheMapFollowsTheStacking) {
    TwoMonitors();
    const HWND bottom = AddWindow(RECT{-1000, 100, 400, 700}, 0xFF101010, L"bottom");
    const HWND middle = AddWindow(RECT{200, 200, 800, 600}, 0xFF202020, L"middle");
    platform::ForeignWindowSpec minimized;
    // It would cover the whole primary monitor if it counted, so the lookups and counts below also
    // prove that minimised windows are skipped.
    minimized.rect = minimized.frameBounds = RECT{0, 0, 1920, 1080};
    minimized.minimized = true;
    minimized.title = L"minimised";
    AddWindow(minimized);
    platform::ForeignWindowSpec maximized;
    // A maximised window reaches 8 pixels past its monitor on every side but the bottom here, and
    // its frame is as tall as the monitor. Neither is the expected rectangle.
    maximized.rect = RECT{-1288, -8, 8, 1032};
    maximized.frameBounds = RECT{-1280, 0, 0, 1024};
    maximized.maximized = true;
    maximized.title = L"maximised";
    const HWND left = AddWindow(maximized);
    const HWND top = AddWindow(RECT{300, 300, 400, 400}, 0xFF303030, L"top");

    const auto rects = EnumTopLevelWindowRects(nullptr);
    std::vector<HWND> order;
    for (const auto& r : rects) order.push_back(r.window);
    // Every added window lands on top of the earlier ones, so the expected order is the reverse of
    // creation, without the minimised window.
    EXPECT_EQ(order, (std::vector<HWND>{top, left, middle, bottom}));
    // Maximised: its monitor's work area.
    EXPECT_EQ(rects[1].rect, ScreenRectangle(-1280, 0, 1280, 984));

    // Where windows overlap, the topmost one containing the point wins: (350, 350) lies in top,
    // middle and bottom alike. At (1500, 900) there is only the minimised window, so the answer is
    // null.
    EXPECT_EQ(WindowFromScreenPoint(350, 350, nullptr), top);
    EXPECT_EQ(WindowFromScreenPoint(500, 500, nullptr), middle);
    EXPECT_EQ(WindowFromScreenPoint(-500, 500, nullptr), left);
    EXPECT_EQ(WindowFromScreenPoint(100, 650, nullptr), bottom);
    EXPECT_EQ(WindowFromScreenPoint(1500, 900, nullptr), nullptr);
    // Leaving the top window out shows what lies beneath it.
    EXPECT_EQ(WindowFromScreenPoint(350, 350, top), middle);

    WindowRectMap map;
    BuildWindowRectMap(map, nullptr);
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map.count(top), 1u);
}

// The start button is no window to capture: the first top-level window of
// its class (in any case) is left out, also under a taskbar without one of
// its own; a second one is an ordinary window.
TEST_F(WindowEnumerationTest, TheStartButtonIsLeftOut) {
    TwoMonitors();
    const auto windowOf = [this](const wchar_t* className, RECT rect, const wchar_t* title) {
        platform::ForeignWindowSpec spec;
        spec.rect = spec.frameBounds = rect;
        spec.className = className;
        spec.title = title;
        return AddWindow(spec);
    };
    // Created first, this button lies below the start button. The search runs from the top, so the
    // one spelt in capitals is met first and dropped, while this one stays in the list.
    const HWND other = windowOf(L"Button", RECT{500, 500, 600, 600}, L"other");
    const HWND start = windowOf(L"BUTTON", RECT{0, 1000, 50, 1040}, L"start");
    const HWND tray = windowOf(L"Shell_TrayWnd", RECT{0, 1000, 1920, 1040}, L"taskbar");
    const HWND plain = windowOf(L"Notes", RECT{100, 100, 400, 400}, L"notes");
    const std::vector<HWND> windows = CollectTopLevelWindows(nullptr);
    EXPECT_EQ(windows, (std::vector<HWND>{plain, tray, other}));
    EXPECT_EQ(std::count(windows.begin(), windows.end(), start), 0);
}

TEST_F(WindowEnumerationTest, TheWindowListNamesEveryVisibleWindowTopFirst) {
    TwoMonitors();
    AddWindow(RECT{0, 0, 600, 400}, 0xFF101010, L"under");
    AddWindow(RECT{100, 100, 300, 300}, 0xFF202020, L"over");
    const Rects list = CollectWindowRects(nullptr);
    // The lower window is listed at its full size although the upper one covers part of it.
    EXPECT_EQ(list, (Rects{{100, 100, 200, 200}, {0, 0, 600, 400}}));
}

TEST_F(WindowEnumerationTest, ChildWindowsComeBeforeTheirWindowBreadthFirst) {
    TwoMonitors();
    const HWND frame = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 500, 400});
    // Child positions are relative to the parent: (10, 10) inside a frame at (100, 100) is (110,
    // 110) on the screen, and the grandchild at (5, 5) ends up at (115, 115).
    const HWND panel = MakeWindow(WS_CHILD | WS_VISIBLE, frame, RECT{10, 10, 210, 110});
    MakeWindow(WS_CHILD | WS_VISIBLE, panel, RECT{5, 5, 55, 25});        // a grandchild
    const HWND hidden = MakeWindow(WS_CHILD, frame, RECT{250, 10, 350, 110});
    // It has the visible style itself, but its parent is hidden, so neither of the two may appear
    // in the lists.
    MakeWindow(WS_CHILD | WS_VISIBLE, hidden, RECT{0, 0, 10, 10});      // under a hidden parent
    MakeWindow(WS_CHILD | WS_VISIBLE, frame, RECT{10, 200, 110, 250});
    Pump();
    // Children in their stacking order (the newest on top), then theirs.
    EXPECT_EQ(EnumChildWindowRects(frame), (Rects{{110, 300, 100, 50}, {110, 110, 200, 100}, {115, 115, 50, 20}}));
    const Rects list = CollectWindowRects(nullptr);
    EXPECT_EQ(list, (Rects{{110, 300, 100, 50}, {110, 110, 200, 100}, {115, 115, 50, 20}, {100, 100, 400, 300}}));
    // Relative to a grab's origin.
    Picture picture;
    ScreenGrabber grabber(picture);
    ASSERT_TRUE(grabber.GrabVirtualScreen());
    // The frame comes after its children, so it is the last entry. The grab starts at x -1280,
    // which moves its left edge from 100 to 1380.
    EXPECT_EQ(grabber.CollectWindowRectsRelative(nullptr).back(), ScreenRectangle(1380, 100, 400, 300));
}

TEST(CollectWindowRects, ChildrenUnderOtherWindowsAreLeftOut) {
    // These handles serve only as keys to compare; no call passes them to the window system.
    const HWND parent = reinterpret_cast<HWND>(1);
    const HWND cover = reinterpret_cast<HWND>(2);
    // The cover hides the parent's right half.
    const WindowPiecesList pieces{{cover, {{50, 0, 50, 100}}}, {parent, {{0, 0, 50, 100}}}};
    const auto children = [&](HWND window) {
        if (window != parent) return Rects{};
        // The visible piece ends at x 50. The child at 60 lies wholly behind the cover and is
        // dropped; the one from 40 to 60 is partly visible and is kept at its full size.
        return Rects{{10, 10, 20, 20}, {60, 10, 20, 20}, {40, 50, 20, 20}};
    };
    const auto own = [&](HWND window) {
        return window == parent ? ScreenRectangle(0, 0, 100, 100) : ScreenRectangle(50, 0, 50, 100);
    };
    EXPECT_EQ(CollectWindowRects(pieces, children, own),
              (Rects{{50, 0, 50, 100}, {10, 10, 20, 20}, {40, 50, 20, 20}, {0, 0, 100, 100}}));
}

}  // namespace
}  // namespace Screenshot
