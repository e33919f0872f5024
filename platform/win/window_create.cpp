/*
 * Creates a window in stages: find the class and parent, build and place the node, register it,
 * give a top-level window its native counterpart, then send the creation messages and show it.
 * From the first message on, a handler may destroy the window, so node->destroyed is tested
 * between the stages and a dead window is returned as null. The local NodePtr keeps the node
 * readable for those tests. Once registered, a window that fails creation is taken down by
 * AbandonNode or DestroyWindow, depending on how far it got.
 */
#include "platform/win/error.h"
#include "platform/win/monitor.h"
#include "platform/win/window_class.h"
#include "platform/win/window_internal.h"

#include <algorithm>

using namespace platform;

namespace {

// The class of every window the dialog manager makes (WC_DIALOG).
constexpr const wchar_t* kDialogClassName = L"#32770";

// The caller's arguments as given. The strings are borrowed and need to last only for the creation
// call; CreateWindowExW masks its own copy of style, not this one.
struct CreationRequest {
    DWORD exStyle;
    LPCWSTR className;
    LPCWSTR windowName;
    DWORD style;
    int x, y, width, height;
    HWND parent;
    HMENU menu;
    HINSTANCE instance;
    LPVOID param;
};

// A null result is no failure by itself: ok tells a window without a parent from a bad request.
NodePtr ResolveParent(const CreationRequest& request, bool& messageOnly, bool& ok) {
    ok = true;
    // HWND_MESSAGE is a marker and not a window, so it must be recognised before any handle
    // lookup.
    messageOnly = request.parent == HWND_MESSAGE;
    if (messageOnly || !request.parent) {
        if (request.style & WS_CHILD && !messageOnly) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            ok = false;
        }
        return nullptr;
    }
    NodePtr parent = LookupWindow(request.parent);
    if (!parent) ok = false;
    return parent;
}

NodePtr MakeNode(const CreationRequest& request, const std::shared_ptr<WindowClass>& windowClass) {
    auto node = std::make_shared<WindowNode>();
    node->windowClass = windowClass;
    node->threadId = CurrentThreadId();
    // The window gets its own copy of the procedure, so subclassing one window leaves the class
    // and its other windows alone.
    node->procedure = windowClass->procedure;
    // WS_VISIBLE is applied by showing the window once it is created.
    node->style = request.style & ~WS_VISIBLE;
    node->exStyle = request.exStyle;
    if (request.windowName) node->text = request.windowName;
    node->instance = request.instance;
    // For a child window the menu argument carries the control id, which NotifyParent later
    // reports.
    node->id = reinterpret_cast<LONG_PTR>(request.menu);
    node->extra.assign(static_cast<std::size_t>(windowClass->windowExtraBytes), 0);
    return node;
}

// Child rectangles are relative to the parent, top-level ones are on the screen. The style decides
// whether the given parent becomes the real parent or only the owner.
void PlaceNode(const NodePtr& node, const CreationRequest& request, const NodePtr& parent) {
    const bool child = (request.style & WS_CHILD) != 0;
    if (child) {
        const int x = request.x == CW_USEDEFAULT ? 0 : request.x;
        const int y = request.y == CW_USEDEFAULT ? 0 : request.y;
        // A child has no default placement, so CW_USEDEFAULT becomes 0, and negative sizes are
        // raised to 0: x 10 with width -5 gives an empty span from 10 to 10.
        const int w = request.width == CW_USEDEFAULT ? 0 : std::max(0, request.width);
        const int h = request.height == CW_USEDEFAULT ? 0 : std::max(0, request.height);
        node->rect = RECT{x, y, x + w, y + h};
        // The child points back with a plain pointer while the parent's list holds the shared one,
        // so the two do not keep each other alive.
        node->parent = parent.get();
        parent->children.insert(parent->children.begin(), node);
    } else {
        node->rect = DefaultTopLevelRect(request.x, request.y, request.width, request.height);
        // An owner is a top-level window: if a button is passed as parent, the window that
        // contains it becomes the owner.
        if (parent) node->owner = RootOf(parent.get())->handle;
    }
    // The client area covers the whole window until RecalculateClientArea runs after WM_NCCREATE.
    node->clientInWindow = RECT{0, 0, node->Width(), node->Height()};
    node->normalRect = node->rect;
}

