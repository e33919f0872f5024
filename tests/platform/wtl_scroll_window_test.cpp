/*
 * Puts a scrolling Canvas of 100 by 80 pixels into a frame and checks the arithmetic of
 * CScrollWindowImpl. The offset runs from 0 to the content size less the window size on each axis,
 * whether it is set directly, moved by scroll bar or wheel messages, or caught by a resize. For
 * painting, the base class shifts the viewport origin back by the offset, so DoPaint can draw at
 * fixed content positions.
 */
#include "support/headless_fixture.h"

#include "platform/win/gdi_brush_pen.h"
#include "platform/win/gdi_draw.h"
#include "platform/win/gdi_objects.h"
#include "platform/wtl/scroll_window.h"

#include <vector>

using headless::HeadlessTest;

namespace {

constexpr COLORREF kMark = RGB(255, 0, 0);

// Paints one red pixel at a fixed content position.
class Canvas : public CScrollWindowImpl<Canvas> {
public:
    // Chains to the base class for all messages: it does the scrolling, sizing and painting, and
    // calls DoPaint. Without the chain the canvas would not scroll.
    BEGIN_MSG_MAP(Canvas)
        CHAIN_MSG_MAP(CScrollWindowImpl<Canvas>)
    END_MSG_MAP()

    void DoPaint(HDC dc) {
        POINT origin{};
        // The origin is already shifted when DoPaint is called; it is kept so the tests can check
        // the shift itself.
        GetViewportOrgEx(dc, &origin);
        origins.push_back(origin);
        // The right and bottom edges are left out of a fill, so this covers exactly the pixel at
        // (50, 60).
        RECT mark{50, 60, 51, 61};
        HBRUSH brush = CreateSolidBrush(kMark);
        FillRect(dc, &mark, brush);
        DeleteObject(brush);
    }
    std::vector<POINT> origins;
};

class WtlScrollWindowTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        frame_ = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 400, 300});
        ASSERT_TRUE(canvas_.Create(frame_, RECT{0, 0, 100, 80}));
    }
    void TearDown() override {
        // Destroying the frame takes the canvas window with it, while the canvas_ object and the
        // base fixture are still there.
        DestroyWindow(frame_);
        HeadlessTest::TearDown();
    }
    POINT Offset() {
        POINT p{};
        canvas_.GetScrollOffset(p);
        return p;
    }
    HWND frame_ = nullptr;
    Canvas canvas_;
};

TEST_F(WtlScrollWindowTest, OffsetsStayInsideTheContent) {
    canvas_.SetScrollSize(1000, 500);
    SIZE line{}, page{};
    canvas_.GetScrollLine(line);
    canvas_.GetScrollPage(page);
    // Unless told otherwise, a line is a hundredth of the content and a page a tenth: 1000 gives
    // 10 and 100, 500 gives 5 and 50.
    EXPECT_EQ(line.cx, 10);
    EXPECT_EQ(line.cy, 5);
    EXPECT_EQ(page.cx, 100);
    EXPECT_EQ(page.cy, 50);
    struct Case {
        POINT requested;
        POINT expected;
    };
    // The largest offset is 1000 - 100 = 900 across and 500 - 80 = 420 down. Requests beyond are
    // cut to that, negative ones become 0, and the limit itself can be reached.
    const std::vector<Case> cases = {
        {{30, 40}, {30, 40}}, {{-5, -1}, {0, 0}}, {{5000, 5000}, {900, 420}}, {{900, 420}, {900, 420}}};
    for (const auto& c : cases) {
        canvas_.SetScrollOffset(c.requested.x, c.requested.y);
        EXPECT_EQ(Offset().x, c.expected.x);
        EXPECT_EQ(Offset().y, c.expected.y);
    }
    // The window's vertical bar carries the same state.
    SCROLLINFO bar;
    bar.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(canvas_, SB_VERT, &bar));
    // The bar's maximum is inclusive, so 500 rows end at 499. With a page of 80 the last position
    // is 499 - 80 + 1 = 420, the same limit as the offset's.
    EXPECT_EQ(bar.nMax, 499);
    EXPECT_EQ(bar.nPage, 80u);
    EXPECT_EQ(bar.nPos, 420);
    // A smaller size keeps the offset when asked, clamped to the new range.
    canvas_.SetScrollSize(300, 200, TRUE, false);
    // From (900, 420) the offset is cut to 300 - 100 = 200 and 200 - 80 = 120.
    EXPECT_EQ(Offset().x, 200);
    EXPECT_EQ(Offset().y, 120);
    canvas_.SetScrollSize(300, 200);
    // Setting a size without the extra arguments takes the offset back to 0.
    EXPECT_EQ(Offset().x, 0);
    // Content smaller than the window: nothing to scroll.
    canvas_.SetScrollSize(50, 50);
    canvas_.SetScrollOffset(10, 10);
    EXPECT_EQ(Offset().x, 0);
    EXPECT_EQ(Offset().y, 0);
}

