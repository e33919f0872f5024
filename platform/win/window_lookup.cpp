/*
 * Answers questions about windows: which one has a given name, lies under a point or comes next in
 * a walk, and where it stands on the screen. Handles become nodes through LookupWindow, which sets
 * the last error for an unknown one. From there our own windows are read from their nodes, while
 * proxies of other programs' windows are asked for afresh through QueryForeignWindow, which can
 * fail. Conversions between windows go by way of screen coordinates, built on
 * ClientOriginOnScreen.
 */
#include "platform/win/error.h"
#include "platform/win/text.h"
#include "platform/win/window_class.h"
#include "platform/win/window_internal.h"

#include <algorithm>

using namespace platform;

namespace {

// A null class or window name matches everything. Titles must be equal to the letter, while a
// foreign window's class name is compared without ASCII case.
bool NameMatches(const NodePtr& node, LPCWSTR className, LPCWSTR windowName) {
    if (node->foreign) {
        ScreenWindow info;
        if (!QueryForeignWindow(*node, info)) return false;
        if (className && !IsIntegerName(className) && !EqualsIgnoreAsciiCase(info.className, className)) return false;
        // An integer name stands for an atom, and for a foreign window there is only class text to
        // compare, so it never matches.
        if (className && IsIntegerName(className)) return false;
        return !windowName || info.title == windowName;
    }
    if (className && !ClassNameMatches(*node->windowClass, className)) return false;
    return !windowName || node->text == windowName;
}

// Starts just behind `after`, so passing the last result back continues the search: with A, B, C
// and `after` = A, only B and C are tested. An `after` that isn't in the list yields null, not a
// fresh start.
HWND FindAmong(const std::vector<NodePtr>& candidates, HWND after, LPCWSTR className, LPCWSTR windowName) {
    auto it = candidates.begin();
    if (after) {
        it = std::find_if(candidates.begin(), candidates.end(), [after](const NodePtr& n) { return n->handle == after; });
        if (it == candidates.end()) return nullptr;
        ++it;
    }
    for (; it != candidates.end(); ++it) {
        if (NameMatches(*it, className, windowName)) return (*it)->handle;
    }
    return nullptr;
}

std::vector<NodePtr> MessageOnlyWindows() {
    std::vector<NodePtr> result;
    for (const NodePtr& n : OwnTopLevelWindows()) {
        if (n->messageOnly) result.push_back(n);
    }
    return result;
}

bool EnumDescendants(const NodePtr& node, WNDENUMPROC callback, LPARAM data) {
    // A copy, because the callback may create, destroy or restack children, which would upset a
    // loop over the live list. It also holds a reference to each child.
    const auto children = node->children;
    for (const NodePtr& child : children) {
        if (child->destroyed) continue;
        if (!callback(child->handle, data)) return false;
        // Depth first: a child's whole subtree comes before its next sibling. One false from the
        // callback ends the walk at every level.
        if (!EnumDescendants(child, callback, data)) return false;
    }
    return true;
}

RECT ScreenRectOf(const NodePtr& node) {
    if (node.get() == DesktopNode().get()) {
        RECT r{0, 0, 0, 0};
        for (const auto& m : CurrentBackend().Monitors()) {
            if (m.primary) r = m.rect;
        }
        return r;
    }
    if (!node->IsChild()) return node->rect;
    // A child's rectangle is relative to its parent's client area: left 10 under a client origin
    // of 200 is 210 on the screen.
    const POINT origin = ClientOriginOnScreen(node->parent);
    RECT r = node->rect;
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

// The deepest visible, enabled child under a point given in the client
// coordinates of `node`.
NodePtr DeepestChildAt(const NodePtr& node, POINT p) {
    // Children are stored top first, so the first hit is the one in front, and siblings below it
    // aren't tried.
    for (const NodePtr& child : node->children) {
        if (!child->IsVisible() || (child->style & WS_DISABLED)) continue;
        if ((child->exStyle & WS_EX_TRANSPARENT) && (child->exStyle & WS_EX_LAYERED)) continue;
        if (!PtInRect(&child->rect, p)) continue;
        // From the parent's client coordinates to the child's: x 50 with the child at 20 and its
        // client area 3 further in gives 27.
        POINT inner{p.x - child->rect.left - child->clientInWindow.left, p.y - child->rect.top - child->clientInWindow.top};
        NodePtr deeper = DeepestChildAt(child, inner);
        return deeper ? deeper : child;
    }
    return nullptr;
}

}  // namespace

namespace platform {

// Doesn't test whether the point lies in `root`, which is the answer when no child is hit;
// WindowFromPoint tests that first.
NodePtr OwnWindowAtScreenPoint(const NodePtr& root, POINT screen) {
    const POINT origin = ClientOriginOnScreen(root.get());
    NodePtr child = DeepestChildAt(root, POINT{screen.x - origin.x, screen.y - origin.y});
    return child ? child : root;
}

}  // namespace platform

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    return FindAmong(TopLevelStackingOrder(), nullptr, className, windowName);
}

HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
    // HWND_MESSAGE is a marker and not a window, so it must be handled before LookupWindow would
    // refuse it.
    if (parent == HWND_MESSAGE) return FindAmong(MessageOnlyWindows(), childAfter, className, windowName);
    if (!parent || parent == GetDesktopWindow()) return FindAmong(TopLevelStackingOrder(), childAfter, className, windowName);
    NodePtr node = LookupWindow(parent);
    if (!node) return nullptr;
    return FindAmong(node->children, childAfter, className, windowName);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM data) {
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (const NodePtr& node : TopLevelStackingOrder()) {
        if (!callback(node->handle, data)) return FALSE;
    }
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM data) {
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!parent) return EnumWindows(callback, data);
    NodePtr node = LookupWindow(parent);
    if (!node) return FALSE;
    return EnumDescendants(node, callback, data) ? TRUE : FALSE;
}