NativeWindowSpec NativeSpecFor(const WindowNode& node) {
    NativeWindowSpec spec;
    spec.rect = node.rect;
    spec.title = node.text;
    spec.className = node.windowClass->name;
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the full mask is compared: a
    // popup with only a border still counts as a popup, one with a title bar does not.
    spec.popup = (node.style & WS_POPUP) != 0 && (node.style & WS_CAPTION) != WS_CAPTION;
    spec.topmost = (node.exStyle & WS_EX_TOPMOST) != 0;
    spec.noActivate = (node.exStyle & WS_EX_NOACTIVATE) != 0;
    spec.toolWindow = (node.exStyle & WS_EX_TOOLWINDOW) != 0;
    // Clicks pass through only when both styles are set; WS_EX_TRANSPARENT alone does not do it.
    spec.inputTransparent = (node.exStyle & (WS_EX_TRANSPARENT | WS_EX_LAYERED)) == (WS_EX_TRANSPARENT | WS_EX_LAYERED);
    // Title bar buttons come with the system menu, as on Windows; a dialog
    // box has neither unless its styles ask for them.
    const bool systemMenu = (node.style & WS_SYSMENU) != 0;
    spec.minimizeBox = systemMenu && (node.style & WS_MINIMIZEBOX) != 0;
    spec.maximizeBox = systemMenu && (node.style & WS_MAXIMIZEBOX) != 0;
    spec.resizable = (node.style & WS_THICKFRAME) != 0;
    spec.dialog = spec.className == kDialogClassName || (node.exStyle & WS_EX_DLGMODALFRAME) != 0;
    // Popups that never take the activation and take their input as they
    // are (the capture overlay, tooltips, the isolation backdrop) go past
    // the window manager: they must stand exactly where we stack them,
    // above everything or directly below another program's window, which
    // a manager may not honour. Other popups stay managed: a dialog takes
    // the focus, and a click-through panel (the countdown) is kept above
    // the windows the user raises meanwhile by the manager.
    spec.overrideRedirect = spec.popup && !spec.inputTransparent &&
                            (node.exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)) != 0;
    if (NodePtr owner = FindWindowNode(node.owner)) spec.owner = owner->native;
    return spec;
}

// Position and size come from the placed node, so handlers see real numbers instead of
// CW_USEDEFAULT. The style comes from the request and still shows WS_VISIBLE, which the node lacks
// at this point.
CREATESTRUCTW CreateStructFor(const WindowNode& node, const CreationRequest& request) {
    CREATESTRUCTW cs{};
    cs.lpCreateParams = request.param;
    cs.hInstance = request.instance;
    cs.hMenu = request.menu;
    cs.hwndParent = node.IsChild() ? node.parent->handle : node.owner;
    cs.cx = node.Width();
    cs.cy = node.Height();
    cs.x = node.rect.left;
    cs.y = node.rect.top;
    cs.style = static_cast<LONG>(request.style);
    cs.lpszName = request.windowName;
    cs.lpszClass = request.className;
    cs.dwExStyle = request.exStyle;
    return cs;
}

