/*
 * Checks when windows are asked to paint, what the clip lets them change and which pixels reach
 * the presented surface. PainterProc fills a window with its own colour and notes the paint in the
 * current test's PaintLog. The tests invalidate, resize or scroll, let the paint happen through
 * Pump or RDW_UPDATENOW, then read the log and the presented pixels. The last two tests read
 * another program's window through a screen DC instead. paintLog joins the window procedure to the
 * fixture, so it must be null or point at a live log.
 */
#include "support/headless_fixture.h"

#include "platform/win/gdi.h"
#include "platform/win/paint.h"
#include "platform/win/window_scroll.h"

using headless::Describe;
using headless::HeadlessTest;

namespace {

// Window class "HeadlessPainter": white class brush; WM_PAINT fills the
// paint rectangle with the colour kept in GWLP_USERDATA and counts paints.
struct PaintLog {
    std::vector<std::pair<HWND, RECT>> paints;
    std::vector<HWND> erases;
};
PaintLog* paintLog = nullptr;

// Erase messages are noted and still go to DefWindowProcW, which fills with the class brush.
// WM_PAINT is answered between BeginPaint and EndPaint; BeginPaint validates the window, and
// without that WM_PAINT would keep coming back.
LRESULT CALLBACK PainterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND && paintLog) paintLog->erases.push_back(window);
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (paintLog) paintLog->paints.emplace_back(window, ps.rcPaint);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    RECT client;
    GetClientRect(window, &client);
    // Fills the whole client area and leaves it to the clip of the DC to confine the change to the
    // invalid part, which several tests rely on.
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &ps);
    return 0;
}

class PaintTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The class stays registered after a test ends, and a second registration under the same
        // name would fail, so it is done once for the process.
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXW wc;
            wc.lpfnWndProc = PainterProc;
            // A class brush may be given as a system colour index plus one; the one keeps index 0
            // distinct from no brush.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
            wc.lpszClassName = L"HeadlessPainter";
            registered = RegisterClassExW(&wc) != 0;
        }
        paintLog = &log_;
    }
    void TearDown() override {
        // The base goes first, so messages sent while it tears down still find log_ alive; the
        // pointer is cleared before the fixture is gone.
        HeadlessTest::TearDown();
        paintLog = nullptr;
    }
    HWND Painter(DWORD style, HWND parent, RECT r, COLORREF color) {
        HWND w = CreateWindowExW(0, L"HeadlessPainter", L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 parent, nullptr, nullptr, nullptr);
        // The colour is set after creation, which is in time because WM_PAINT waits until messages
        // are retrieved.
        SetWindowLongPtrW(w, GWLP_USERDATA, static_cast<LONG_PTR>(color));
        return w;
    }
    std::uint32_t Presented(HWND top, int x, int y) { return backend_->PresentedPixel(NativeOf(top), x, y); }
    PaintLog log_;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// Presented pixels are 0xAARRGGBB, while a COLORREF keeps red in its lowest byte, so kRed is
// 0x000000FF but its pixel is 0xFFFF0000.
constexpr std::uint32_t kRedPixel = 0xFFFF0000;
constexpr std::uint32_t kBluePixel = 0xFF0000FF;

TEST_F(PaintTest, PaintComesWhenTheQueueIsEmptyAndIsPresented) {
    HWND top = Painter(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 100, 80}, kRed);
    PostMessageW(top, WM_APP, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_APP)) << "posted messages come before WM_PAINT";
    Pump();
    ASSERT_EQ(log_.paints.size(), 1u);
    EXPECT_EQ(log_.erases.size(), 1u);
    EXPECT_EQ(Presented(top, 50, 40), kRedPixel);
    EXPECT_EQ(Pump(), 0) << "a painted window asks for no more paint";
}

TEST_F(PaintTest, InvalidatedRectangleIsThePaintRectangle) {
    HWND top = Painter(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 100, 80}, kRed);
    Pump();
    // Forgets the first full paint. Assigning keeps the object in place, so paintLog stays valid.
    log_ = {};
    const RECT part{10, 20, 30, 40};
    InvalidateRect(top, &part, FALSE);
    Pump();
    ASSERT_EQ(log_.paints.size(), 1u);
    EXPECT_TRUE(EqualRect(&log_.paints[0].second, &part));
    EXPECT_TRUE(log_.erases.empty()) << "no erase was asked for";
    ValidateRect(top, nullptr);
    InvalidateRect(top, nullptr, TRUE);
    ValidateRect(top, nullptr);
    log_ = {};
    Pump();
    EXPECT_TRUE(log_.paints.empty());
}

