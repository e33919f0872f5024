/*
 * Shows a small text window near the pointer for areas of other windows that were registered as
 * tools. The owners pass on their mouse messages with TTM_RELAYEVENT; Relay finds the tool under
 * the pointer and starts a timer, whose tick makes Show fetch the text, size and place the window
 * and start a second timer that hides it. Without relayed mouse moves no tool becomes current and
 * no tip appears. The current and the suppressed tool are positions in the tool list, so removing
 * a tool resets both.
 */
#include "platform/controls/tooltip_control.h"

#include "platform/controls/control_paint.h"
#include "platform/controls/control_window.h"
#include "platform/win/cursor.h"
#include "platform/win/monitor.h"
#include "platform/win/resource.h"
#include "platform/win/timer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;

// A copy of the caller's TTTOOLINFOW, text included, so the caller's structure and buffer needn't
// outlive the message. With TTF_IDISHWND the id is itself a window handle.
struct Tool {
    UINT flags = 0;
    HWND window = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    std::wstring text;
    bool callback = false;
    HINSTANCE instance = nullptr;
    LPARAM data = 0;
};

// One pointer field carries four meanings: null, the callback marker, a resource id below 0x10000,
// or real text. The last alone may be read as a string.
bool IsTextPointer(LPCWSTR text) {
    return text && text != LPSTR_TEXTCALLBACKW && reinterpret_cast<ULONG_PTR>(text) >= 0x10000;
}

class TooltipControl {
public:
    explicit TooltipControl(HWND window) : window_(window) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    int Find(HWND window, UINT_PTR id) const;
    bool AddTool(const TTTOOLINFOW* info);
    void Relay(const MSG& message);
    int ToolAt(HWND window, POINT point) const;
    std::wstring TextOf(int index);
    void Show();
    void Hide();
    SIZE Measure(const std::wstring& text, int dpi);
    void Paint(HDC dc, const RECT& client);

    HWND window_;
    std::vector<Tool> tools_;
    ControlFont font_;
    bool active_ = true;
    // The tool last found under the pointer, or -1. It stays set when the tip times out, so the
    // tip doesn't come back until the pointer has left the tool.
    int current_ = -1;
    int suppressed_ = -1;  // clicked: no tip until the pointer leaves this tool
    bool shown_ = false;
    // In screen coordinates, as Show needs for the monitor and the window position.
    POINT pointer_{};
    UINT initialDelay_ = kTooltipInitialDelay;
    UINT popDelay_ = kTooltipPopDelay;
    // Zero or less means a single line without wrapping.
    int maxWidth_ = -1;
};

