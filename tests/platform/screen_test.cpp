/*
 * Runs window, foreground, layering and cursor calls against a headless backend that also plays
 * the part of other programs. The fixture adds three foreign windows to the backend, and the tests
 * see them through ordinary window handles. State crosses in both directions: a change made in the
 * backend must show through the calls, and a call on a foreign window must reach the backend.
 * Layered windows are judged by the pixels the backend composes for the screen, so those tests
 * draw into a bitmap, hand it over and then read single points. Messages are delivered only when a
 * test pumps them.
 */
#include "support/headless_fixture.h"

#include "platform/win/cursor.h"
#include "platform/win/gdi.h"
#include "platform/win/module.h"
#include "platform/win/monitor.h"
#include "platform/win/screen_dwm.h"
#include "platform/win/system_metrics.h"
#include "platform/win/window_layered.h"

#include <algorithm>
#include <cstring>

using headless::HeadlessTest;
using platform::ForeignWindowSpec;

namespace {

// Sets the scene shared by the tests: a topmost bar, an ordinary window and an invisible one. The
// order of adding matters, because a later window stands above an earlier one of the same kind.
class ScreenTest : public HeadlessTest {
protected:
    void SetUp() override {
        // Comes first, so that the base fixture is ready before windows are added to its backend.
        HeadlessTest::SetUp();
        ForeignWindowSpec taskbar;
        taskbar.rect = RECT{0, 1040, 1920, 1080};
        taskbar.className = L"Shell_TrayWnd";
        taskbar.topmost = true;
        taskbar_ = backend_->AddForeignWindow(taskbar);
        ForeignWindowSpec editor;
        editor.rect = RECT{100, 100, 900, 700};
        // 100 + 7 = 107 on the left, 900 - 7 = 893 on the right and 700 - 7 = 693 at the bottom;
        // the top edge has no such border.
        editor.frameBounds = RECT{107, 100, 893, 693};  // invisible borders of 7 pixels
        editor.title = L"Notes";
        editor.className = L"Notepad";
        editor_ = backend_->AddForeignWindow(editor);
        ForeignWindowSpec hidden;
        hidden.title = L"Tray helper";
        hidden.visible = false;
        hidden_ = backend_->AddForeignWindow(hidden);
    }
    // The backend's own ids, not window handles. Tests use them to change a window from the other
    // program's side.
    platform::NativeWindowId taskbar_ = 0;
    platform::NativeWindowId editor_ = 0;
    platform::NativeWindowId hidden_ = 0;
};

// Collects the windows in the order the enumeration gives them, front to back.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    // The lambda captures nothing, since only then can it become a plain callback; the vector
    // travels through the LPARAM. Returning TRUE keeps the enumeration going.
    EnumWindows([](HWND w, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

TEST_F(ScreenTest, OtherProgramsWindowsAreProxiesInStackingOrder) {
    HWND ours = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{200, 200, 400, 400}, 0, L"Ours");
    const auto windows = TopLevelWindows();
    // The three windows of the fixture and ours. The topmost bar leads although it was added
    // first; then come ours as the newest, the invisible one and the editor.
    ASSERT_EQ(windows.size(), 4u);
    wchar_t name[64];
    GetClassNameW(windows[0], name, 64);
    EXPECT_STREQ(name, L"Shell_TrayWnd") << "topmost windows come first";
    EXPECT_EQ(windows[1], ours);
    GetWindowTextW(windows[3], name, 64);
    EXPECT_STREQ(name, L"Notes");
    // Stepping from window to window must follow the same order as the enumeration and must not
    // skip the invisible one.
    EXPECT_EQ(GetWindow(ours, GW_HWNDNEXT), windows[2]);
    EXPECT_EQ(GetWindow(windows[2], GW_HWNDPREV), ours);

    HWND notes = FindWindowW(L"Notepad", nullptr);
    // Searching by class must give the very handle that the enumeration gave, not a second one for
    // the same window.
    ASSERT_EQ(notes, windows[3]);
    RECT r;
    ASSERT_TRUE(GetWindowRect(notes, &r));
    EXPECT_EQ(r.left, 100);
    RECT frame;
    // The plain rectangle includes the invisible borders and starts at 100; the frame bounds leave
    // them out and start at 107.
    ASSERT_EQ(DwmGetWindowAttribute(notes, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame), S_OK);
    EXPECT_EQ(frame.left, 107);
    EXPECT_EQ(frame.bottom, 693);
    EXPECT_TRUE(IsWindowVisible(notes));
    EXPECT_FALSE(IsWindowVisible(windows[2]));
    // This point lies in both our window and the editor, so the upper one is hit. The next point
    // lies outside ours and falls through to the editor.
    EXPECT_EQ(WindowFromPoint(POINT{300, 300}), ours);
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), notes);
}

