/*
 * Maps an integer position in a range to the client x of a round thumb and back, and uses that
 * mapping for drawing, mouse, keys and messages. Handle receives the window's messages and passes
 * input to the gesture methods. These change position_ before they notify the parent, so a parent
 * that asks for TBM_GETPOS inside its handler reads the new value. A press starts one of two
 * gestures, dragging or paging, and EndGesture closes both. Channel and thumb are worked out from
 * client size, DPI and range on each call, so a resize needs only a repaint.
 */
#include "platform/controls/trackbar_control.h"

#include "platform/controls/control_paint.h"
#include "platform/controls/control_window.h"
#include "platform/controls/hover_tracker.h"
#include "platform/win/cursor.h"
#include "platform/win/input.h"
#include "platform/win/timer.h"
#include "platform/wtl/dialog_manager.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;

class TrackbarControl {
public:
    explicit TrackbarControl(HWND window) : window_(window) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)); }
    void Redraw() { InvalidateRect(window_, nullptr, TRUE); }
    int ThumbSize() const;
    RECT Channel() const;
    RECT Thumb() const;
    int XOf(int position) const;
    int PositionAt(int x) const;
    bool SetPosition(int position);
    void SetRange(int minimum, int maximum, bool redraw);
    void Notify(WORD code, int position = 0);
    void Move(WORD code, int position);
    bool OnKey(WPARAM key);
    void OnButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnButtonUp();
    void PageTowards(POINT point);
    void EndGesture(bool notify);
    LRESULT Measure(UINT message, LPARAM lParam) const;
    void Paint(HDC dc, const RECT& client);

    HWND window_;
    HoverTracker hover_;
    // SetRange, SetPosition and TBM_SETPOS keep minimum_ <= position_ <= maximum_, and the drawing
    // relies on it.
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    int line_ = 1;
    int page_ = 20;
    // Set by TBM_SETPAGESIZE. Until then SetRange derives page_ from the range; afterwards the
    // caller's page survives range changes.
    bool pageSet_ = false;
    int ticFrequency_ = 1;
    int thumbLength_ = 0;  // 0: from the density
    bool dragging_ = false;
    // Pointer x minus thumb centre at the press, taken off again on each move so that the thumb
    // does not jump under the pointer.
    int grabOffset_ = 0;
    bool paging_ = false;
    // Updated on each mouse move, so a repeating page step heads for where the pointer is now, not
    // where it was pressed.
    POINT lastPoint_{};
    // Set by a handled key press. Auto-repeat may send many presses, but the one release then
    // sends a single TB_ENDTRACK.
    bool keyGesture_ = false;
    bool focused_ = false;
};

// Fits the thumb into the client height less two pixels, but never below 4. A wanted size of 24 in
// a client 20 high gives 18.
int TrackbarControl::ThumbSize() const {
    RECT client;
    GetClientRect(window_, &client);
    const int wanted = thumbLength_ > 0 ? thumbLength_ : ScaleToDpi(16, ControlDpi(window_));
    return std::max(4, std::min<int>(wanted, client.bottom - client.top - 2));
}

// Leaves half a thumb plus a small gap at each side, so the thumb stays inside the client at both
// ends. With a 16-pixel thumb and scaled values of 2 and 4, a 200 by 30 client gives x 10 to 190
// and y 13 to 17. A client too narrow for both margins gives a channel of zero width, not a
// negative one.
RECT TrackbarControl::Channel() const {
    RECT client;
    GetClientRect(window_, &client);
    const int dpi = ControlDpi(window_);
    const int margin = ThumbSize() / 2 + ScaleToDpi(2, dpi);
    const int thickness = std::max(2, ScaleToDpi(4, dpi));
    const int middle = (client.bottom - client.top) / 2;
    return RECT{margin, middle - thickness / 2, std::max<int>(margin, client.right - margin),
                middle - thickness / 2 + thickness};
}

// Gives the thumb's centre. In a channel from 10 to 190 with range 0 to 100, position 25 lies at
// 10 + 0.25 * 180 = 55. An empty range would divide by zero, so it maps to the left end.
int TrackbarControl::XOf(int position) const {
    const RECT channel = Channel();
    const int range = maximum_ - minimum_;
    if (range <= 0) return channel.left;
    const double share = static_cast<double>(position - minimum_) / range;
    return channel.left + static_cast<int>(std::lround(share * (channel.right - channel.left)));
}

