/*
 * Scrolls a window over larger content by keeping one offset, which is the position of the client
 * area's top left corner in the content. Bar messages, the wheel and the ScrollLine and ScrollPage
 * calls go through DoScroll, which picks a target; MoveTo clamps it, moves the pixels and sets the
 * bars. A new content or client size must be stored before MoveTo runs, since the clamp is worked
 * out from both, and UpdateBars follows to give the bars their new range. T supplies m_hWnd,
 * Invalidate and DoPaint.
 */
#pragma once

// CScrollWindowImpl: a window whose content is larger than its client area.
// It keeps the scroll offset, the content size and the line and page steps,
// answers WM_HSCROLL, WM_VSCROLL, WM_MOUSEWHEEL (three lines per notch,
// vertically while there is vertical room, else horizontally) and WM_SIZE,
// and paints through T::DoPaint(HDC) with the device context's viewport
// origin moved by the offset, so DoPaint draws in content coordinates.
//
// The window's scroll bars carry the same state (range, page, position),
// and scrolling moves the window's pixels with ScrollWindowEx.

#include "platform/win/gdi_dc.h"
#include "platform/win/paint.h"
#include "platform/win/window_scroll.h"
#include "platform/wtl/window_impl.h"

#include <algorithm>
#include <cstdlib>

// Scroll extended styles.
constexpr DWORD SCRL_SCROLLCHILDREN = 0x00000001;
constexpr DWORD SCRL_ERASEBACKGROUND = 0x00000002;

namespace WTL {

// The scrolling part without a window of its own. T must derive from it, because Self casts this
// to T.
template <class T>
class CScrollImpl {
public:
    // Stays between 0 and Room on each axis, because MoveTo is what writes it; setting it directly
    // would skip the clamp and leave the bars behind.
    POINT m_ptOffset{0, 0};
    SIZE m_sizeAll{0, 0};
    SIZE m_sizeLine{0, 0};
    SIZE m_sizePage{0, 0};
    SIZE m_sizeClient{0, 0};
    // Wheel movement not yet turned into lines, with its sign; less than one notch between
    // messages.
    int m_zDelta = 0;
    int m_nWheelLines = 3;
    DWORD m_dwExtendedStyle = 0;

    DWORD GetScrollExtendedStyle() const { return m_dwExtendedStyle; }
    // With mask 0 the style replaces all bits, otherwise only the bits in mask change: from 3,
    // style 0 with mask 2 leaves 1.
    DWORD SetScrollExtendedStyle(DWORD style, DWORD mask = 0) {
        DWORD old = m_dwExtendedStyle;
        m_dwExtendedStyle = mask == 0 ? style : (m_dwExtendedStyle & ~mask) | (style & mask);
        return old;
    }

    // A new size sets the line and page steps to a hundredth and a tenth of
    // it; the offset goes back to the origin unless told to stay (clamped).
    void SetScrollSize(int cx, int cy, BOOL redraw = TRUE, bool resetOffset = true) {
        m_sizeAll = SIZE{std::max(cx, 0), std::max(cy, 0)};
        // Steps set by the caller are lost here, so call SetScrollLine and SetScrollPage after
        // SetScrollSize. MoveTo returns early when the offset doesn't change, which is why
        // UpdateBars is called as well.
        SetScrollLine(0, 0);
        SetScrollPage(0, 0);
        POINT target = resetOffset ? POINT{0, 0} : m_ptOffset;
        MoveTo(target, redraw);
        UpdateBars(redraw);
        if (redraw) Self().Invalidate();
    }
    void SetScrollSize(SIZE size, BOOL redraw = TRUE, bool resetOffset = true) {
        SetScrollSize(size.cx, size.cy, redraw, resetOffset);
    }
    void GetScrollSize(SIZE& size) const { size = m_sizeAll; }

    // Zero picks the default step.
    void SetScrollLine(int cx, int cy) {
        // The step is at least 1, so a line command still moves in small content: 5000 gives 50,
        // while 50 / 100 gives 0 and is raised to 1.
        m_sizeLine = SIZE{cx > 0 ? cx : std::max(m_sizeAll.cx / 100, 1), cy > 0 ? cy : std::max(m_sizeAll.cy / 100, 1)};
    }
    void GetScrollLine(SIZE& size) const { size = m_sizeLine; }
    void SetScrollPage(int cx, int cy) {
        m_sizePage = SIZE{cx > 0 ? cx : std::max(m_sizeAll.cx / 10, 1), cy > 0 ? cy : std::max(m_sizeAll.cy / 10, 1)};
    }
    void GetScrollPage(SIZE& size) const { size = m_sizePage; }

