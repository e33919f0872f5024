/*
 * Moves activation and keyboard focus between the calling thread's windows and keeps both in its
 * ThreadQueue. Activate is the centre: the API calls, native focus events and window destruction
 * lead to it, and SetFocus uses it to activate the root window first. A message handler may
 * destroy windows or activate another one, so the queue is updated before messages go out and
 * looked at again between them. If queue.active has changed by then, a nested call has taken over
 * and the outer one stops. Activating a window does not give it the focus here, but activating
 * nothing clears the focus.
 */
#include "platform/win/error.h"
#include "platform/win/input.h"
#include "platform/win/window_internal.h"

using namespace platform;

namespace {

bool foregroundLocked = false;

// The low word says how the activation changed, the high word is 1 for a minimized window:
// WA_ACTIVE (1) on a minimized window gives 0x00010001.
WPARAM ActivateParam(WORD how, const WindowNode* node) {
    return MAKEWPARAM(how, node && (node->style & WS_MINIMIZE) ? 1 : 0);
}

// Clears the focus before sending WM_KILLFOCUS, so a nested call finds nothing to do. The gaining
// window is only reported in the message; the caller must set the new focus.
void KillFocus(ThreadQueue& queue, HWND gaining) {
    HWND old = queue.focus;
    if (!old) return;
    queue.focus = nullptr;
    if (NodePtr node = FindWindowNode(old)) CallWindowNode(node, WM_KILLFOCUS, reinterpret_cast<WPARAM>(gaining), 0);
}

// A null node deactivates. With fromBackend the native side has already changed, so it is not
// asked to activate the window again.
void Activate(const NodePtr& node, WORD how, bool fromBackend) {
    ThreadQueue& queue = CurrentQueue();
    const HWND oldHandle = queue.active;
    const HWND newHandle = node ? node->handle : nullptr;
    if (oldHandle == newHandle) return;
    queue.active = newHandle;
    NodePtr old = FindWindowNode(oldHandle);
    if (old) {
        CallWindowNode(old, WM_NCACTIVATE, FALSE, 0);
        if (queue.active != newHandle) return;  // the handler activated another window
        CallWindowNode(old, WM_ACTIVATE, ActivateParam(WA_INACTIVE, old.get()), reinterpret_cast<LPARAM>(newHandle));
        if (queue.active != newHandle) return;
    }
    if (!node || node->destroyed) {
        KillFocus(queue, nullptr);
        if (old) CallWindowNode(old, WM_ACTIVATEAPP, FALSE, 0);
        return;
    }
    // WM_ACTIVATEAPP goes out only when activation enters or leaves this thread's windows; a move
    // from one of them to another skips it.
    if (!old) CallWindowNode(node, WM_ACTIVATEAPP, TRUE, 0);
    if (!fromBackend && node->native) CurrentBackend().ActivateNativeWindow(node->native);
    CallWindowNode(node, WM_NCACTIVATE, TRUE, 0);
    if (node->destroyed || queue.active != newHandle) return;
    CallWindowNode(node, WM_ACTIVATE, ActivateParam(how, node.get()), reinterpret_cast<LPARAM>(oldHandle));
}

}  // namespace

namespace platform {

void ActivateWindow(const NodePtr& node, WORD how) { Activate(node, how, false); }

// The owner takes over only if it is visible, enabled and not being destroyed itself. Otherwise
// next stays null, and Activate drops the focus as well.
void DeactivateForDestroy(const NodePtr& node) {
    ThreadQueue& queue = CurrentQueue();
    if (queue.active != node->handle) return;
    // Another window of ours takes over, as after hiding.
    NodePtr next;
    if (NodePtr owner = FindWindowNode(node->owner); owner && !owner->destroying && IsEffectivelyVisible(owner.get()) &&
                                                     !(owner->style & WS_DISABLED)) {
        next = owner;
    }
    Activate(next, WA_ACTIVE, false);
}

void ReleaseFocusAndCaptureFor(const NodePtr& node) {
    ThreadQueue& queue = CurrentQueue();
    if (NodePtr focus = FindWindowNode(queue.focus);
        focus && (focus == node || IsAncestorOf(node.get(), focus.get()))) {
        // Focus inside the subtree moves up to the parent, but not to one that is also going away;
        // then it is simply cleared.
        if (node->IsChild() && !node->parent->destroying) {
            SetFocus(node->parent->handle);
        } else {
            KillFocus(queue, nullptr);
        }
    }
    if (NodePtr capture = FindWindowNode(queue.capture);
        capture && (capture == node || IsAncestorOf(node.get(), capture.get()))) {
        ReleaseCapture();
    }
}

void HandleNativeFocus(NativeWindowId native, bool focused) {
    NodePtr node = TopLevelForNative(native);
    ThreadQueue& queue = CurrentQueue();
    if (focused) {
        if (node && !node->destroying && queue.active != node->handle) Activate(node, WA_ACTIVE, true);
        return;
    }
    // A loss counts only for the window that is still active. If focus moves from A to B and the
    // gain of B is reported first, the later loss of A finds B active and is ignored.
    if (node && queue.active == node->handle) Activate(nullptr, WA_INACTIVE, true);
}

}  // namespace platform