TEST_F(ScreenTest, ProxiesFollowTheOtherProgramAndGoStaleWithIt) {
    HWND notes = FindWindowW(L"Notepad", nullptr);
    ASSERT_TRUE(notes);
    // Works on a copy of the window's description. Nothing changes until the copy is handed back,
    // which stands for the other program minimizing itself.
    auto spec = *backend_->ForeignWindow(editor_);
    spec.minimized = true;
    backend_->UpdateForeignWindow(editor_, spec);
    EXPECT_TRUE(IsIconic(notes));
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(GetWindowPlacement(notes, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    ShowWindow(notes, SW_SHOWNORMAL);
    EXPECT_FALSE(IsIconic(notes)) << "restoring asks the other program's window to restore";
    // The zeros for position and size are ignored because of the two flags, so only the stacking
    // changes. The result is read from the backend, to show that the request reached the other
    // side.
    SetWindowPos(notes, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(backend_->ForeignWindow(editor_)->topmost);
    // Once its window is gone the handle must be refused by each kind of call, and the frame query
    // reports this with an HRESULT where the others return FALSE.
    backend_->RemoveForeignWindow(editor_);
    EXPECT_FALSE(IsWindow(notes));
    RECT r;
    EXPECT_FALSE(GetWindowRect(notes, &r));
    EXPECT_EQ(DwmGetWindowAttribute(notes, DWMWA_EXTENDED_FRAME_BOUNDS, &r, sizeof r), E_HANDLE);
}

TEST_F(ScreenTest, ForegroundMovesBetweenUsAndOtherPrograms) {
    HWND ours = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_EQ(GetForegroundWindow(), ours);
    HWND notes = FindWindowW(L"Notepad", nullptr);
    EXPECT_TRUE(SetForegroundWindow(notes));
    EXPECT_EQ(GetForegroundWindow(), notes);
    // The active window belongs to our own thread's input, so it is empty while another program is
    // in front.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_TRUE(SetForegroundWindow(ours));
    EXPECT_EQ(GetForegroundWindow(), ours);
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(notes, &process);
    // The fixture sets no process id, so this number is the one the backend side supplies for a
    // foreign window.
    EXPECT_EQ(process, 4242u);
    // A thread cannot be attached to itself; attaching to the other program's thread is accepted.
    EXPECT_FALSE(AttachThreadInput(GetCurrentThreadId(), GetCurrentThreadId(), TRUE));
    EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), thread, TRUE));
    DWORD timeout = 0;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0));
    // When setting, this parameter travels as the value of the pointer itself, so a null pointer
    // means a timeout of 0.
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, SPIF_SENDCHANGE));
    // Starts at 1, so that a 0 can only have come from the call.
    DWORD now = 1;
    SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &now, 0);
    EXPECT_EQ(now, 0u);
    // Puts the saved timeout back, again as a pointer value, so that the setting does not stay
    // changed after this test.
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(timeout)), 0);
}