    // Clamped to the content: never before its start or past its end.
    void SetScrollOffset(int x, int y, BOOL redraw = TRUE) { MoveTo(POINT{x, y}, redraw); }
    void SetScrollOffset(POINT offset, BOOL redraw = TRUE) { MoveTo(offset, redraw); }
    void GetScrollOffset(POINT& offset) const { offset = m_ptOffset; }

    void ScrollLineDown() { DoScroll(SB_VERT, SB_LINEDOWN); }
    void ScrollLineUp() { DoScroll(SB_VERT, SB_LINEUP); }
    void ScrollPageDown() { DoScroll(SB_VERT, SB_PAGEDOWN); }
    void ScrollPageUp() { DoScroll(SB_VERT, SB_PAGEUP); }
    void ScrollTop() { DoScroll(SB_VERT, SB_TOP); }
    void ScrollBottom() { DoScroll(SB_VERT, SB_BOTTOM); }
    void ScrollLineRight() { DoScroll(SB_HORZ, SB_LINEDOWN); }
    void ScrollLineLeft() { DoScroll(SB_HORZ, SB_LINEUP); }

    BEGIN_MSG_MAP(CScrollImpl)
        MESSAGE_HANDLER(WM_VSCROLL, OnVScroll)
        MESSAGE_HANDLER(WM_HSCROLL, OnHScroll)
        MESSAGE_HANDLER(WM_MOUSEWHEEL, OnMouseWheel)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
    END_MSG_MAP()

    LRESULT OnVScroll(UINT, WPARAM wParam, LPARAM, BOOL&) {
        DoScroll(SB_VERT, LOWORD(wParam), HIWORD(wParam));
        return 0;
    }
    LRESULT OnHScroll(UINT, WPARAM wParam, LPARAM, BOOL&) {
        DoScroll(SB_HORZ, LOWORD(wParam), HIWORD(wParam));
        return 0;
    }
    LRESULT OnMouseWheel(UINT, WPARAM wParam, LPARAM, BOOL&) {
        // Deltas below a notch add up until they make one.
        m_zDelta += GET_WHEEL_DELTA_WPARAM(wParam);
        int bar = Room(SB_VERT) > 0 ? SB_VERT : SB_HORZ;
        int code = m_zDelta > 0 ? SB_LINEUP : SB_LINEDOWN;
        // Whole notches only: deltas of -50, -50 and -50 add up to -150, which scrolls one notch,
        // three lines down, and leaves -30 for the next message.
        int lines = std::abs(m_zDelta) / WHEEL_DELTA * m_nWheelLines;
        for (int i = 0; i < lines; ++i) DoScroll(bar, code);
        m_zDelta %= WHEEL_DELTA;
        return 0;
    }
    LRESULT OnSize(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
        m_sizeClient = SIZE{LOWORD(lParam), HIWORD(lParam)};
        // A larger client area leaves less room, so the old offset may now be too far. With
        // content of 1000 and offset 700, growing from 300 to 400 pulls the offset back to 600.
        MoveTo(m_ptOffset, TRUE);
        UpdateBars(TRUE);
        // Lets the window's other handlers see WM_SIZE too.
        handled = FALSE;
        return 1;
    }
    LRESULT OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&) {
        T& self = Self();
        // A DC handed in with the message may already have an origin of its own, so the offset is
        // added to it and the old origin put back after drawing. The DC from BeginPaint below
        // belongs to this paint alone and has its origin set outright.
        if (wParam) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            POINT previous{};
            OffsetViewportOrgEx(dc, -m_ptOffset.x, -m_ptOffset.y, &previous);
            self.DoPaint(dc);
            SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
            return 0;
        }
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(self.m_hWnd, &paint);
        if (!dc) return 0;
        SetViewportOrgEx(dc, -m_ptOffset.x, -m_ptOffset.y, nullptr);
        self.DoPaint(dc);
        EndPaint(self.m_hWnd, &paint);
        return 0;
    }

    // Turns a scroll code into a target on one axis and leaves the other as it is. The horizontal
    // bar uses the same codes, since left and right share the values of up and down in Windows.
    // Targets may overshoot, as MoveTo clamps them; a code not listed, such as SB_ENDSCROLL, moves
    // nothing.
    void DoScroll(int bar, int code, int thumb = 0) {
        bool vertical = bar == SB_VERT;
        int line = vertical ? m_sizeLine.cy : m_sizeLine.cx;
        int page = vertical ? m_sizePage.cy : m_sizePage.cx;
        int current = vertical ? m_ptOffset.y : m_ptOffset.x;
        int target = current;
        switch (code) {
            case SB_LINEUP: target = current - line; break;
            case SB_LINEDOWN: target = current + line; break;
            case SB_PAGEUP: target = current - page; break;
            case SB_PAGEDOWN: target = current + page; break;
            case SB_THUMBPOSITION:
            case SB_THUMBTRACK: target = TrackPosition(bar, thumb); break;
            case SB_TOP: target = 0; break;
            case SB_BOTTOM: target = Room(bar); break;
            default: return;
        }
        POINT offset = m_ptOffset;
        (vertical ? offset.y : offset.x) = target;
        MoveTo(offset, TRUE);
    }