// Runs before WM_NCCREATE, so a handler must cope with a window whose own data is not set up yet.
// The maximum size starts as the current size.
void SendMinMaxInfo(const NodePtr& node) {
    MINMAXINFO info{};
    info.ptMaxSize = POINT{node->Width(), node->Height()};
    info.ptMaxTrackSize = POINT{32767, 32767};
    CallWindowNode(node, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
}

void SendSizeAndMove(const NodePtr& node) {
    if (node->destroyed) return;
    CallWindowNode(node, WM_SIZE, SIZE_RESTORED, MAKELPARAM(node->ClientWidth(), node->ClientHeight()));
    if (node->destroyed) return;
    // A child reports its client origin relative to its parent, a top-level window on the screen:
    // a child at left 10 with a client offset of 2 sends x 12.
    const POINT origin = node->IsChild() ? POINT{node->rect.left + node->clientInWindow.left,
                                                 node->rect.top + node->clientInWindow.top}
                                         : ClientOriginOnScreen(node.get());
    CallWindowNode(node, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

void NotifyParent(const NodePtr& node) {
    if (!node->IsChild() || (node->exStyle & WS_EX_NOPARENTNOTIFY) || node->destroyed) return;
    // Looking the parent up by handle gives a shared pointer, which keeps it alive while its
    // handler runs.
    NodePtr parent = FindWindowNode(node->parent->handle);
    if (!parent) return;
    // The event is in the low word and the id in the high word, so id 5 with WM_CREATE (1) gives
    // 0x00050001; only 16 bits of the id fit.
    CallWindowNode(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<int>(node->id)),
                   reinterpret_cast<LPARAM>(node->handle));
}

// Undoes a creation that WM_NCCREATE refused: only WM_NCDESTROY is sent.
void AbandonNode(const NodePtr& node) {
    // Marked first, because the focus and activation code passes over a parent or owner that is
    // being destroyed.
    node->destroying = true;
    FreeWindowTree(node);
}

}  // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param) {
    const CreationRequest request{exStyle, className, windowName, style, x, y, width, height,
                                  parentHandle, menu, instance, param};
    auto windowClass = FindWindowClass(className, instance);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool messageOnly = false;
    bool ok = false;
    NodePtr parent = ResolveParent(request, messageOnly, ok);
    if (!ok) return nullptr;
    // A child must live on its parent's thread. An owner may belong to another thread, so the test
    // applies to WS_CHILD only.
    if (parent && parent->threadId != CurrentThreadId() && (style & WS_CHILD)) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return nullptr;
    }
    CurrentQueue();  // a window's thread has a queue from its first window on
    // Message-only windows need no backend, so they never claim it for a
    // worker thread.
    if (!messageOnly) {
        ClaimBackendForCurrentThread();
        SyncScreenDensity();
    }
    if (messageOnly) style &= ~(WS_CHILD | WS_VISIBLE);
    NodePtr node = MakeNode(request, windowClass);
    node->style = style & ~WS_VISIBLE;
    node->messageOnly = messageOnly;
    PlaceNode(node, request, (style & WS_CHILD) ? parent : parent);
    // The window must be registered before the first message, since handlers look it up by its
    // handle. From here on it also counts against its class.
    RegisterWindowNode(node);
    ++windowClass->windowCount;
    if (!node->IsChild()) {
        AddTopLevelWindow(node);
        // The native window exists before any message is sent, so handlers can already use it.
        if (!messageOnly) node->native = CurrentBackend().CreateNativeWindow(NativeSpecFor(*node));
        SendMinMaxInfo(node);
        if (node->destroyed) return nullptr;
    }
    CREATESTRUCTW cs = CreateStructFor(*node, request);
    if (!CallWindowNode(node, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (!node->destroyed) AbandonNode(node);
        return nullptr;
    }
    if (node->destroyed) return nullptr;
    node->created = true;
    RecalculateClientArea(node);
    if (node->destroyed) return nullptr;
    // By now WM_NCCREATE has succeeded, so a refusal takes the full DestroyWindow path instead of
    // AbandonNode.
    if (CallWindowNode(node, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (!node->destroyed) DestroyWindow(node->handle);
        return nullptr;
    }
    SendSizeAndMove(node);
    NotifyParent(node);
    if (node->destroyed) return nullptr;
    // Showing comes last, so the window has handled WM_CREATE and knows its size before it
    // appears. Message-only windows had WS_VISIBLE removed above and are never shown here.
    if (style & WS_VISIBLE) ShowWindow(node->handle, node->IsChild() ? SW_SHOW : SW_SHOWNORMAL);
    if (node->destroyed) return nullptr;
    return node->handle;
}