int TooltipControl::Find(HWND window, UINT_PTR id) const {
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        if (tools_[i].window == window && tools_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

bool TooltipControl::AddTool(const TTTOOLINFOW* info) {
    // Accepts shorter structures that end before lParam, as long as the fields up to there are
    // present.
    if (!info || info->cbSize < offsetof(TTTOOLINFOW, lParam)) return false;
    // Window and id together are the key. A second tool with the same key is refused and the first
    // keeps its rectangle and text.
    if (Find(info->hwnd, info->uId) >= 0) return false;
    Tool tool;
    tool.flags = info->uFlags;
    tool.window = info->hwnd;
    tool.id = info->uId;
    tool.rect = info->rect;
    tool.callback = info->lpszText == LPSTR_TEXTCALLBACKW;
    if (IsTextPointer(info->lpszText)) tool.text = info->lpszText;
    tool.instance = info->hinst;
    // Read only when the caller's size says that the field exists.
    if (info->cbSize >= offsetof(TTTOOLINFOW, lpReserved)) tool.data = info->lParam;
    tools_.push_back(std::move(tool));
    return true;
}

// The first match in order of registration wins. A TTF_IDISHWND tool covers its whole window and
// ignores its rectangle; the others need the owner window and a point in its client coordinates,
// with right and bottom exclusive.
int TooltipControl::ToolAt(HWND window, POINT point) const {
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        const Tool& tool = tools_[i];
        if (tool.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(tool.id) == window) return static_cast<int>(i);
            continue;
        }
        const RECT& r = tool.rect;
        if (tool.window == window && point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

void TooltipControl::Relay(const MSG& message) {
    const POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    switch (message.message) {
        case WM_MOUSEMOVE: {
            POINT screen = point;
            ClientToScreen(message.hwnd, &screen);
            // Stored before the early return below, so that the tip appears where the pointer is
            // when the timer fires and not where it entered the tool.
            pointer_ = screen;
            const int tool = ToolAt(message.hwnd, point);
            if (tool != suppressed_) suppressed_ = -1;
            // Moves within one tool leave the running timer alone; restarting it would hold the
            // tip back for as long as the pointer moves.
            if (tool == current_) return;
            Hide();
            current_ = tool;
            if (tool >= 0 && active_ && suppressed_ < 0) SetTimer(window_, kShowTimer, initialDelay_, nullptr);
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            Hide();
            // current_ stays as it is, so further moves on the clicked tool return early and start
            // no timer.
            suppressed_ = current_;
            return;
        default: return;
    }
}

std::wstring TooltipControl::TextOf(int index) {
    // A copy, because the notification below runs the owner's code, which may add or remove tools.
    const Tool tool = tools_[static_cast<std::size_t>(index)];
    if (!tool.callback) return tool.text;
    if (!IsWindow(tool.window)) return {};
    NMTTDISPINFOW info;
    info.hdr.hwndFrom = window_;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_GETDISPINFOW;
    info.uFlags = tool.flags;
    info.lParam = tool.data;
    SendMessageW(tool.window, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    if (IsTextPointer(info.lpszText)) return info.lpszText;
    if (info.lpszText && !IsTextPointer(info.lpszText) && info.lpszText != LPSTR_TEXTCALLBACKW) {
        // A string resource id with the module that holds it.
        WCHAR buffer[512] = {};
        const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText));
        if (LoadStringW(info.hinst, id, buffer, 512) > 0) return buffer;
    }
    // The owner may have filled all 80 characters without a terminator.
    info.szText[79] = 0;
    return info.szText;
}

SIZE TooltipControl::Measure(const std::wstring& text, int dpi) {
    // A memory DC: a tip that was never shown has no pixels to measure on.
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return SIZE{0, 0};
    HGDIOBJ old = SelectObject(dc, font_.Get(window_));
    // With a maximum of 200 the text wraps at 200 and the box grows downwards. On a single line
    // DT_CALCRECT widens the box itself, so its starting width of 0 does no harm.
    RECT box{0, 0, maxWidth_ > 0 ? maxWidth_ : 0, 0};
    const UINT format = DT_CALCRECT | DT_NOPREFIX | (maxWidth_ > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The margins are those that Paint leaves around the text. At 96 dpi a text of 100 x 16 gives
    // a window of 114 x 24.
    return SIZE{box.right - box.left + 2 * ScaleToDpi(7, dpi), box.bottom - box.top + 2 * ScaleToDpi(4, dpi)};
}

void TooltipControl::Show() {
    // A window timer repeats until it is killed, and one showing per tick is wanted.
    KillTimer(window_, kShowTimer);
    if (current_ < 0 || current_ >= static_cast<int>(tools_.size())) return;
    const std::wstring text = TextOf(current_);
    // The window is checked again because TextOf may have run the owner's code, which could have
    // destroyed it.
    if (text.empty() || !IsWindow(window_)) return;
    // The window text carries the tip to Paint, which reads it back from there.
    SetWindowTextW(window_, text.c_str());
    const int dpi = ControlDpi(window_);
    const SIZE size = Measure(text, dpi);
    POINT place{pointer_.x, pointer_.y + ScaleToDpi(20, dpi)};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromPoint(pointer_, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        // Keeps the tip within the work area: with a right edge of 1920 and a width of 114, a
        // pointer at 1900 gives x = 1806. The left limit is applied last, so a tip wider than the
        // area still shows its beginning.
        place.x = std::max<LONG>(work.left, std::min<LONG>(place.x, work.right - size.cx));
        // Without room below, the tip goes above the pointer. At y = 1030, with a height of 24 and
        // the work area ending at 1040, it would reach 1074, so it is placed at 1002.
        if (place.y + size.cy > work.bottom) place.y = pointer_.y - size.cy - ScaleToDpi(4, dpi);
    }
    SetWindowPos(window_, HWND_TOPMOST, place.x, place.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(window_, nullptr, TRUE);
    shown_ = true;
    // Setting the same timer id again restarts it, so a refreshed tip gets its full time.
    SetTimer(window_, kPopTimer, popDelay_, nullptr);
}

void TooltipControl::Hide() {
    // Both timers stop even when nothing is shown, since a tip may still be waiting for its delay.
    KillTimer(window_, kShowTimer);
    KillTimer(window_, kPopTimer);
    if (!shown_) return;
    shown_ = false;
    ShowWindow(window_, SW_HIDE);
}

void TooltipControl::Paint(HDC dc, const RECT& client) {
    const int dpi = ControlDpi(window_);
    {
        DcCairo drawing(dc);
        cairo_t* cr = drawing.Cr();
        if (!cr) return;
        SetSourceColor(cr, 0xFFFFFF);
        cairo_paint(cr);
        StrokeRounded(cr, client, 0, std::max(1, ScaleToDpi(1, dpi)), look::kBorder);
    }
    WCHAR text[1024] = {};
    GetWindowTextW(window_, text, 1024);
    RECT box{client.left + ScaleToDpi(7, dpi), client.top + ScaleToDpi(4, dpi), client.right - ScaleToDpi(7, dpi),
             client.bottom - ScaleToDpi(4, dpi)};
    HGDIOBJ old = SelectObject(dc, font_.Get(window_));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, look::kText);
    // Wrapping must be chosen as in Measure, or the text would not fit the window sized for it.
    DrawTextW(dc, text, -1, &box, DT_NOPREFIX | (maxWidth_ > 0 ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER));
    SelectObject(dc, old);
}

LRESULT TooltipControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case TTM_ADDTOOLW: return AddTool(reinterpret_cast<const TTTOOLINFOW*>(lParam));
        case TTM_DELTOOLW: {
            auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
            const int index = info ? Find(info->hwnd, info->uId) : -1;
            if (index < 0) return 0;
            // Comes before the erase, while the index still names this tool, and also cancels a
            // tip that is still waiting.
            if (index == current_) Hide();
            tools_.erase(tools_.begin() + index);
            // Erasing moves the later tools down by one, so the stored indexes can no longer be
            // relied on. The next relayed move looks up the tool anew.
            current_ = suppressed_ = -1;
            return 0;
        }
        case TTM_NEWTOOLRECTW: {
            auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
            const int index = info ? Find(info->hwnd, info->uId) : -1;
            // Just stores the rectangle; which tool is current is decided again at the next
            // relayed move.
            if (index >= 0) tools_[static_cast<std::size_t>(index)].rect = info->rect;
            return 0;
        }
        case TTM_UPDATETIPTEXTW: {
            auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
            const int index = info ? Find(info->hwnd, info->uId) : -1;
            if (index < 0) return 0;
            Tool& tool = tools_[static_cast<std::size_t>(index)];
            tool.callback = info->lpszText == LPSTR_TEXTCALLBACKW;
            tool.text = IsTextPointer(info->lpszText) ? info->lpszText : L"";
            // A visible tip is shown again at once, since its size depends on the text.
            if (shown_ && index == current_) Show();
            return 0;
        }
        case TTM_GETTEXTW: {
            auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
            const int index = info ? Find(info->hwnd, info->uId) : -1;
            // wParam is the buffer's size in characters with the terminator. Zero is refused here,
            // because the subtraction below would wrap around to a huge count.
            if (index < 0 || !IsTextPointer(info->lpszText) || wParam == 0) return 0;
            const std::wstring text = TextOf(index);
            // A buffer of 80 gets at most 79 characters, which leaves room for the terminator.
            const std::size_t count = std::min(text.size(), static_cast<std::size_t>(wParam) - 1);
            std::copy_n(text.begin(), count, info->lpszText);
            info->lpszText[count] = 0;
            return static_cast<LRESULT>(count);
        }
        case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(tools_.size());
        case TTM_ACTIVATE:
            active_ = wParam != 0;
            if (!active_) Hide();
            return 0;
        case TTM_SETDELAYTIME: {
            // Read as a signed 16-bit value so that -1 arrives as negative and restores the
            // default delay.
            const int value = static_cast<short>(LOWORD(lParam));
            if (wParam == TTDT_INITIAL || wParam == TTDT_AUTOMATIC)
                initialDelay_ = value < 0 ? kTooltipInitialDelay : static_cast<UINT>(value);
            // TTDT_AUTOMATIC sets both delays from one value: 500 gives 500 before showing and
            // 5000 until hiding.
            if (wParam == TTDT_AUTOPOP || wParam == TTDT_AUTOMATIC)
                popDelay_ = value < 0 ? kTooltipPopDelay : static_cast<UINT>(wParam == TTDT_AUTOMATIC ? value * 10 : value);
            return 0;
        }
        case TTM_GETDELAYTIME: return wParam == TTDT_AUTOPOP ? popDelay_ : initialDelay_;
        case TTM_SETMAXTIPWIDTH: {
            // The caller gets the previous width back and can restore it later.
            const int old = maxWidth_;
            maxWidth_ = static_cast<int>(lParam);
            return old;
        }
        case TTM_RELAYEVENT:
            if (lParam) Relay(*reinterpret_cast<const MSG*>(lParam));
            return 0;
        case TTM_POP: Hide(); return 0;
        case TTM_UPDATE:
            if (shown_) Show();
            return 0;
        case WM_TIMER:
            if (wParam == kShowTimer) Show();
            else if (wParam == kPopTimer) Hide();
            return 0;
        case WM_SETFONT:
            font_.Set(reinterpret_cast<HFONT>(wParam));
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(font_.Given());
        // A click on the tip must not take the activation from the window being used.
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_LBUTTONDOWN: Hide(); return 0;
        // Paint covers the whole client area in white, so erasing first would just add flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT: {
            ControlPaint paint(window_, wParam);
            if (paint.Dc()) Paint(paint.Dc(), paint.Client());
            return 0;
        }
        default: break;
    }
    // The default procedure also keeps the window text that Show sets and Paint reads.
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace

// Must succeed before a window of TOOLTIPS_CLASSW can be created. The procedure is the shared
// control template made for TooltipControl, and the extra bytes are reserved along with it.
bool RegisterTooltipControlClass() {
    WNDCLASSEXW wc{};
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS | CS_DROPSHADOW;
    wc.lpfnWndProc = ControlProcedure<TooltipControl>;
    wc.cbWndExtra = kControlExtraBytes;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = TOOLTIPS_CLASSW;
    return RegisterClassExW(&wc) != 0;
}

}  // namespace platform