HWND WindowFromPoint(POINT point) {
    for (const NodePtr& node : TopLevelStackingOrder()) {
        if (node->foreign) {
            ScreenWindow info;
            if (!QueryForeignWindow(*node, info) || !info.visible || info.minimized) continue;
            if (PtInRect(&info.rect, point)) return node->handle;
            continue;
        }
        if (!node->IsVisible() || (node->style & WS_MINIMIZE) || node->messageOnly) continue;
        if ((node->exStyle & WS_EX_TRANSPARENT) && (node->exStyle & WS_EX_LAYERED)) continue;
        if (!PtInRect(&node->rect, point)) continue;
        return OwnWindowAtScreenPoint(node, point)->handle;
    }
    return nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    NodePtr node = LookupWindow(parent);
    if (!node) return nullptr;
    RECT client{0, 0, node->ClientWidth(), node->ClientHeight()};
    // The point is in the parent's client coordinates, like the children's rectangles, so no
    // conversion is needed. Outside the client area the result is null; inside it, but on no
    // child, it is the parent.
    if (!PtInRect(&client, point)) return nullptr;
    for (const NodePtr& child : node->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !child->IsVisible()) continue;
        if ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (child->exStyle & WS_EX_TRANSPARENT)) continue;
        if (PtInRect(&child->rect, point)) return child->handle;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

BOOL GetWindowRect(HWND window, LPRECT rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    NodePtr node = LookupWindow(window);
    if (!node) return FALSE;
    if (node->foreign) {
        ScreenWindow info;
        if (!QueryForeignWindow(*node, info)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        *rect = info.rect;
        return TRUE;
    }
    *rect = ScreenRectOf(node);
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    NodePtr node = LookupWindow(window);
    if (!node) return FALSE;
    // For these the whole window counts as client area, moved to the origin: a window from 100 to
    // 500 reports 0 to 400.
    if (node->foreign || node.get() == DesktopNode().get()) {
        RECT screen;
        if (!GetWindowRect(window, &screen)) return FALSE;
        *rect = RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top};
        return TRUE;
    }
    *rect = RECT{0, 0, node->ClientWidth(), node->ClientHeight()};
    return TRUE;
}

namespace {

// Null and the desktop stand for the screen itself. For a foreign window the window's corner
// serves as the client origin, in keeping with GetClientRect.
bool ClientOrigin(HWND window, POINT& origin) {
    if (!window || window == GetDesktopWindow()) {
        origin = POINT{0, 0};
        return true;
    }
    NodePtr node = LookupWindow(window);
    if (!node) return false;
    if (node->foreign) {
        RECT r;
        if (!GetWindowRect(window, &r)) return false;
        origin = POINT{r.left, r.top};
        return true;
    }
    origin = ClientOriginOnScreen(node.get());
    return true;
}

}  // namespace

BOOL ClientToScreen(HWND window, LPPOINT point) {
    POINT origin;
    if (!point || !ClientOrigin(window, origin)) return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
    POINT origin;
    if (!point || !ClientOrigin(window, origin)) return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a;
    POINT b;
    if (!ClientOrigin(from, a) || !ClientOrigin(to, b)) return 0;
    // Goes from client to screen to client in one shift: with origins at 100 and 30, dx is 70 and
    // a point at 5 becomes 75.
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Zero is also the right result for windows with the same origin, so the cleared last error is
    // what tells success from failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<int>(MAKELPARAM(dx, dy));
}

BOOL GetWindowInfo(HWND window, WINDOWINFO* info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    NodePtr node = LookupWindow(window);
    if (!node) return FALSE;
    RECT screen;
    if (!GetWindowRect(window, &screen)) return FALSE;
    info->cbSize = sizeof(WINDOWINFO);
    info->rcWindow = screen;
    info->cxWindowBorders = info->cyWindowBorders = 0;
    info->atomWindowType = node->windowClass ? node->windowClass->atom : 0;
    if (node->foreign) {
        ScreenWindow foreign;
        QueryForeignWindow(*node, foreign);
        info->rcClient = foreign.rect;
        info->dwStyle = (foreign.visible ? WS_VISIBLE : 0) | (foreign.minimized ? WS_MINIMIZE : 0) |
                        (foreign.maximized ? WS_MAXIMIZE : 0) | WS_OVERLAPPEDWINDOW;
        info->dwExStyle = foreign.topmost ? WS_EX_TOPMOST : 0;
        info->dwWindowStatus = 0;
        return TRUE;
    }
    const POINT origin = node.get() == DesktopNode().get() ? POINT{screen.left, screen.top} : ClientOriginOnScreen(node.get());
    info->rcClient = RECT{origin.x, origin.y, origin.x + node->ClientWidth(), origin.y + node->ClientHeight()};
    info->dwStyle = node->style;
    info->dwExStyle = node->exStyle;
    info->dwWindowStatus = CurrentQueue().active == node->handle ? WS_ACTIVECAPTION : 0;
    return TRUE;
}

// The monitor under the window's centre decides; failing that, the primary one, and 96 if there is
// none. An unknown window gives 0.
UINT GetDpiForWindow(HWND window) {
    RECT r;
    if (!GetWindowRect(window, &r)) return 0;
    const POINT centre{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
    UINT dpi = 96;
    for (const auto& m : CurrentBackend().Monitors()) {
        if (PtInRect(&m.rect, centre)) return m.dpi;
        if (m.primary) dpi = m.dpi;
    }
    return dpi;
}