TEST_F(WtlScrollWindowTest, ScrollBarCodesAndWheelNotchesMoveByLinesAndPages) {
    canvas_.SetScrollSize(1000, 1000);  // lines of 10, pages of 100
    struct Case {
        UINT message;
        WPARAM wParam;
        POINT expected;
    };
    // The cases build on each other: each starts at the offset the one before left, so their order
    // matters. SB_BOTTOM gives 1000 - 80 = 920. The first half notch moves nothing but is
    // remembered, and the second completes the three lines from 30 back to 0.
    const std::vector<Case> cases = {
        {WM_VSCROLL, SB_LINEDOWN, {0, 10}},
        {WM_VSCROLL, SB_PAGEDOWN, {0, 110}},
        {WM_VSCROLL, SB_LINEUP, {0, 100}},
        {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 333), {333, 100}},
        {WM_HSCROLL, SB_PAGEUP, {233, 100}},
        {WM_VSCROLL, SB_BOTTOM, {233, 920}},
        {WM_VSCROLL, SB_TOP, {233, 0}},
        {WM_HSCROLL, SB_ENDSCROLL, {233, 0}},
        // One notch down is three lines.
        {WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), {233, 30}},
        // Half notches add up to one.
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), {233, 30}},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), {233, 0}},
    };
    for (const auto& c : cases) {
        canvas_.SendMessage(c.message, c.wParam, 0);
        EXPECT_EQ(Offset().x, c.expected.x) << c.message << " " << c.wParam;
        EXPECT_EQ(Offset().y, c.expected.y) << c.message << " " << c.wParam;
    }
    // Without vertical room the wheel scrolls sideways.
    canvas_.SetScrollSize(1000, 50);
    canvas_.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    // The content is 50 high in a window of 80, so there is no way down. One notch goes three
    // lines of 10 sideways, from the 0 the new size left.
    EXPECT_EQ(Offset().x, 30);
}

TEST_F(WtlScrollWindowTest, ResizingTheWindowClampsTheOffset) {
    canvas_.SetScrollSize(200, 200);
    canvas_.SetScrollOffset(100, 120);
    // Both axes start at their limit, 200 - 100 = 100 and 200 - 80 = 120, so a larger window has
    // to pull both back, here to 200 - 150 = 50.
    EXPECT_EQ(Offset().y, 120);
    canvas_.MoveWindow(0, 0, 150, 150);
    EXPECT_EQ(Offset().x, 50);
    EXPECT_EQ(Offset().y, 50);
}

TEST_F(WtlScrollWindowTest, PaintingDrawsContentCoordinatesShiftedByTheOffset) {
    canvas_.SetScrollSize(500, 500);
    canvas_.SetScrollOffset(20, 10);
    // Makes the window paint now, so that origins and the pixels are there to be read.
    canvas_.UpdateWindow();
    ASSERT_FALSE(canvas_.origins.empty());
    EXPECT_EQ(canvas_.origins.back().x, -20);
    EXPECT_EQ(canvas_.origins.back().y, -10);
    HDC dc = GetDC(canvas_);
    // Content (50, 60) less the offset (20, 10) is window position (30, 50). Unshifted drawing
    // would have marked (50, 60) instead, which the next line rules out.
    EXPECT_EQ(GetPixel(dc, 30, 50), kMark);
    EXPECT_NE(GetPixel(dc, 50, 60), kMark);
    ReleaseDC(canvas_, dc);

    // A print into a given DC keeps the caller's origin and adds the offset.
    HDC memory = CreateCompatibleDC(nullptr);
    SetViewportOrgEx(memory, 5, 5, nullptr);
    canvas_.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    // The caller's 5 less the offset 20. The caller's own origin has to be back in place
    // afterwards, as checked below.
    EXPECT_EQ(canvas_.origins.back().x, -15);
    POINT after{};
    GetViewportOrgEx(memory, &after);
    EXPECT_EQ(after.x, 5);
    DeleteDC(memory);
}

TEST_F(WtlScrollWindowTest, ChildrenMoveWithTheContentWhenAsked) {
    canvas_.SetScrollExtendedStyle(SCRL_SCROLLCHILDREN);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, canvas_, RECT{40, 40, 60, 60});
    canvas_.SetScrollSize(500, 500);
    canvas_.SetScrollOffset(15, 25);
    RECT r{};
    GetWindowRect(child, &r);
    // GetWindowRect answers in screen coordinates; both corners are brought into the canvas, where
    // 40 - 15 = 25 and 40 - 25 = 15.
    MapWindowPoints(nullptr, canvas_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 25);
    EXPECT_EQ(r.top, 15);
}

}  // namespace
