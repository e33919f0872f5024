/*
 * Moves, sizes, stacks, shows and hides windows. For our own windows all of this ends in
 * ApplyWindowPos: SetWindowPos calls it directly, EndDeferWindowPos once per collected entry, and
 * ShowWindow after choosing the state bits and flags. It lets the window procedure change the
 * request, updates the node, then the native window, then repaints, notifies and settles
 * activation. Other programs' windows bypass it and go straight to the backend. A message may
 * destroy the window, so the code holds a NodePtr and looks at `destroyed` before going on.
 */
#include "platform/win/error.h"
#include "platform/win/window_internal.h"

#include <algorithm>
#include <map>
#include <mutex>

using namespace platform;

namespace {

constexpr UINT kNoClientSize = 0x0800;  // the client area kept its size
constexpr UINT kNoClientMove = 0x1000;  // the client area kept its place

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Falls back to the first monitor and then to a made-up 1024 by 768 one, so callers needn't handle
// an empty list.
MonitorDescription PrimaryMonitor() {
    auto monitors = CurrentBackend().Monitors();
    for (const auto& m : monitors) {
        if (m.primary) return m;
    }
    if (!monitors.empty()) return monitors.front();
    MonitorDescription fallback;
    fallback.rect = fallback.work = RECT{0, 0, 1024, 768};
    return fallback;
}

// Moves a child within its siblings: directly below `after`, or to the top
// or the bottom.
void RestackChild(const NodePtr& node, HWND after) {
    auto& siblings = node->parent->children;
    // Removed before the search, so a window named as its own predecessor isn't found and goes to
    // the top, like an unknown one. The list runs from top to bottom: with A, B, C, putting C
    // after A gives A, C, B.
    std::erase(siblings, node);
    if (after == HWND_BOTTOM) {
        siblings.push_back(node);
        return;
    }
    auto it = std::find_if(siblings.begin(), siblings.end(), [after](const NodePtr& n) { return n->handle == after; });
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || it == siblings.end()) {
        siblings.insert(siblings.begin(), node);
        return;
    }
    siblings.insert(it + 1, node);
}

NativeWindowId StackIdOf(HWND window) {
    NodePtr node = FindWindowNode(window);
    if (!node) return 0;
    return node->foreign ? node->foreignId : node->native;
}

void RestackTopLevel(const NodePtr& node, HWND after) {
    Backend& backend = CurrentBackend();
    if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        const bool topmost = after == HWND_TOPMOST;
        // The style bit is kept up to date even without a native window, and for foreign windows,
        // where later restacking reads it back to keep the same topmost state.
        node->exStyle = topmost ? (node->exStyle | WS_EX_TOPMOST) : (node->exStyle & ~WS_EX_TOPMOST);
        if (node->foreign) {
            backend.RestackForeignWindow(node->foreignId, 0, topmost);
            return;
        }
        if (!node->native) return;
        backend.SetNativeWindowTopmost(node->native, topmost);
        backend.RestackNativeWindow(node->native, 0);
        return;
    }
    if (node->foreign) {
        const bool topmost = (node->exStyle & WS_EX_TOPMOST) != 0;
        backend.RestackForeignWindow(node->foreignId, after == HWND_TOP ? 0 : StackIdOf(after), topmost);
        return;
    }
    if (!node->native) return;
    if (after == HWND_BOTTOM) {
        backend.LowerNativeWindowToBottom(node->native);
        return;
    }
    backend.RestackNativeWindow(node->native, after == HWND_TOP ? 0 : StackIdOf(after));
}

void Restack(const NodePtr& node, HWND after) {
    if (node->IsChild()) {
        RestackChild(node, after);
        return;
    }
    RestackTopLevel(node, after);
}

bool IsActiveOrHoldsActive(const NodePtr& node) {
    ThreadQueue& queue = CurrentQueue();
    return queue.active == node->handle;
}

