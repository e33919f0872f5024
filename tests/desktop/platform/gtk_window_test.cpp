// The program's windows on a real X server: shown, painted, moved, given
// keys and the wheel, closed; the monitors as the program sees them.

#include "desktop_backend_test.h"

#include "platform/backend/backend.h"
#include "platform/win/cursor.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/monitor.h"
#include "platform/win/paint.h"
#include "platform/win/system_metrics.h"
#include "platform/win/window_rect.h"
#include "platform/win/window.h"

#include <X11/keysym.h>

#include <array>

namespace desktop {
namespace {

class GtkWindowTest : public DesktopBackendTest {
protected:
    POINT ClientCentre(HWND window) {
        RECT client;
        GetClientRect(window, &client);
        POINT centre{client.right / 2, client.bottom / 2};
        ClientToScreen(window, &centre);
        return centre;
    }
    bool Shows(POINT p, std::uint32_t colour) { return ScreenPixelAt(p) == colour; }
};

TEST_F(GtkWindowTest, MonitorsAreThoseOfTheServerWithThePrimaryAtTheOrigin) {
    const auto monitors = platform::CurrentBackend().Monitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_TRUE(EqualRect(&monitors[0].rect, std::array<RECT, 1>{RECT{0, 0, 1280, 1024}}.data()));
    EXPECT_TRUE(EqualRect(&monitors[1].rect, std::array<RECT, 1>{RECT{-1280, 0, 0, 768}}.data()));
    EXPECT_EQ(monitors[0].dpi, static_cast<UINT>(Desktop().CurrentOptions().dpi));
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1280);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2560);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
}

TEST_F(GtkWindowTest, AWindowIsShownPaintedMovedAndClosed) {
    HWND window = MakeColourWindow(0xD02040, RECT{200, 150, 600, 450}, WS_OVERLAPPEDWINDOW, 0, L"Desktop window");
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    POINT centre = ClientCentre(window);
    ASSERT_TRUE(PumpUntil([&] { return Shows(centre, 0xD02040); })) << std::hex << ScreenPixelAt(centre).value_or(0);
    EXPECT_TRUE(Desktop().FindClientByName("Desktop window").has_value());
    Shot("shown");

    // Onto the monitor on the left, at negative coordinates.
    MoveWindow(window, -900, 100, 300, 250, TRUE);
    const POINT moved = ClientCentre(window);
    EXPECT_LT(moved.x, 0);
    EXPECT_TRUE(PumpUntil([&] { return Shows(moved, 0xD02040) && !Shows(centre, 0xD02040); }))
        << std::hex << ScreenPixelAt(moved).value_or(0);
    Shot("moved");

    // The layer's window list sees it where it is, as its own.
    bool listed = false;
    for (const auto& w : platform::CurrentBackend().ScreenWindows()) {
        if (w.own && w.title == L"Desktop window") {
            listed = true;
            EXPECT_LE(w.rect.left, moved.x);
            EXPECT_GE(w.rect.right, moved.x);
        }
    }
    EXPECT_TRUE(listed);

    DestroyWindow(window);
    EXPECT_TRUE(PumpUntil([&] { return !Shows(moved, 0xD02040); }));
    EXPECT_TRUE(PumpUntil([&] { return !Desktop().FindClientByName("Desktop window").has_value(); }));
}

TEST_F(GtkWindowTest, KeysTextAndTheWheelReachTheFocusedWindow) {
    HWND window = MakeColourWindow(0x30A050, RECT{100, 100, 500, 400}, WS_OVERLAPPEDWINDOW, 0, L"Keys");
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    const POINT centre = ClientCentre(window);
    ASSERT_TRUE(PumpUntil([&] { return Shows(centre, 0x30A050); }));
    // Clicking gives it the focus, as a user would.
    Desktop().Click(Root(centre).x, Root(centre).y);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }));
    Messages().clear();
    Desktop().TapKey(XK_a);
    Desktop().Key(XK_Shift_L, true);
    Desktop().TapKey(XK_b);
    Desktop().Key(XK_Shift_L, false);
    Desktop().TapKey(XK_Left);
    Desktop().Wheel(true);
    Desktop().Wheel(false, 2);
    ASSERT_TRUE(PumpUntil([&] { return MessagesOf(WM_MOUSEWHEEL).size() >= 3; }));
    std::wstring typed;
    for (const auto& m : MessagesOf(WM_CHAR)) typed.push_back(static_cast<wchar_t>(m.wParam));
    EXPECT_EQ(typed, L"aB");
    std::vector<WPARAM> keys;
    for (const auto& m : MessagesOf(WM_KEYDOWN)) keys.push_back(m.wParam);
    EXPECT_EQ(keys, (std::vector<WPARAM>{WPARAM{'A'}, VK_SHIFT, WPARAM{'B'}, VK_LEFT}));
    // The left arrow is an extended key with its set-1 scan code.
    const auto downs = MessagesOf(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ((downs[3].lParam >> 16) & 0xFF, 0x4B);
    EXPECT_TRUE(downs[3].lParam & (1 << 24));
    EXPECT_EQ((downs[0].lParam >> 16) & 0xFF, 0x1E);
    const auto wheels = MessagesOf(WM_MOUSEWHEEL);
    EXPECT_EQ(static_cast<short>(HIWORD(wheels[0].wParam)), 120);
    EXPECT_EQ(static_cast<short>(HIWORD(wheels[1].wParam)), -120);
    // The wheel's position is the pointer's on the screen.
    EXPECT_EQ(static_cast<short>(LOWORD(wheels[0].lParam)), centre.x);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, centre.x);
    EXPECT_EQ(cursor.y, centre.y);
}

TEST_F(GtkWindowTest, TheWindowManagersCloseButtonAsksTheWindow) {
    HWND window = MakeColourWindow(0x2050C0, RECT{300, 200, 700, 500}, WS_OVERLAPPEDWINDOW, 0, L"Closing");
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    std::optional<XWindow> client;
    ASSERT_TRUE(PumpUntil([&] { return (client = Desktop().FindClientByName("Closing")).has_value(); }));
    Desktop().RequestClose(*client);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
}

}  // namespace
}  // namespace desktop