TEST_F(PaintTest, ChildrenDrawIntoTheTopLevelSurfaceAndClipChildrenKeepsThemWhole) {
    HWND top = Painter(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, RECT{0, 0, 200, 100}, kRed);
    HWND child = Painter(WS_CHILD | WS_VISIBLE, top, RECT{20, 20, 60, 60}, kBlue);
    Pump();
    EXPECT_EQ(Presented(top, 5, 5), kRedPixel);
    EXPECT_EQ(Presented(top, 30, 30), kBluePixel);
    // The parent repaints everything; its clip keeps the child's pixels.
    log_ = {};
    // RDW_UPDATENOW paints inside the call, so no Pump is needed. With WS_CLIPCHILDREN the child's
    // area is left out and the child is not repainted, which is why a single paint is logged.
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(log_.paints.size(), 1u);
    EXPECT_EQ(log_.paints[0].first, top);
    EXPECT_EQ(Presented(top, 30, 30), kBluePixel);
    EXPECT_EQ(Presented(top, 100, 50), kRedPixel);
    (void)child;
}

TEST_F(PaintTest, WithoutClipChildrenTheChildIsRepaintedAfterItsParent) {
    HWND top = Painter(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 200, 100}, kRed);
    HWND child = Painter(WS_CHILD | WS_VISIBLE, top, RECT{20, 20, 60, 60}, kBlue);
    Pump();
    log_ = {};
    // The parent's fill covers the child's pixels, so the child has to be invalidated too and
    // painted second; the reverse order would leave red at (30,30).
    InvalidateRect(top, nullptr, TRUE);
    Pump();
    std::vector<HWND> order;
    for (const auto& p : log_.paints) order.push_back(p.first);
    EXPECT_EQ(order, (std::vector<HWND>{top, child}));
    EXPECT_EQ(Presented(top, 30, 30), kBluePixel);
}

TEST_F(PaintTest, UpdateNowPaintsAndPresentsBeforeReturning) {
    HWND top = Painter(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 100, 80}, kRed);
    Pump();
    SetWindowLongPtrW(top, GWLP_USERDATA, static_cast<LONG_PTR>(kBlue));
    const RECT part{0, 0, 10, 10};
    // PainterProc fills the client area in blue, yet (50,50) stays red, as it lies outside the 10
    // by 10 clip.
    RedrawWindow(top, &part, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(Presented(top, 5, 5), kBluePixel);
    EXPECT_EQ(Presented(top, 50, 50), kRedPixel) << "only the invalid part was drawn";
}