// The inverse of XOf: with the same channel, x 55 gives 25 again. An x outside the channel is
// clamped to an end, which lets a drag run past the window's edge.
int TrackbarControl::PositionAt(int x) const {
    const RECT channel = Channel();
    const int width = channel.right - channel.left;
    if (width <= 0) return minimum_;
    const double share = std::clamp(static_cast<double>(x - channel.left) / width, 0.0, 1.0);
    return minimum_ + static_cast<int>(std::lround(share * (maximum_ - minimum_)));
}

RECT TrackbarControl::Thumb() const {
    RECT client;
    GetClientRect(window_, &client);
    const int size = ThumbSize();
    const int x = XOf(position_) - size / 2;
    const int y = (client.bottom - client.top - size) / 2;
    return RECT{x, y, x + size, y + size};
}

// Returns whether the position changed after clamping. Dragging and TBM_SETPOSNOTIFY notify only
// on true.
bool TrackbarControl::SetPosition(int position) {
    position = std::clamp(position, minimum_, std::max(minimum_, maximum_));
    if (position == position_) return false;
    position_ = position;
    Redraw();
    return true;
}

// A maximum below the minimum is raised to it, so setting a minimum of 150 on 0 to 100 gives 150
// to 150. The derived page is a fifth of the range but at least 1, or paging would stand still on
// a range such as 0 to 3.
void TrackbarControl::SetRange(int minimum, int maximum, bool redraw) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    if (!pageSet_) page_ = std::max(1, (maximum_ - minimum_) / 5);
    position_ = std::clamp(position_, minimum_, maximum_);
    if (redraw) Redraw();
}