TEST_F(ScreenTest, LayeredWindowsShowTheirPictureWithItsAlphaOverTheScreen) {
    // Starts at 10 by 10 in the corner; the update below gives it both its final place and its
    // final size.
    HWND overlay = MakeWindow(WS_POPUP, nullptr, RECT{0, 0, 10, 10}, WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_NOACTIVATE);
    ShowWindow(overlay, SW_SHOWNOACTIVATE);
    EXPECT_NE(GetForegroundWindow(), overlay);
    // A half-transparent white picture (premultiplied 0x80808080).
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 200;
    // A negative height stores the rows from top to bottom, so the first pixel in memory is the
    // top left one.
    info.bmiHeader.biHeight = -100;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(picture);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < 200 * 100; ++i) pixels[i] = 0x80808080;
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, picture);
    const POINT position{50, 50};
    const SIZE size{200, 100};
    const POINT origin{0, 0};
    // The constant alpha of 255 adds no fading of its own, so only the alpha in each pixel counts.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(overlay, nullptr, &position, &size, source, &origin, 0, &blend, ULW_ALPHA));
    RECT r;
    GetWindowRect(overlay, &r);
    EXPECT_EQ(r.left, 50);
    // The position plus the width of the picture, 50 + 200.
    EXPECT_EQ(r.right, 250);
    // This point is outside the overlay and shows the bare desktop, while the next one is inside
    // it. The comparison needs the desktop to have the same colour at both.
    const std::uint32_t under = backend_->ScreenPixel(POINT{20, 20});
    const std::uint32_t over = backend_->ScreenPixel(POINT{60, 60});
    EXPECT_NE(under, over);
    EXPECT_EQ(over >> 24, 0xFFu);
    const int red = (over >> 16) & 0xFF;
    const int desktopRed = (under >> 16) & 0xFF;
    // The picture's colour is already multiplied by its alpha, so it is added as it is and the
    // desktop keeps about half. A desktop red of 100 gives about 128 + 50 = 178, and the tolerance
    // of 2 absorbs rounding.
    EXPECT_NEAR(red, 0x80 + desktopRed / 2, 2) << "white at half alpha over the desktop";
    // A bitmap should not be deleted while it is selected into a device context, so the old object
    // goes back first.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(picture);
    // This window lacks the layered style, so the update must be refused.
    HWND plain = MakeWindow(WS_POPUP);
    EXPECT_FALSE(UpdateLayeredWindow(plain, nullptr, &position, &size, nullptr, nullptr, 0, &blend, ULW_ALPHA));
}

TEST_F(ScreenTest, ALayeredPictureSetBeforeTheWindowShowsIsNeverPaintedOver) {
    HWND overlay = MakeWindow(WS_POPUP, nullptr, RECT{0, 0, 40, 40}, WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_NOACTIVATE);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 40;
    info.bmiHeader.biHeight = -40;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(picture);
    // Fully opaque, so the screen must show exactly this value with no desktop mixed in.
    std::fill_n(static_cast<std::uint32_t*>(bits), 40 * 40, 0xFF102030u);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, picture);
    const POINT origin{0, 0};
    const SIZE size{40, 40};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Set while hidden, as a window does from its WM_CREATE; the show, a
    // move and an invalidation must leave it as it is.
    ASSERT_TRUE(UpdateLayeredWindow(overlay, nullptr, nullptr, &size, source, &origin, 0, &blend, ULW_ALPHA));
    ShowWindow(overlay, SW_SHOWNOACTIVATE);
    // The window now covers 10 to 49 on both axes. The point tested below lies inside it before
    // and after the move.
    SetWindowPos(overlay, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(overlay, nullptr, TRUE);
    // Delivers the paint work caused by the show and the invalidation, which is when a background
    // could cover the picture.
    Pump();
    EXPECT_EQ(backend_->ScreenPixel(POINT{30, 30}), 0xFF102030u);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(picture);
}

// The window may take the picture's memory as its own pixels instead of a
// copy; what it shows must still be what was put: changes to the picture
// show only where an update names them, drawing on the window never
// reaches the picture, and the window outlives the picture.
TEST_F(ScreenTest, ALayeredWindowShowsWhatWasPutWhateverBecomesOfThePicture) {
    HWND overlay = MakeWindow(WS_POPUP, nullptr, RECT{0, 0, 40, 40}, WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_NOACTIVATE);
    ShowWindow(overlay, SW_SHOWNOACTIVATE);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 40;
    info.bmiHeader.biHeight = -40;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(picture);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    std::fill_n(pixels, 40 * 40, 0xFF102030u);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, picture);
    const POINT origin{0, 0};
    const SIZE size{40, 40};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(overlay, nullptr, nullptr, &size, source, &origin, 0, &blend, ULW_ALPHA));
    EXPECT_EQ(backend_->ScreenPixel(POINT{30, 30}), 0xFF102030u);

    // Changes the whole picture in memory, but the update below names only its top left 10 by 10
    // pixels.
    std::fill_n(pixels, 40 * 40, 0xFF405060u);
    const RECT dirty{0, 0, 10, 10};
    UPDATELAYEREDWINDOWINFO update;
    update.hdcSrc = source;
    update.pptSrc = &origin;
    update.psize = &size;
    update.pblend = &blend;
    update.dwFlags = ULW_ALPHA;
    update.prcDirty = &dirty;
    ASSERT_TRUE(UpdateLayeredWindowIndirect(overlay, &update));
    // Inside the named area, so the new colour shows; the next point is outside and must keep the
    // old one although the memory behind the picture has changed.
    EXPECT_EQ(backend_->ScreenPixel(POINT{5, 5}), 0xFF405060u);
    EXPECT_EQ(backend_->ScreenPixel(POINT{30, 30}), 0xFF102030u) << "outside the update";

    HDC window = GetDC(overlay);
    ASSERT_TRUE(window);
    // Small enough to leave the point (5, 5) of the window alone, which the last check of this
    // test depends on.
    const RECT corner{0, 0, 4, 4};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(window, &corner, black);
    ReleaseDC(overlay, window);
    DeleteObject(black);
    // Reads the bitmap's memory directly; black here would mean that window and picture still
    // share pixels.
    EXPECT_EQ(pixels[0], 0xFF405060u) << "drawing on the window reached the picture";

    SelectObject(source, old);
    DeleteDC(source);
    // The picture goes before the window is moved and repainted, so whatever shows afterwards must
    // come from pixels the window holds itself.
    DeleteObject(picture);
    SetWindowPos(overlay, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(overlay, nullptr, TRUE);
    Pump();
    // With the window at (10, 10) this is its point (5, 5): inside the updated area and outside
    // the black corner.
    EXPECT_EQ(backend_->ScreenPixel(POINT{15, 15}), 0xFF405060u);
}