TEST_F(PaintTest, SiblingsAboveClipAWindowWithClipSiblings) {
    HWND top = Painter(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, RECT{0, 0, 200, 100}, kRed);
    HWND below = Painter(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, top, RECT{0, 0, 100, 100}, kBlue);
    HWND above = Painter(WS_CHILD | WS_VISIBLE, top, RECT{50, 0, 150, 100}, RGB(0, 255, 0));
    Pump();
    // The siblings overlap from x = 50 to 100. At 75 the upper one shows green, and at 25 there is
    // just the lower one.
    EXPECT_EQ(Presented(top, 75, 50), 0xFF00FF00u);
    RedrawWindow(below, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(Presented(top, 75, 50), 0xFF00FF00u) << "the sibling above keeps its pixels";
    EXPECT_EQ(Presented(top, 25, 50), kBluePixel);
    (void)above;
}

TEST_F(PaintTest, ResizingWithRedrawClassStylesRepaintsTheWholeWindow) {
    HWND top = Painter(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 100, 80}, kRed);
    Pump();
    log_ = {};
    SetWindowPos(top, nullptr, 0, 0, 150, 90, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    ASSERT_EQ(log_.paints.size(), 1u);
    const RECT whole{0, 0, 150, 90};
    EXPECT_TRUE(EqualRect(&log_.paints[0].second, &whole));
    EXPECT_EQ(Presented(top, 140, 85), kRedPixel);
}

TEST_F(PaintTest, ScrollingMovesPixelsAndChildrenAndInvalidatesWhatItUncovers) {
    HWND top = Painter(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, RECT{0, 0, 100, 100}, kRed);
    HWND child = Painter(WS_CHILD | WS_VISIBLE, top, RECT{10, 60, 30, 80}, RGB(0, 255, 0));
    Pump();
    // The blue band is drawn straight through a DC, so a repaint by PainterProc would turn it red.
    // Finding blue after the scroll shows that pixels were copied. The band moves from rows 0-10
    // to 20-30, so y = 25 is blue.
    HDC dc = GetDC(top);
    HBRUSH blue = CreateSolidBrush(kBlue);
    const RECT band{0, 0, 100, 10};
    FillRect(dc, &band, blue);
    DeleteObject(blue);
    ReleaseDC(top, dc);
    RECT uncovered;
    // The result 2 is SIMPLEREGION: the uncovered area is one rectangle, the top 20 rows.
    // SW_SCROLLCHILDREN moves the child window too, its top going from 60 to 80.
    EXPECT_EQ(ScrollWindowEx(top, 0, 20, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE | SW_SCROLLCHILDREN), 2);
    const RECT expected{0, 0, 100, 20};
    EXPECT_TRUE(EqualRect(&uncovered, &expected));
    RECT invalid;
    EXPECT_TRUE(GetUpdateRect(top, &invalid, FALSE));
    EXPECT_TRUE(EqualRect(&invalid, &expected));
    RECT childRect;
    GetWindowRect(child, &childRect);
    EXPECT_EQ(childRect.top, 80);
    Pump();
    EXPECT_EQ(Presented(top, 50, 25), kBluePixel) << "the band moved down";
    EXPECT_EQ(Presented(top, 50, 5), kRedPixel) << "the uncovered part was repainted";
    EXPECT_EQ(Presented(top, 20, 85), 0xFF00FF00u);
}

TEST_F(PaintTest, ScrollBarPositionsStayInTheirRange) {
    HWND top = Painter(WS_OVERLAPPEDWINDOW, nullptr, RECT{0, 0, 100, 100}, kRed);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 999;
    info.nPage = 100;
    info.nPos = 5000;
    // The highest position is nMax - (nPage - 1) = 999 - 99 = 900, so 5000 is cut to 900.
    // SetScrollPos returns the position before the change, hence 900 again, while -5 becomes 0.
    EXPECT_EQ(SetScrollInfo(top, SB_VERT, &info, TRUE), 900);
    EXPECT_EQ(SetScrollPos(top, SB_VERT, -5, TRUE), 900);
    EXPECT_EQ(GetScrollPos(top, SB_VERT), 0);
    SCROLLINFO read;
    read.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(top, SB_VERT, &read));
    EXPECT_EQ(read.nMax, 999);
    EXPECT_EQ(read.nPage, 100u);
    DestroyWindow(top);
    EXPECT_FALSE(GetScrollInfo(top, SB_VERT, &read));
}

TEST_F(PaintTest, ScreenDeviceContextShowsOtherProgramsWindows) {
    backend_->SetMonitors({platform::MonitorDescription{RECT{-800, 0, 0, 600}, RECT{-800, 0, 0, 560}, 96, false, L"LEFT"},
                           platform::MonitorDescription{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 728}, 96, true, L"MAIN"}});
    platform::ForeignWindowSpec spec;
    spec.rect = RECT{-300, 100, -100, 300};
    spec.color = 0xFF00FF00;
    backend_->AddForeignWindow(spec);
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(screen);
    EXPECT_EQ(GetPixel(screen, -200, 200), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(screen, -10, 700), RGB(0, 0, 0)) << "no monitor shows this point";
    // HORZRES is the width of the primary, not the 1824 of both monitors together.
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1024);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

// A screen DC taken for its density grabs nothing: the screen is read at
// the first blit from it, so what it shows is the screen of that moment.
TEST_F(PaintTest, ScreenDeviceContextReadsTheScreenOnlyWhenABlitReadsIt) {
    platform::ForeignWindowSpec spec;
    spec.rect = RECT{100, 100, 300, 300};
    spec.color = 0xFF0000FF;
    const auto foreign = backend_->AddForeignWindow(spec);
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(screen);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    spec.color = 0xFFFF0000;
    backend_->UpdateForeignWindow(foreign, spec);
    HDC memory = CreateCompatibleDC(screen);
    // Made from the screen DC, since a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 10);
    HGDIOBJ old = SelectObject(memory, bitmap);
    ASSERT_TRUE(BitBlt(memory, 0, 0, 10, 10, screen, 150, 150, SRCCOPY));
    EXPECT_EQ(GetPixel(memory, 5, 5), RGB(255, 0, 0));
    // Read once: later changes are not seen through the same DC.
    spec.color = 0xFF00FF00;
    backend_->UpdateForeignWindow(foreign, spec);
    EXPECT_EQ(GetPixel(screen, 150, 150), RGB(255, 0, 0));
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

}  // namespace
