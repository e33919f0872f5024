// The default handling of window messages. Index: text, creation and
// geometry, activation and mouse, keyboard and system commands, painting,
// icons.

#include "platform/backend/backend.h"
#include "platform/win/cursor.h"
#include "platform/win/error.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/system_colors.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"
#include "platform/win/window_internal.h"

#include <algorithm>
#include <cwchar>

using namespace platform;

namespace platform {
LRESULT EraseWithClassBrush(HWND window, HDC dc);  // paint.cpp
}

namespace {

// Stores the text in the node, where GetText and WM_GETTEXTLENGTH read it, and copies it to the
// title of the native window if there is one. A null pointer counts as empty text.
LRESULT SetText(const NodePtr& node, LPARAM lParam) {
    const auto* text = reinterpret_cast<LPCWSTR>(lParam);
    node->text = text ? text : L"";
    if (node->native) CurrentBackend().SetNativeWindowTitle(node->native, node->text);
    return TRUE;
}

LRESULT GetText(const NodePtr& node, WPARAM capacity, LPARAM lParam) {
    auto* buffer = reinterpret_cast<LPWSTR>(lParam);
    if (!buffer || capacity == 0) return 0;
    // The capacity includes the terminator, and zero was turned away above, so the subtraction
    // cannot wrap. Text of 10 characters with a capacity of 4 is cut to 3.
    const std::size_t count = std::min<std::size_t>(node->text.size(), capacity - 1);
    std::wmemcpy(buffer, node->text.data(), count);
    buffer[count] = 0;
    return static_cast<LRESULT>(count);
}

// A resizable top-level window keeps the track size its procedure asks for
// in WM_GETMINMAXINFO, also when the program itself resizes it. The window
// manager's frame resizes it too, without asking: it is given the same
// limits whenever the window is placed or shown, so the user's drag stops
// where the program would.
LRESULT PositionChanging(const NodePtr& node, LPARAM lParam) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    if (!pos || node->IsChild()) return 0;
    // Windows without a sizing frame, and those minimized or maximized, keep the size they are
    // given.
    if (!(node->style & WS_THICKFRAME) || (node->style & (WS_MINIMIZE | WS_MAXIMIZE))) return 0;
    MINMAXINFO info{};
    // These are the limits for a procedure that leaves the message alone: the minimum stays 0 from
    // the initializer and the maximum is 32767 each way.
    info.ptMaxSize = POINT{node->Width(), node->Height()};
    info.ptMaxTrackSize = POINT{32767, 32767};
    CallWindowNode(node, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (node->destroyed) return 0;
    // The limits are handed on before the SWP_NOSIZE test, so a plain move or show refreshes them
    // as well.
    if (node->native) {
        CurrentBackend().SetNativeWindowSizeLimits(node->native, SIZE{info.ptMinTrackSize.x, info.ptMinTrackSize.y},
                                                  SIZE{info.ptMaxTrackSize.x, info.ptMaxTrackSize.y});
    }
    if (pos->flags & SWP_NOSIZE) return 0;
    // std::clamp needs a low bound that is not above the high one, so the maximum is raised to the
    // minimum if the procedure gave them crossed. A minimum of 300 with a maximum of 200 makes the
    // width 300.
    pos->cx = std::clamp(pos->cx, static_cast<int>(info.ptMinTrackSize.x),
                         std::max(static_cast<int>(info.ptMinTrackSize.x), static_cast<int>(info.ptMaxTrackSize.x)));
    pos->cy = std::clamp(pos->cy, static_cast<int>(info.ptMinTrackSize.y),
                         std::max(static_cast<int>(info.ptMinTrackSize.y), static_cast<int>(info.ptMaxTrackSize.y)));
    return 0;
}

LRESULT PositionChanged(const NodePtr& node, LPARAM lParam) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (!pos) return 0;
    if (!(pos->flags & 0x1000)) {  // the client area moved
        // A child reports its client corner from its own rectangle, so a left edge of 10 with a
        // client offset of 2 gives 12. A top-level window reports the corner on the screen.
        const POINT origin = node->IsChild() ? POINT{node->rect.left + node->clientInWindow.left,
                                                     node->rect.top + node->clientInWindow.top}
                                             : ClientOriginOnScreen(node.get());
        CallWindowNode(node, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
        // The WM_MOVE handler may destroy the window, and no WM_SIZE may follow then.
        if (node->destroyed) return 0;
    }
    if (!(pos->flags & 0x0800)) {  // the client area changed size
        // The minimized bit is tested first, so a window carrying both bits reports
        // SIZE_MINIMIZED.
        const WPARAM kind = (node->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                            : (node->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                          : SIZE_RESTORED;
        CallWindowNode(node, WM_SIZE, kind, MAKELPARAM(node->ClientWidth(), node->ClientHeight()));
    }
    return 0;
}

// The whole window rectangle counts as client area; no border or caption codes come from here. A
// procedure that wants its own drag or sizing zones has to answer WM_NCHITTEST itself.
LRESULT HitTest(const NodePtr& node, LPARAM lParam) {
    RECT r;
    if (!GetWindowRect(node->handle, &r)) return HTNOWHERE;
    // The coordinates are taken as signed, since a screen left of or above the primary one has
    // negative positions.
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&r, p) ? HTCLIENT : HTNOWHERE;
}

// The parent is asked before the child's own cursor is used. If the parent also lands in the
// default handling, it asks its parent in turn, so the outermost window gets the first say and a
// nonzero answer ends the search.
LRESULT SetCursorMessage(const NodePtr& node, WPARAM wParam, LPARAM lParam) {
    if (node->IsChild()) {
        NodePtr parent = FindWindowNode(node->parent->handle);
        if (parent && SendToNode(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    }
    // The hit code is narrowed to a signed short because some codes, HTERROR among them, are
    // negative and would not match as unsigned words.
    const auto hit = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)));
    if (hit == HTCLIENT) {
        // Without a class cursor the current one is left alone, and FALSE lets the child that
        // asked go on to its own.
        if (!node->windowClass->cursor) return FALSE;
        SetCursor(node->windowClass->cursor);
        return TRUE;
    }
    if (hit == HTERROR) return FALSE;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

// The question climbs to the parent first, and a nonzero answer from there is final. So when every
// level uses this default, a click on a child of a WS_EX_NOACTIVATE window gives MA_NOACTIVATE,
// decided at the top.
LRESULT MouseActivate(const NodePtr& node, WPARAM wParam, LPARAM lParam) {
    if (node->IsChild()) {
        NodePtr parent = FindWindowNode(node->parent->handle);
        if (parent) {
            const LRESULT answer = SendToNode(parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (answer) return answer;
        }
        return MA_ACTIVATE;
    }
    return (node->exStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
}

// Each parent that also falls back to the default handling passes the message one level further,
// until a window takes it or the top-level window ends the climb with 0.
LRESULT PassToParent(const NodePtr& node, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!node->IsChild()) return 0;
    NodePtr parent = FindWindowNode(node->parent->handle);
    return parent ? SendToNode(parent, message, wParam, lParam) : 0;
}

LRESULT SystemCommand(const NodePtr& node, WPARAM wParam) {
    // The low four bits are not part of the command, so 0xF063 is still handled as SC_CLOSE
    // (0xF060).
    switch (wParam & 0xFFF0) {
        // Closing goes through the window procedure as WM_CLOSE, so the program can refuse or ask
        // the user first.
        case SC_CLOSE: CallWindowNode(node, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(node->handle, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(node->handle, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(node->handle, SW_RESTORE); return 0;
        default: return 0;
    }
}

LRESULT SystemKey(const NodePtr& node, WPARAM wParam, LPARAM lParam) {
    // Bit 29 of lParam tells whether Alt was down when the key was pressed.
    const bool altDown = (lParam & (1 << 29)) != 0;
    if (wParam == 0x73 && altDown) {  // Alt+F4 closes the top-level window
        WindowNode* root = RootOf(node.get());
        // The command is posted, not sent, so the window closes from the message loop and not in
        // the middle of this key message.
        PostMessageW(root->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return 0;
}

// Icons are kept as window properties, and both messages return the handle held before the call.
// Any kind other than ICON_BIG uses the small slot. The escape character in front keeps the keys
// apart from ordinary property names.
LRESULT Icon(const NodePtr& node, UINT message, WPARAM wParam, LPARAM lParam) {
    const wchar_t* key = wParam == ICON_BIG ? L"\x1b""icon.big" : L"\x1b""icon.small";
    HANDLE old = GetPropW(node->handle, key);
    if (message == WM_SETICON) {
        if (lParam) {
            SetPropW(node->handle, key, reinterpret_cast<HANDLE>(lParam));
        } else {
            RemovePropW(node->handle, key);
        }
    }
    return reinterpret_cast<LRESULT>(old);
}

// Controls ask their parent for colours; without an answer of its own a
// window gives the system's: window colours for edits and lists, the face
// colour for the rest.
LRESULT ControlColors(UINT message, WPARAM wParam) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    const bool windowColours = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    const int background = windowColours ? COLOR_WINDOW : COLOR_3DFACE;
    // A null DC only skips setting the colours; the caller still gets its background brush.
    if (dc) {
        SetTextColor(dc, GetSysColor(windowColours ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(background));
    }
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

LRESULT Paint(HWND window) {
    PAINTSTRUCT ps;
    // The BeginPaint and EndPaint pair marks the area as painted. Without it the window would stay
    // invalid and WM_PAINT would keep coming.
    if (BeginPaint(window, &ps)) EndPaint(window, &ps);
    return 0;
}

}  // namespace

// Handles what a window procedure leaves over. It often calls back into that procedure or its
// parent's, so the node is held for the whole call. An unknown handle or a foreign window gets 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    NodePtr node = FindWindowNode(window);
    if (!node || node->foreign) return 0;
    switch (message) {
        // A zero here would make window creation fail.
        case WM_NCCREATE: return TRUE;
        case WM_NCCALCSIZE: return 0;
        case WM_NCHITTEST: return HitTest(node, lParam);
        case WM_SETTEXT: return SetText(node, lParam);
        case WM_GETTEXT: return GetText(node, wParam, lParam);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(node->text.size());
        // This is what makes WM_CLOSE destroy a window; a procedure that wants to stay open must
        // not pass the message on.
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_WINDOWPOSCHANGING: return PositionChanging(node, lParam);
        case WM_WINDOWPOSCHANGED: return PositionChanged(node, lParam);
        case WM_SETCURSOR: return SetCursorMessage(node, wParam, lParam);
        case WM_MOUSEACTIVATE: return MouseActivate(node, wParam, lParam);
        case WM_ACTIVATE:
            // The high word is nonzero for a minimized window, which does not take the focus when
            // activated.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(window);
            return 0;
        case WM_NCACTIVATE: return TRUE;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
        case 0x007B:  // WM_CONTEXTMENU
            return PassToParent(node, message, wParam, lParam);
        case WM_SYSKEYDOWN: return SystemKey(node, wParam, lParam);
        case WM_SYSCOMMAND: return SystemCommand(node, wParam);
        case WM_CANCELMODE:
            // Capture held by another window is left alone.
            if (GetCapture() == window) ReleaseCapture();
            return 0;
        case WM_PAINT: return Paint(window);
        case WM_ERASEBKGND: return EraseWithClassBrush(window, reinterpret_cast<HDC>(wParam));
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: return ControlColors(message, wParam);
        case WM_GETICON:
        case WM_SETICON: return Icon(node, message, wParam, lParam);
        default: return 0;
    }
}
