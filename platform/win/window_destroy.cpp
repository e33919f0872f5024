/*
 * Takes a window down in a fixed order: owned windows first, then word to the parent, hiding,
 * release of focus and activation, WM_DESTROY from the top of the tree downwards, and last
 * WM_NCDESTROY with the release of each node from the bottom up. Two flags on the node steer this:
 * destroying marks that teardown has begun, and destroyed that the handle is finished. Handlers
 * run between the steps and may destroy further windows, so the steps check these flags.
 */
#include "platform/win/error.h"
#include "platform/win/window_internal.h"

#include <algorithm>

using namespace platform;

namespace {

void DestroyOwnedWindows(const NodePtr& node) {
    for (const NodePtr& other : OwnTopLevelWindows()) {
        // Only windows of the same thread are taken along, and one already in teardown is skipped.
        if (other->owner == node->handle && !other->destroying && other->threadId == node->threadId) {
            DestroyWindow(other->handle);
        }
    }
}

void HideForDestroy(const NodePtr& node) {
    if (!node->IsVisible()) return;
    SetWindowPos(node->handle, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void NotifyParentOfDestroy(const NodePtr& node) {
    if (!node->IsChild() || (node->exStyle & WS_EX_NOPARENTNOTIFY)) return;
    NodePtr parent = FindWindowNode(node->parent->handle);
    if (!parent || parent->destroying) return;
    CallWindowNode(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<int>(node->id)),
                   reinterpret_cast<LPARAM>(node->handle));
}

// WM_DESTROY goes to the window first, then down its tree.
void SendDestroyMessages(const NodePtr& node) {
    node->destroying = true;
    CallWindowNode(node, WM_DESTROY, 0, 0);
    // The loop walks a copy, since a WM_DESTROY handler may destroy a child and so change the
    // list.
    const auto children = node->children;
    for (const NodePtr& child : children) {
        if (!child->destroyed) SendDestroyMessages(child);
    }
}

void DetachFromParent(WindowNode* node) {
    if (node->IsChild()) {
        std::erase_if(node->parent->children, [node](const NodePtr& n) { return n.get() == node; });
    } else {
        RemoveTopLevelWindow(node);
    }
}

}  // namespace

namespace platform {

void ForgetScrollBars(HWND window);  // window_scroll.cpp

// WM_NCDESTROY goes to the children first; then the handle is gone. The
// node itself is released only when the last caller holding it returns.
void FreeWindowTree(const NodePtr& node) {
    // The copy keeps each child alive and the loop valid while DetachFromParent erases that child
    // from the real list.
    const auto children = node->children;
    for (const NodePtr& child : children) {
        if (!child->destroyed) {
            // A child created during the WM_DESTROY round has not been marked yet; the mark makes
            // a DestroyWindow call from its handler return at once.
            child->destroying = true;
            FreeWindowTree(child);
        }
    }
    CallWindowNode(node, WM_NCDESTROY, 0, 0);
    // The teardown below must run once per node, or the class's window count would drop twice.
    if (node->destroyed) return;
    node->destroyed = true;
    // The queue is touched only from its own thread.
    if (auto queue = QueueOfThread(node->threadId); queue && node->threadId == CurrentThreadId()) {
        KillTimersOfWindow(*queue, node->handle);
        DropMessagesOfWindow(*queue, node->handle);
        if (queue->focus == node->handle) queue->focus = nullptr;
        if (queue->active == node->handle) queue->active = nullptr;
        if (queue->capture == node->handle) queue->capture = nullptr;
    }
    ForgetPaintState(*node);
    ForgetScrollBars(node->handle);
    if (node->native) {
        CurrentBackend().DestroyNativeWindow(node->native);
        node->native = 0;
    }
    --node->windowClass->windowCount;
    node->properties.clear();
    DetachFromParent(node.get());
    UnregisterWindowNode(node->handle);
}

}  // namespace platform

BOOL DestroyWindow(HWND window) {
    NodePtr node = LookupOwnWindow(window);
    if (!node) return FALSE;
    // A handler that destroys its window again ends here with success, without a second round of
    // messages.
    if (node->destroying) return TRUE;
    node->destroying = true;
    DestroyOwnedWindows(node);
    NotifyParentOfDestroy(node);
    HideForDestroy(node);
    ReleaseFocusAndCaptureFor(node);
    DeactivateForDestroy(node);
    SendDestroyMessages(node);
    FreeWindowTree(node);
    return TRUE;
}