HWND SetActiveWindow(HWND window) {
    ThreadQueue& queue = CurrentQueue();
    const HWND old = queue.active;
    if (!window) {
        Activate(nullptr, WA_INACTIVE, false);
        return old;
    }
    NodePtr node = LookupOwnWindow(window);
    if (!node) return nullptr;
    WindowNode* root = RootOf(node.get());
    // Only top-level windows are activated, so a child handle activates its root.
    Activate(FindWindowNode(root->handle), WA_ACTIVE, false);
    return old;
}

HWND GetActiveWindow() { return CurrentQueue().active; }

BOOL SetForegroundWindow(HWND window) {
    NodePtr node = LookupWindow(window);
    if (!node) return FALSE;
    if (node->foreign) {
        // Our own windows give up the activation only after the backend has accepted the foreign
        // window; on failure nothing changes.
        if (!CurrentBackend().ActivateForeignWindow(node->foreignId)) return FALSE;
        Activate(nullptr, WA_INACTIVE, true);
        return TRUE;
    }
    if (node.get() == DesktopNode().get() || node->threadId != CurrentThreadId()) return FALSE;
    WindowNode* root = RootOf(node.get());
    NodePtr rootNode = FindWindowNode(root->handle);
    if (!rootNode || rootNode->messageOnly) return FALSE;
    // Our queue can name this window while another program is in front. Activate would return
    // early for an unchanged handle, so the native window is asked directly.
    if (CurrentQueue().active == rootNode->handle) {
        if (rootNode->native) CurrentBackend().ActivateNativeWindow(rootNode->native);
        return TRUE;
    }
    Activate(rootNode, WA_ACTIVE, false);
    return TRUE;
}

HWND GetForegroundWindow() {
    bool own = false;
    const NativeWindowId id = CurrentBackend().ForegroundWindow(&own);
    if (!id) return nullptr;
    if (own) {
        NodePtr node = TopLevelForNative(id);
        return node ? node->handle : nullptr;
    }
    NodePtr proxy = ProxyForForeign(id);
    return proxy ? proxy->handle : nullptr;
}

BOOL LockSetForegroundWindow(UINT lockCode) {
    if (lockCode != LSFW_LOCK && lockCode != LSFW_UNLOCK) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Our own calls are never refused, so the lock only records the state.
    foregroundLocked = lockCode == LSFW_LOCK;
    return TRUE;
}

BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL) {
    // Threads share one input state here; attaching has nothing to change,
    // but, as on Windows, a thread cannot be attached to itself.
    if (!attach || !attachTo || attach == attachTo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

HWND SetFocus(HWND window) {
    ThreadQueue& queue = CurrentQueue();
    const HWND old = queue.focus;
    if (!window) {
        KillFocus(queue, nullptr);
        return old;
    }
    NodePtr node = LookupOwnWindow(window);
    if (!node) return nullptr;
    if (old == window) return old;
    WindowNode* root = RootOf(node.get());
    if (queue.active != root->handle && !root->messageOnly) {
        Activate(FindWindowNode(root->handle), WA_ACTIVE, false);
        if (node->destroyed) return nullptr;
        if (queue.focus == window) return old;
    }
    // Read again because activating the root may have run handlers that moved the focus.
    // WM_KILLFOCUS must go to the present holder, while the return value stays the holder from
    // before the call.
    const HWND previous = queue.focus;
    queue.focus = window;
    if (NodePtr oldNode = FindWindowNode(previous)) {
        CallWindowNode(oldNode, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed the window; WM_SETFOCUS
    // would then be false news.
    if (queue.focus == window && !node->destroyed) {
        CallWindowNode(node, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return old;
}

HWND GetFocus() { return CurrentQueue().focus; }

BOOL EnableWindow(HWND window, BOOL enable) {
    NodePtr node = LookupOwnWindow(window);
    if (!node) return FALSE;
    const bool wasDisabled = (node->style & WS_DISABLED) != 0;
    // Nothing is sent when the state stays the same: for a disabled window and enable FALSE, both
    // sides are true.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
        node->style &= ~WS_DISABLED;
    } else {
        // The style changes before focus and capture are taken away, so handlers run by those
        // calls already see the window as disabled.
        node->style |= WS_DISABLED;
        ThreadQueue& queue = CurrentQueue();
        if (queue.focus == window) SetFocus(nullptr);
        if (queue.capture == window) ReleaseCapture();
    }
    if (!node->destroyed) CallWindowNode(node, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    NodePtr node = LookupWindow(window);
    if (!node) return FALSE;
    return (node->style & WS_DISABLED) ? FALSE : TRUE;
}