// Sends synchronously, so the parent's handler runs, and may call back into this control, before
// this returns. The high word holds only 16 bits of the position; TBM_GETPOS gives the full value.
void TrackbarControl::Notify(WORD code, int position) {
    HWND parent = GetParent(window_);
    if (!parent) return;
    const UINT message = (Style() & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessageW(parent, message, MAKEWPARAM(code, static_cast<WORD>(position)), reinterpret_cast<LPARAM>(window_));
}

// Notifies even if the position stays put, so a key pressed at the end of the range still reaches
// the parent.
void TrackbarControl::Move(WORD code, int position) {
    SetPosition(position);
    Notify(code);
}

// Steps may overshoot the range because SetPosition clamps them. False sends the key on to the
// default procedure.
bool TrackbarControl::OnKey(WPARAM key) {
    switch (key) {
        case VK_LEFT:
        case VK_UP: Move(TB_LINEUP, position_ - line_); break;
        case VK_RIGHT:
        case VK_DOWN: Move(TB_LINEDOWN, position_ + line_); break;
        case VK_PRIOR: Move(TB_PAGEUP, position_ - page_); break;
        case VK_NEXT: Move(TB_PAGEDOWN, position_ + page_); break;
        case VK_HOME: Move(TB_TOP, minimum_); break;
        case VK_END: Move(TB_BOTTOM, maximum_); break;
        default: return false;
    }
    keyGesture_ = true;
    return true;
}

// Moves one page but not past the pointer. From 50 with a page of 20, a pointer at position 40
// gives max(30, 40) = 40, and one at 10 gives 30. Only x is compared, so repeats stop once the
// thumb is under the pointer's column.
void TrackbarControl::PageTowards(POINT point) {
    const RECT thumb = Thumb();
    if (point.x >= thumb.left && point.x < thumb.right) return;
    if (point.x < thumb.left) Move(TB_PAGEUP, std::max(position_ - page_, PositionAt(point.x)));
    else Move(TB_PAGEDOWN, std::min(position_ + page_, PositionAt(point.x)));
}

void TrackbarControl::OnButtonDown(POINT point) {
    if (GetFocus() != window_) SetFocus(window_);
    // With the capture held, moves and the release arrive even when the pointer has left the
    // window.
    SetCapture(window_);
    lastPoint_ = point;
    const RECT thumb = Thumb();
    if (point.x >= thumb.left && point.x < thumb.right && point.y >= thumb.top && point.y < thumb.bottom) {
        dragging_ = true;
        // Pressing at 58 with the centre at 55 stores 3; moving to 76 then asks for the position
        // at 73.
        grabOffset_ = point.x - XOf(position_);
        Redraw();
        return;
    }
    paging_ = true;
    PageTowards(point);
    SetTimer(window_, kRepeatTimer, kTrackbarRepeatDelay, nullptr);
}

void TrackbarControl::OnMouseMove(POINT point) {
    lastPoint_ = point;
    if (hover_.Enter(window_)) Redraw();
    if (!dragging_) return;
    if (SetPosition(PositionAt(point.x - grabOffset_))) Notify(TB_THUMBTRACK, position_);
}

// Ends either gesture and tells the parent. The flags are cleared before the notifications, so a
// handler that takes the capture away finds no gesture left to end twice. A drag reports its final
// position before TB_ENDTRACK.
void TrackbarControl::EndGesture(bool notify) {
    const bool wasDragging = dragging_;
    const bool wasPaging = paging_;
    dragging_ = false;
    paging_ = false;
    KillTimer(window_, kRepeatTimer);
    Redraw();
    if (!notify) return;
    if (wasDragging) Notify(TB_THUMBPOSITION, position_);
    if (wasDragging || wasPaging) Notify(TB_ENDTRACK);
}

void TrackbarControl::OnButtonUp() {
    // If losing the capture has already ended the gesture, the release has nothing more to do.
    if (!dragging_ && !paging_) return;
    const bool captured = GetCapture() == window_;
    // Releasing the capture below must not end the gesture a second time.
    EndGesture(true);
    if (captured) ReleaseCapture();
}

LRESULT TrackbarControl::Measure(UINT message, LPARAM lParam) const {
    auto* out = reinterpret_cast<RECT*>(lParam);
    if (!out) return 0;
    *out = message == TBM_GETTHUMBRECT ? Thumb() : Channel();
    return 0;
}

LRESULT TrackbarControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case TBM_GETPOS: return position_;
        case TBM_GETRANGEMIN: return minimum_;
        case TBM_GETRANGEMAX: return maximum_;
        case TBM_SETPOS:
            position_ = std::clamp(static_cast<int>(lParam), minimum_, maximum_);
            if (wParam) Redraw();
            return 0;
        case TBM_SETPOSNOTIFY:
            if (SetPosition(static_cast<int>(lParam))) Notify(TB_THUMBPOSITION, position_);
            return 0;
        case TBM_SETRANGE:
            // The casts to short keep negative limits: a low word of 0xFFF6 becomes -10.
            SetRange(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), wParam != 0);
            return 0;
        case TBM_SETRANGEMIN: SetRange(static_cast<int>(lParam), maximum_, wParam != 0); return 0;
        case TBM_SETRANGEMAX: SetRange(minimum_, static_cast<int>(lParam), wParam != 0); return 0;
        case TBM_SETPAGESIZE: {
            const int old = page_;
            page_ = std::max(1, static_cast<int>(lParam));
            pageSet_ = true;
            return old;
        }
        case TBM_GETPAGESIZE: return page_;
        case TBM_SETLINESIZE: {
            const int old = line_;
            line_ = std::max(1, static_cast<int>(lParam));
            return old;
        }
        case TBM_GETLINESIZE: return line_;
        // A frequency of at least 1 is needed because Paint steps by it; zero would loop forever.
        case TBM_SETTICFREQ: ticFrequency_ = std::max(1, static_cast<int>(wParam)); Redraw(); return 0;
        case TBM_SETTIC: return TRUE;
        case TBM_SETTHUMBLENGTH: thumbLength_ = std::max(0, static_cast<int>(wParam)); Redraw(); return 0;
        case TBM_GETTHUMBLENGTH: return ThumbSize();
        case TBM_GETTHUMBRECT:
        case TBM_GETCHANNELRECT: return Measure(message, lParam);
        // Without this answer a dialog would use the arrow keys to move the focus between
        // controls.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_KEYDOWN:
            if (OnKey(wParam)) return 0;
            break;
        case WM_KEYUP:
            if (!keyGesture_) break;
            keyGesture_ = false;
            Notify(TB_ENDTRACK);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: OnButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
        case WM_MOUSEMOVE: OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
        case WM_LBUTTONUP: OnButtonUp(); return 0;
        case WM_MOUSELEAVE:
            if (hover_.Leave()) Redraw();
            return 0;
        case WM_CAPTURECHANGED:
            // lParam is the window that gains the capture. Losing it to another window ends the
            // gesture just as a release does.
            if (reinterpret_cast<HWND>(lParam) != window_ && (dragging_ || paging_)) EndGesture(true);
            return 0;
        case WM_TIMER:
            if (wParam != kRepeatTimer) break;
            // A tick already queued can arrive after the gesture has ended.
            if (!paging_) {
                KillTimer(window_, kRepeatTimer);
                return 0;
            }
            // Reusing the id replaces the first, longer delay with the repeat interval. This comes
            // before the page step because the parent may end the gesture in its handler, and
            // setting the timer afterwards would start it again.
            SetTimer(window_, kRepeatTimer, kTrackbarRepeatInterval, nullptr);
            PageTowards(lastPoint_);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            focused_ = message == WM_SETFOCUS;
            Redraw();
            return 0;
        case WM_ENABLE:
        case WM_SIZE: Redraw(); return 0;
        // Paint fills the background itself, so a separate erase would only add flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT: {
            ControlPaint paint(window_, wParam);
            if (paint.Dc()) Paint(paint.Dc(), paint.Client());
            return 0;
        }
        default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void TrackbarControl::Paint(HDC dc, const RECT& client) {
    HBRUSH brush = ParentControlColors(window_, WM_CTLCOLORSTATIC, dc);
    if (brush) FillRect(dc, &client, brush);
    DcCairo drawing(dc);
    cairo_t* cr = drawing.Cr();
    if (!cr) return;
    const int dpi = ControlDpi(window_);
    const bool enabled = IsWindowEnabled(window_) != FALSE;
    const COLORREF accent = !enabled ? look::kDisabledText : dragging_ ? look::kAccentPressed : look::kAccent;
    const RECT channel = Channel();
    const double radius = (channel.bottom - channel.top) / 2.0;
    // The rounded ends lie outside the channel, so positions map onto the straight part alone.
    const RECT track{channel.left - static_cast<int>(radius), channel.top, channel.right + static_cast<int>(radius),
                     channel.bottom};
    FillRounded(cr, track, radius, look::kTrack);
    const RECT filled{track.left, channel.top, XOf(position_), channel.bottom};
    if (filled.right > filled.left) FillRounded(cr, filled, radius, accent);
    if ((Style() & TBS_AUTOTICKS) && !(Style() & TBS_NOTICKS) && maximum_ > minimum_) {
        SetSourceColor(cr, look::kBorder);
        const double size = std::max(1, ScaleToDpi(1, dpi));
        // Ticks count from the minimum, and the maximum gets one only if the steps land on it: 0
        // to 10 by 4 draws 0, 4 and 8.
        for (int p = minimum_; p <= maximum_; p += ticFrequency_) {
            cairo_rectangle(cr, XOf(p) - size / 2, client.bottom - ScaleToDpi(4, dpi), size, ScaleToDpi(3, dpi));
        }
        cairo_fill(cr);
    }
    if (Style() & TBS_NOTHUMB) return;
    const RECT thumb = Thumb();
    const double centerX = (thumb.left + thumb.right) / 2.0;
    const double centerY = (thumb.top + thumb.bottom) / 2.0;
    const double outer = (thumb.right - thumb.left) / 2.0;
    const double line = std::max(1, ScaleToDpi(1, dpi));
    // A leftover current point would make cairo_arc draw a line from it to the circle.
    cairo_new_path(cr);
    // Half the line width is taken off so that the outline stays within the thumb's rectangle.
    cairo_arc(cr, centerX, centerY, outer - line / 2, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    SetSourceColor(cr, focused_ ? look::kAccent : look::kBorder);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    // Radius of the inner dot as a share of the thumb's. Dragging wins over hovering: a 16-pixel
    // thumb gets about 3.4 dragged, 5 hovered and 4 at rest.
    const double share = dragging_ ? 0.42 : hover_.Hot() ? 0.62 : 0.5;
    cairo_arc(cr, centerX, centerY, outer * share, 0, 2 * M_PI);
    SetSourceColor(cr, accent);
    cairo_fill(cr);
}

}  // namespace

bool RegisterTrackbarControlClass() {
    WNDCLASSEXW wc{};
    // With CS_DBLCLKS the second of two quick presses arrives as WM_LBUTTONDBLCLK, which Handle
    // treats as a normal press.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = ControlProcedure<TrackbarControl>;
    wc.cbWndExtra = kControlExtraBytes;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = TRACKBAR_CLASSW;
    return RegisterClassExW(&wc) != 0;
}

}  // namespace platform