TEST_F(ScreenTest, UserLibraryExportsTheNewerCalls) {
    // The module name is in mixed case, and the lookup must still find it.
    HMODULE user32 = GetModuleHandleW(L"User32.dll");
    ASSERT_TRUE(user32);
    // A caller that looks these functions up at run time would take a null result to mean that the
    // system lacks them.
    EXPECT_TRUE(GetProcAddress(user32, "SetThreadDpiAwarenessContext"));
    EXPECT_TRUE(GetProcAddress(user32, "UpdateLayeredWindowIndirect"));
    EXPECT_TRUE(GetProcAddress(user32, "PhysicalToLogicalPointForPerMonitorDPI"));
}

TEST_F(ScreenTest, CursorsFromMasksAndColourBitmaps) {
    // A monochrome mask of 8 x 16: AND all ones above (transparent), XOR
    // with the left half set below (those pixels white... inverted).
    HBITMAP mask = CreateBitmap(8, 16, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    const RECT all{0, 0, 8, 16};
    // A bitmap created without initial bits has undefined content, so both planes are cleared
    // before anything is set.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The upper 8 rows are the AND plane and are all set; the lower 8 are the XOR plane, where
    // only columns 0 to 3 are set next.
    const RECT andPlane{0, 0, 8, 8};
    FillRect(dc, &andPlane, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const RECT xorLeft{0, 8, 4, 16};
    FillRect(dc, &xorLeft, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The mask is taken out of the drawing context before the cursor is built from it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ICONINFO info;
    info.xHotspot = 3;
    info.yHotspot = 4;
    info.hbmMask = mask;
    HCURSOR cursor = CreateIconIndirect(&info);
    ASSERT_TRUE(cursor);
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100});
    backend_->MovePointer(POINT{50, 50});
    // Handles the pointer's arrival first, so that the cursor chosen for that message cannot
    // replace the one set next.
    Pump();
    SetCursor(cursor);
    const auto shown = backend_->WindowState(NativeOf(w))->cursor;
    EXPECT_EQ(shown.shape, platform::CursorShape::Image);
    ASSERT_TRUE(shown.pixels);
    // The mask is 16 rows high because it holds two planes, so the image itself has 8.
    EXPECT_EQ(cairo_image_surface_get_height(shown.pixels), 8);
    EXPECT_EQ(shown.hotSpot.x, 3);
    // Pending drawing must be finished before the pixels are read straight from memory.
    cairo_surface_flush(shown.pixels);
    const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(shown.pixels));
    // Column 0 has both its AND and XOR bits set, which inverts the screen. A picture with alpha
    // can only stand in for that, so the check asks just that something is visible. Column 6 has
    // only its AND bit and must stay clear.
    EXPECT_NE(px[0] >> 24, 0u) << "inverting pixel shows";
    EXPECT_EQ(px[6] >> 24, 0u) << "transparent pixel";
    // Taken out of use before it is destroyed. The second destroy must then fail, because the
    // handle is no longer valid.
    SetCursor(nullptr);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_FALSE(DestroyCursor(cursor));
    // The cursor was made from a copy of the mask, so the test still owns the bitmap and frees it.
    DeleteObject(mask);
}

}  // namespace
