#pragma once

// The layer's own record of a window class and of a window, and the
// process-wide table that maps handles to them. Handle numbers are never
// reused, so a stale HWND looks up to nothing.
//
// Nodes are shared: whoever calls into a window procedure holds a
// reference, so a window destroyed inside its own handler stays readable
// until that handler returns; its handle is gone from the table at once.

#include "platform/backend/backend.h"
#include "platform/win/window.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct WindowClass {
    std::wstring name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int classExtraBytes = 0;
    int windowExtraBytes = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCWSTR menuName = nullptr;  // kept as given (an integer resource or a pointer)
    std::vector<BYTE> classExtra;
    int windowCount = 0;
    bool global = false;
};

struct WindowProperty {
    std::wstring name;  // atom names are stored as "#<number>"
    HANDLE data = nullptr;
};

struct WindowNode {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    DWORD threadId = 0;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    // Window rectangle in the parent's client coordinates (screen for
    // top-level windows) and the client area inside it.
    RECT rect;
    RECT clientInWindow;  // client area in window coordinates
    std::wstring text;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;  // child id; the menu handle of a top-level window
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    std::vector<WindowProperty> properties;

    WindowNode* parent = nullptr;  // null for top-level windows
    HWND owner = nullptr;
    std::vector<std::shared_ptr<WindowNode>> children;  // top of the z-order first
    bool messageOnly = false;

    bool created = false;     // WM_NCCREATE accepted
    bool destroying = false;  // DestroyWindow started
    bool destroyed = false;   // handle removed
    RECT normalRect;          // restored rectangle of a minimised or maximised window

    // Painting.
    cairo_region_t* invalid = nullptr;  // client coordinates; null when valid
    bool erasePending = false;
    bool internalPaint = false;
    bool painting = false;

    // Top-level windows: the native window and its backing surface.
    NativeWindowId native = 0;
    cairo_surface_t* backing = nullptr;
    cairo_region_t* damage = nullptr;  // window pixels to present
    BYTE layeredAlpha = 255;
    // Its picture comes from UpdateLayeredWindow: the system never paints
    // it, so a show or a move can't wipe that picture with the background.
    bool layeredPicture = false;
    // Set while the backing is the very picture UpdateLayeredWindow was
    // given (a DIB of the window's size): that picture's owner, kept alive
    // with it. Any other drawing first makes the backing a copy of its own.
    std::shared_ptr<void> backingOwner;

    // Proxies of other programs' top-level windows.
    bool foreign = false;
    NativeWindowId foreignId = 0;

    ~WindowNode();

    bool IsChild() const { return (style & WS_CHILD) != 0 && parent != nullptr; }
    bool IsVisible() const { return (style & WS_VISIBLE) != 0; }
    int ClientWidth() const { return clientInWindow.right - clientInWindow.left; }
    int ClientHeight() const { return clientInWindow.bottom - clientInWindow.top; }
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
};

using NodePtr = std::shared_ptr<WindowNode>;

// The table of live windows.
HWND RegisterWindowNode(const NodePtr& node);
void UnregisterWindowNode(HWND handle);
// The live node, or null with ERROR_INVALID_WINDOW_HANDLE set.
NodePtr LookupWindow(HWND handle);
// The live node without touching the last error.
NodePtr FindWindowNode(HWND handle);
// A live node that is ours (not a proxy) and belongs to the calling thread;
// otherwise null with the error set.
NodePtr LookupOwnWindow(HWND handle);

// The desktop window: parent of every top-level window.
const NodePtr& DesktopNode();
// Our top-level windows, newest first (not in screen order).
std::vector<NodePtr> OwnTopLevelWindows();
void AddTopLevelWindow(const NodePtr& node);
void RemoveTopLevelWindow(const WindowNode* node);
NodePtr TopLevelForNative(NativeWindowId native);

// The top-level window that holds a window (itself for a top-level one).
WindowNode* RootOf(WindowNode* node);
// Client-area origin of a window in screen coordinates.
POINT ClientOriginOnScreen(const WindowNode* node);
// Client-area origin of a window in its top-level window's pixels.
POINT ClientOriginInRoot(const WindowNode* node);
bool IsAncestorOf(const WindowNode* ancestor, const WindowNode* node);
bool IsEffectivelyVisible(const WindowNode* node);
bool IsEffectivelyEnabled(const WindowNode* node);

// Calls the window procedure with a reference held.
LRESULT CallWindowNode(const NodePtr& node, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendToNode(const NodePtr& node, UINT message, WPARAM wParam, LPARAM lParam);

// The thread id of the caller, as Windows numbers threads.
DWORD CurrentThreadId();

}  // namespace platform