// After a top-level window was hidden or minimised, another of ours takes
// the activation: its owner when visible, else the newest visible one.
void ActivateAnotherThan(const NodePtr& node) {
    NodePtr next;
    if (NodePtr owner = FindWindowNode(node->owner); owner && IsEffectivelyVisible(owner.get()) && !owner->destroying &&
                                                     !(owner->style & WS_MINIMIZE)) {
        next = owner;
    }
    if (!next) {
        for (const NodePtr& other : OwnTopLevelWindows()) {
            if (other == node || other->destroying || other->messageOnly || !other->IsVisible()) continue;
            if ((other->exStyle & WS_EX_NOACTIVATE) || (other->style & (WS_DISABLED | WS_MINIMIZE))) continue;
            if (other->threadId != node->threadId) continue;
            next = other;
            break;
        }
    }
    if (next) {
        ActivateWindow(next, WA_ACTIVE);
    } else {
        ActivateWindow(nullptr, WA_INACTIVE);
    }
}

WINDOWPOS MakePos(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags) {
    return WINDOWPOS{window, after, x, y, cx, cy, flags};
}

}  // namespace

namespace platform {

RECT DefaultTopLevelRect(int x, int y, int width, int height) {
    const MonitorDescription primary = PrimaryMonitor();
    const RECT work = primary.work;
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    // CW_USEDEFAULT in x replaces y too, and in width replaces height too. A work area of 1600 by
    // 800 at the origin gives position 100, 50 and size 1200 by 600.
    if (x == CW_USEDEFAULT) {
        x = work.left + workWidth / 16;
        y = work.top + workHeight / 16;
    }
    if (width == CW_USEDEFAULT) {
        width = workWidth * 3 / 4;
        height = workHeight * 3 / 4;
    }
    if (y == CW_USEDEFAULT) y = work.top;
    // Negative sizes become zero; so does a height of CW_USEDEFAULT beside a real width, since
    // that constant is the lowest int.
    return RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
}

// With wParam FALSE, WM_NCCALCSIZE carries one rectangle: the window's on the way in, the client
// area's on the way out, both in the coordinates of node->rect. The handler may destroy the
// window, so callers must check.
void RecalculateClientArea(const NodePtr& node) {
    RECT client = node->rect;
    CallWindowNode(node, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    // The handler may return anything, so the result is kept within the window, left before right
    // so that it can't turn inside out. In a window from 100 to 300, a returned 350 to 120 becomes
    // 300 to 300, an empty area.
    client.left = std::clamp(client.left, node->rect.left, node->rect.right);
    client.right = std::clamp(client.right, client.left, node->rect.right);
    client.top = std::clamp(client.top, node->rect.top, node->rect.bottom);
    client.bottom = std::clamp(client.bottom, client.top, node->rect.bottom);
    // Made relative to the window, so a plain move needs no new calculation.
    OffsetRect(&client, -node->rect.left, -node->rect.top);
    node->clientInWindow = client;
}

void SyncNativeWindow(const NodePtr& node) {
    if (!node->native) return;
    CurrentBackend().SetNativeWindowRect(node->native, node->rect);
}

// Takes the position by value because the WM_WINDOWPOSCHANGING handler may rewrite it, and
// everything below uses the rewritten one. False means the window was destroyed before the change
// was complete; destruction during WM_WINDOWPOSCHANGED still counts as success.
bool ApplyWindowPos(const NodePtr& node, WINDOWPOS position) {
    position.hwnd = node->handle;
    if (!(position.flags & SWP_NOSENDCHANGING)) {
        CallWindowNode(node, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
        if (node->destroyed) return false;
    }
    // Read after the message above, whose handler may have moved the window itself.
    const RECT oldRect = node->rect;
    const RECT oldClient = node->clientInWindow;
    const bool wasVisible = node->IsVisible();
    RECT rect = node->rect;
    // Moving comes first, as the size is measured from the new corner: 10 to 110 moved to 50 is 50
    // to 150, and a width of 200 then makes it 50 to 250.
    if (!(position.flags & SWP_NOMOVE)) OffsetRect(&rect, position.x - rect.left, position.y - rect.top);
    if (!(position.flags & SWP_NOSIZE)) {
        rect.right = rect.left + std::max(0, position.cx);
        rect.bottom = rect.top + std::max(0, position.cy);
    }
    if (!(position.flags & SWP_NOZORDER)) Restack(node, position.hwndInsertAfter);
    if (position.flags & SWP_SHOWWINDOW) node->style |= WS_VISIBLE;
    if (position.flags & SWP_HIDEWINDOW) node->style &= ~WS_VISIBLE;
    node->rect = rect;
    const bool sizeChanged = oldRect.right - oldRect.left != rect.right - rect.left ||
                             oldRect.bottom - oldRect.top != rect.bottom - rect.top;
    // Needs node->rect already updated, since it is the starting rectangle for WM_NCCALCSIZE.
    // SWP_FRAMECHANGED forces it when the size is the same.
    if (sizeChanged || (position.flags & SWP_FRAMECHANGED)) RecalculateClientArea(node);
    if (node->destroyed) return false;
    // While minimised or maximised, the rectangle to restore is left as it was.
    if (!(node->style & (WS_MINIMIZE | WS_MAXIMIZE))) node->normalRect = node->rect;

    const bool moved = !SameRect(oldRect, rect);
    const bool visibilityChanged = wasVisible != node->IsVisible();
    if (!node->IsChild() && node->native) {
        Backend& backend = CurrentBackend();
        if (moved) backend.SetNativeWindowRect(node->native, rect);
        if (visibilityChanged) {
            const bool activate = node->IsVisible() && !(position.flags & SWP_NOACTIVATE) &&
                                  !(node->exStyle & WS_EX_NOACTIVATE);
            backend.ShowNativeWindow(node->native, node->IsVisible(), activate);
        }
    }
    if (!(position.flags & SWP_NOREDRAW) && (moved || visibilityChanged || !(position.flags & SWP_NOZORDER) ||
                                             (position.flags & SWP_FRAMECHANGED))) {
        InvalidateForGeometry(node, oldRect, sizeChanged || visibilityChanged);
    }

    // The notice carries the window's real place and size, also where SWP_NOMOVE or SWP_NOSIZE
    // made the request's own numbers meaningless.
    WINDOWPOS changed = position;
    changed.x = rect.left;
    changed.y = rect.top;
    changed.cx = rect.right - rect.left;
    changed.cy = rect.bottom - rect.top;
    const RECT client = node->clientInWindow;
    if (client.right - client.left == oldClient.right - oldClient.left &&
        client.bottom - client.top == oldClient.bottom - oldClient.top) {
        changed.flags |= kNoClientSize;
    }
    // Compares where the client area lies in the parent: a window going from 10 to 12 while its
    // client offset shrinks from 5 to 3 stays at 15, so the flag is set.
    if (rect.left + client.left == oldRect.left + oldClient.left && rect.top + client.top == oldRect.top + oldClient.top) {
        changed.flags |= kNoClientMove;
    }
    CallWindowNode(node, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
    if (node->destroyed) return true;

    // Activation waits until the window procedure has heard of the change, and follows only a
    // change of visibility, so showing a visible window again doesn't activate it here.
    if (!node->IsChild() && !node->messageOnly && visibilityChanged) {
        if (node->IsVisible() && !(position.flags & SWP_NOACTIVATE)) {
            ActivateWindow(node, WA_ACTIVE);
        } else if (!node->IsVisible() && IsActiveOrHoldsActive(node)) {
            // Happens even with SWP_NOACTIVATE: a hidden window must not stay active.
            ActivateAnotherThan(node);
        }
    }
    return true;
}

}  // namespace platform

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    NodePtr node = LookupWindow(window);
    if (!node) return FALSE;
    if (node.get() == DesktopNode().get()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (node->foreign) {
        // Another program's window: only its stacking can be asked for.
        if (!(flags & SWP_NOZORDER)) RestackTopLevel(node, insertAfter);
        return TRUE;
    }
    if (!LookupOwnWindow(window)) return FALSE;
    return ApplyWindowPos(node, MakePos(window, insertAfter, x, y, width, height, flags)) ? TRUE : FALSE;
}

// The null insertAfter equals HWND_TOP, and only SWP_NOZORDER keeps it from raising the window.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {

struct DeferredPositions {
    std::mutex mutex;
    std::map<ULONG_PTR, std::vector<WINDOWPOS>> lists;
    ULONG_PTR next = 0x5000;
};

DeferredPositions& Deferred() {
    static DeferredPositions* deferred = new DeferredPositions;
    return *deferred;
}

}  // namespace

HDWP BeginDeferWindowPos(int count) {
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& deferred = Deferred();
    std::lock_guard lock(deferred.mutex);
    // The counter is raised before use, so the first handle is 0x5004. `count` only reserves room;
    // more entries may follow.
    const ULONG_PTR id = deferred.next += 4;
    deferred.lists[id].reserve(static_cast<std::size_t>(count));
    return reinterpret_cast<HDWP>(id);
}

HDWP DeferWindowPos(HDWP info, HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    if (!LookupOwnWindow(window)) return nullptr;
    auto& deferred = Deferred();
    std::lock_guard lock(deferred.mutex);
    auto it = deferred.lists.find(reinterpret_cast<ULONG_PTR>(info));
    if (it == deferred.lists.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A second entry for the same window merges into the first, as on Windows.
    for (auto& entry : it->second) {
        if (entry.hwnd != window) continue;
        // Each part is taken over only if this call asks for it, and its "no" flag is then
        // cleared. A move with SWP_NOSIZE followed by a size with SWP_NOMOVE leaves one entry that
        // does both.
        if (!(flags & SWP_NOMOVE)) { entry.x = x; entry.y = y; entry.flags &= ~SWP_NOMOVE; }
        if (!(flags & SWP_NOSIZE)) { entry.cx = width; entry.cy = height; entry.flags &= ~SWP_NOSIZE; }
        if (!(flags & SWP_NOZORDER)) { entry.hwndInsertAfter = insertAfter; entry.flags &= ~SWP_NOZORDER; }
        entry.flags |= flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED);
        return info;
    }
    it->second.push_back(MakePos(window, insertAfter, x, y, width, height, flags));
    return info;
}

BOOL EndDeferWindowPos(HDWP info) {
    std::vector<WINDOWPOS> list;
    {
        auto& deferred = Deferred();
        std::lock_guard lock(deferred.mutex);
        auto it = deferred.lists.find(reinterpret_cast<ULONG_PTR>(info));
        if (it == deferred.lists.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Taken out under the lock but applied without it: the handlers run by ApplyWindowPos may
        // defer positions themselves, and the mutex can't be locked twice. The handle is spent
        // from here on.
        list = std::move(it->second);
        deferred.lists.erase(it);
    }
    BOOL all = TRUE;
    for (const WINDOWPOS& entry : list) {
        // Looked up again for each entry, as an earlier one's handlers may have destroyed this
        // window. A failure doesn't stop the rest.
        NodePtr node = LookupOwnWindow(entry.hwnd);
        if (!node || !ApplyWindowPos(node, entry)) all = FALSE;
    }
    return all;
}

namespace {

UINT ShowFlags(bool activate) {
    return SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE);
}

void SendShowWindow(const NodePtr& node, bool show) {
    // A zero lParam tells the handler that ShowWindow caused the message.
    CallWindowNode(node, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
}

void MoveFocusOutOfHidden(const NodePtr& node) {
    ThreadQueue& queue = CurrentQueue();
    NodePtr focus = FindWindowNode(queue.focus);
    if (!focus || (focus != node && !IsAncestorOf(node.get(), focus.get()))) return;
    // Only a child passes its focus on, to its parent. A top-level window that is active gives
    // that up later, in ApplyWindowPos.
    if (node->IsChild()) SetFocus(node->parent->handle);
}

RECT WorkAreaFor(const WindowNode& node) {
    const POINT centre{(node.rect.left + node.rect.right) / 2, (node.rect.top + node.rect.bottom) / 2};
    auto monitors = CurrentBackend().Monitors();
    for (const auto& m : monitors) {
        if (PtInRect(&m.rect, centre)) return m.work;
    }
    return PrimaryMonitor().work;
}

// Sets the state bits and the target rectangle first, then lets ApplyWindowPos carry them out. The
// result is whether the window was visible before, not whether the call worked.
BOOL ShowState(const NodePtr& node, int command, bool wasVisible) {
    const bool topLevel = !node->IsChild();
    RECT target = node->rect;
    bool activate = topLevel;
    switch (command) {
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            // Saved only from the normal state. Minimising a maximised window would otherwise
            // store the maximised rectangle, and restoring would bring that back.
            if (!(node->style & WS_MINIMIZE) && !(node->style & WS_MAXIMIZE)) node->normalRect = node->rect;
            node->style = (node->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            if (node->native) CurrentBackend().MinimizeNativeWindow(node->native, true);
            activate = false;
            break;
        case SW_MAXIMIZE:
            if (!(node->style & (WS_MINIMIZE | WS_MAXIMIZE))) node->normalRect = node->rect;
            node->style = (node->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            target = topLevel ? WorkAreaFor(*node) : node->rect;
            if (node->native) CurrentBackend().MaximizeNativeWindow(node->native, true);
            break;
        default:  // SW_RESTORE, SW_SHOWNORMAL, SW_SHOWDEFAULT
            if (node->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
                if (node->native && (node->style & WS_MINIMIZE)) CurrentBackend().MinimizeNativeWindow(node->native, false);
                if (node->native && (node->style & WS_MAXIMIZE)) CurrentBackend().MaximizeNativeWindow(node->native, false);
                node->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                target = node->normalRect;
            }
            break;
    }
    // Sent before WS_VISIBLE is set, so the handler still sees a hidden window.
    if (!wasVisible) SendShowWindow(node, true);
    if (node->destroyed) return wasVisible;
    // With the new state bits already in place, ApplyWindowPos leaves normalRect alone when
    // minimising or maximising. SWP_FRAMECHANGED makes the client area be worked out again even at
    // the same size.
    ApplyWindowPos(node, MakePos(node->handle, nullptr, target.left, target.top, target.right - target.left,
                                 target.bottom - target.top,
                                 SWP_NOZORDER | SWP_SHOWWINDOW | SWP_FRAMECHANGED | (activate ? 0 : SWP_NOACTIVATE)));
    // A minimised window keeps WS_VISIBLE, so ApplyWindowPos sees nothing being hidden and doesn't
    // take its activation away; that is done here.
    if (!node->destroyed && (node->style & WS_MINIMIZE) && CurrentQueue().active == node->handle) {
        ActivateWindow(nullptr, WA_INACTIVE);
    }
    return wasVisible ? TRUE : FALSE;
}

}  // namespace

BOOL ShowWindow(HWND window, int command) {
    NodePtr node = LookupWindow(window);
    if (!node) return FALSE;
    if (node->foreign) {
        ScreenWindow info;
        const bool wasVisible = QueryForeignWindow(*node, info) && info.visible;
        CurrentBackend().ShowForeignWindow(node->foreignId, command);
        return wasVisible ? TRUE : FALSE;
    }
    if (!LookupOwnWindow(window)) return FALSE;
    const bool wasVisible = node->IsVisible();
    switch (command) {
        case SW_HIDE:
            if (!wasVisible) return FALSE;
            SendShowWindow(node, false);
            if (node->destroyed) return TRUE;
            MoveFocusOutOfHidden(node);
            ApplyWindowPos(node, MakePos(window, nullptr, 0, 0, 0, 0,
                                         SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_HIDEWINDOW | SWP_NOACTIVATE));
            return TRUE;
        case SW_SHOW:
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE: {
            // Of these three, only SW_SHOWNOACTIVATE also ends a minimised or maximised state.
            if (command == SW_SHOWNOACTIVATE && (node->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
                return ShowState(node, SW_RESTORE, wasVisible);
            }
            const bool activate = command == SW_SHOW && !node->IsChild();
            if (wasVisible && !activate) return TRUE;
            if (!wasVisible) SendShowWindow(node, true);
            if (node->destroyed) return wasVisible;
            ApplyWindowPos(node, MakePos(window, nullptr, 0, 0, 0, 0, ShowFlags(activate)));
            // ApplyWindowPos activates only when visibility changes, so a window already on screen
            // is activated here.
            if (wasVisible && activate && !node->destroyed) ActivateWindow(node, WA_ACTIVE);
            return wasVisible ? TRUE : FALSE;
        }
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
        case SW_MAXIMIZE:
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
            return ShowState(node, command, wasVisible);
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    if (!placement) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    NodePtr node = LookupWindow(window);
    if (!node) return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    if (node->foreign) {
        ScreenWindow info;
        if (!QueryForeignWindow(*node, info)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        placement->showCmd = info.minimized ? SW_SHOWMINIMIZED : info.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        placement->rcNormalPosition = info.rect;
        return TRUE;
    }
    placement->showCmd = (node->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (node->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                       : SW_SHOWNORMAL;
    placement->rcNormalPosition = node->normalRect;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    return TRUE;
}

BOOL BringWindowToTop(HWND window) {
    // Restacks without activating: visibility doesn't change, and ApplyWindowPos activates on
    // nothing else. HWND_TOP leaves the topmost style as it is.
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD) {
    // Native frames belong to the desktop: a window's rectangle is its
    // client area, so there is nothing to add.
    return rect ? TRUE : FALSE;
}
