#pragma once

// Steps shared by the window-manager files: geometry changes, activation,
// focus and capture bookkeeping, painting hooks, and the screen's
// stacking order.

#include "platform/win/message_queue.h"
#include "platform/win/window_node.h"

#include <vector>

namespace platform {

// window_position.cpp
void RecalculateClientArea(const NodePtr& node);
bool ApplyWindowPos(const NodePtr& node, WINDOWPOS position);
void SyncNativeWindow(const NodePtr& node);
RECT DefaultTopLevelRect(int x, int y, int width, int height);

// window_activation.cpp
void ActivateWindow(const NodePtr& node, WORD how);
void DeactivateForDestroy(const NodePtr& node);
void ReleaseFocusAndCaptureFor(const NodePtr& node);
void HandleNativeFocus(NativeWindowId native, bool focused);

// paint.cpp
void InvalidateForGeometry(const NodePtr& node, const RECT& oldRectInParent, bool sizeChanged);
void InvalidateNode(const NodePtr& node, const RECT* clientRect, bool erase, bool children);
void EnsureBacking(WindowNode& root);
void ForgetPaintState(WindowNode& node);

// screen_windows.cpp: top-level windows in stacking order, top first,
// ours and proxies of other programs' windows.
std::vector<NodePtr> TopLevelStackingOrder();
NodePtr ProxyForForeign(NativeWindowId id);
bool QueryForeignWindow(const WindowNode& node, ScreenWindow& out);

// window_destroy.cpp
void FreeWindowTree(const NodePtr& node);

// The claim of the backend by the thread that drives it.
void ClaimBackendForCurrentThread();

}  // namespace platform