private:
    T& Self() { return *static_cast<T*>(this); }

    // The largest offset on an axis: content 1000 in a client area of 300 gives 700, and content
    // that fits gives 0.
    int Room(int bar) const {
        return bar == SB_VERT ? std::max(0L, static_cast<long>(m_sizeAll.cy - m_sizeClient.cy))
                              : std::max(0L, static_cast<long>(m_sizeAll.cx - m_sizeClient.cx));
    }

    void MoveTo(POINT target, BOOL redraw) {
        POINT clamped{std::clamp(static_cast<int>(target.x), 0, Room(SB_HORZ)),
                      std::clamp(static_cast<int>(target.y), 0, Room(SB_VERT))};
        // Old minus new, the way the pixels move: going from offset 100 to 150 gives -50, so the
        // picture moves up or left.
        int dx = m_ptOffset.x - clamped.x;
        int dy = m_ptOffset.y - clamped.y;
        m_ptOffset = clamped;
        if (dx == 0 && dy == 0) return;
        HWND window = Self().m_hWnd;
        // The offset is kept even before the window exists, and a later UpdateBars passes it on to
        // the bars.
        if (!window) return;
        bool moveChildren = (m_dwExtendedStyle & SCRL_SCROLLCHILDREN) != 0;
        UINT flags = (redraw ? SW_INVALIDATE : 0) | (moveChildren ? SW_SCROLLCHILDREN : 0) |
                     ((m_dwExtendedStyle & SCRL_ERASEBACKGROUND) ? SW_ERASE : 0);
        if (flags != 0) ::ScrollWindowEx(window, dx, dy, nullptr, nullptr, nullptr, nullptr, flags);
        SetBarPosition(SB_HORZ, m_ptOffset.x, redraw);
        SetBarPosition(SB_VERT, m_ptOffset.y, redraw);
    }

    void SetBarPosition(int bar, int position, BOOL redraw) {
        SCROLLINFO info;
        info.fMask = SIF_POS;
        info.nPos = position;
        ::SetScrollInfo(Self().m_hWnd, bar, &info, redraw);
    }

    void UpdateBars(BOOL redraw) {
        HWND window = Self().m_hWnd;
        if (!window) return;
        for (int bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO info;
            // SIF_DISABLENOSCROLL keeps a bar in place but greyed when the content fits. Hiding it
            // would change the client size and so the layout.
            info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
            info.nMin = 0;
            // The range includes both ends, hence the -1. Windows lets the thumb go to nMax -
            // nPage + 1: for content 1000 and client 300 that is 999 - 300 + 1 = 700, the same as
            // Room.
            info.nMax = std::max(0, static_cast<int>(bar == SB_HORZ ? m_sizeAll.cx : m_sizeAll.cy) - 1);
            // The bar's page is the visible client size, which sets the thumb's length; the step
            // in m_sizePage is separate.
            info.nPage = static_cast<UINT>(std::max(0L, static_cast<long>(bar == SB_HORZ ? m_sizeClient.cx : m_sizeClient.cy)));
            info.nPos = bar == SB_HORZ ? m_ptOffset.x : m_ptOffset.y;
            ::SetScrollInfo(window, bar, &info, redraw);
        }
    }

    // The bar's 32-bit track position when it has one; the message carries 16 bits.
    int TrackPosition(int bar, int thumb) {
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        // A position of 70000 would arrive in the message as 4464, its low 16 bits, so the bar's
        // own value comes first.
        if (Self().m_hWnd && ::GetScrollInfo(Self().m_hWnd, bar, &info) && info.nTrackPos != 0) return info.nTrackPos;
        return thumb;
    }
};

// Joins the window and the scrolling. A T with a message map of its own hides this one and must
// chain to it, or scrolling and painting get no messages.
template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CScrollWindowImpl : public ATL::CWindowImpl<T, TBase, TWinTraits>, public CScrollImpl<T> {
public:
    BEGIN_MSG_MAP(CScrollWindowImpl)
        CHAIN_MSG_MAP(CScrollImpl<T>)
    END_MSG_MAP()
};

}  // namespace WTL

using WTL::CScrollImpl;
using WTL::CScrollWindowImpl;
