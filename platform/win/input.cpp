#include "platform/win/input_router.h"

#include "platform/win/drag_drop_router.h"
#include "platform/win/monitor.h"
#include "platform/win/window_internal.h"

namespace platform {

namespace {

NodePtr NodeForConfigure(const BackendEvent& event) { return TopLevelForNative(event.window); }

void HandleConfigured(const BackendEvent& event) {
    NodePtr node = NodeForConfigure(event);
    if (!node) return;
    WINDOWPOS pos{node->handle, nullptr, event.rect.left, event.rect.top, event.rect.right - event.rect.left,
                  event.rect.bottom - event.rect.top, SWP_NOZORDER | SWP_NOACTIVATE};
    ApplyWindowPos(node, pos);
}

void HandleExposed(const BackendEvent& event) {
    NodePtr node = TopLevelForNative(event.window);
    if (!node) return;
    const cairo_rectangle_int_t r{event.rect.left, event.rect.top, event.rect.right - event.rect.left,
                                  event.rect.bottom - event.rect.top};
    if (!node->damage) node->damage = cairo_region_create();
    cairo_region_union_rectangle(node->damage, &r);
}

// The window manager changed the window's state by itself (the user used
// its frame or a shortcut): the window learns it as from ShowWindow.
void HandleStateChanged(const BackendEvent& event) {
    NodePtr node = TopLevelForNative(event.window);
    if (!node) return;
    const DWORD wanted = (event.minimized ? WS_MINIMIZE : 0) | (event.maximized && !event.minimized ? WS_MAXIMIZE : 0);
    if ((node->style & (WS_MINIMIZE | WS_MAXIMIZE)) == wanted) return;
    if (!(node->style & (WS_MINIMIZE | WS_MAXIMIZE))) node->normalRect = node->rect;
    node->style = (node->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | wanted;
    const WPARAM kind = event.minimized ? SIZE_MINIMIZED : event.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendToNode(node, WM_SIZE, kind, MAKELPARAM(node->ClientWidth(), node->ClientHeight()));
}

void HandleClose(const BackendEvent& event) {
    if (NodePtr node = TopLevelForNative(event.window)) PostMessageW(node->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void HandleDisplayChange() {
    SyncScreenDensity();
    for (const NodePtr& node : OwnTopLevelWindows()) {
        if (!node->messageOnly && !node->destroyed) PostMessageW(node->handle, WM_DISPLAYCHANGE, 32, 0);
    }
}

void Handle(ThreadQueue& queue, const BackendEvent& event) {
    switch (event.kind) {
        case EventKind::PointerMove:
        case EventKind::ButtonDown:
        case EventKind::ButtonUp:
        case EventKind::Wheel:
        case EventKind::HorizontalWheel: HandleMouseEvent(queue, event); return;
        case EventKind::KeyDown:
        case EventKind::KeyUp: HandleKeyEvent(queue, event); return;
        case EventKind::Text: HandleTextEvent(queue, event); return;
        case EventKind::PointerLeft: HandlePointerLeft(queue); return;
        case EventKind::FocusIn: HandleNativeFocus(event.window, true); return;
        case EventKind::FocusOut: HandleNativeFocus(event.window, false); return;
        case EventKind::CloseRequest: HandleClose(event); return;
        case EventKind::Configured: HandleConfigured(event); return;
        case EventKind::Exposed: HandleExposed(event); return;
        case EventKind::DisplayChanged: HandleDisplayChange(); return;
        case EventKind::StateChanged: HandleStateChanged(event); return;
        case EventKind::DragEnter:
        case EventKind::DragOver:
        case EventKind::DragLeave:
        case EventKind::Drop: HandleDragEvent(event); return;
    }
}

bool IsButton(EventKind kind) { return kind == EventKind::ButtonDown || kind == EventKind::ButtonUp; }
bool IsKeyOrText(EventKind kind) {
    return kind == EventKind::KeyDown || kind == EventKind::KeyUp || kind == EventKind::Text;
}

bool AnyFor(const std::deque<MSG>& messages, HWND filter) {
    for (const MSG& message : messages) {
        if (MatchesWindowFilter(message.hwnd, filter)) return true;
    }
    return false;
}

}  // namespace

InputState& Input() {
    static InputState* state = new InputState;
    return *state;
}

void PumpBackendEvents(ThreadQueue& queue, HWND filter) {
    // New input waits until what earlier input brought (its messages, what
    // the hooks posted for it) was handled: GetCursorPos answers the last
    // event taken, which must still be the one being handled. Only messages
    // the retrieval's window filter lets through count: a loop filtered to
    // its own window (a capture overlay's) would otherwise never see input
    // again while a post for another window, such as a WM_MOUSELEAVE for
    // the button that started it, waits its turn.
    if (AnyFor(queue.input, filter)) return;
    {
        std::lock_guard lock(queue.mutex);
        if (AnyFor(queue.posted, filter)) return;
    }
    Backend& backend = CurrentBackend();
    BackendEvent event;
    // Bounded per pump so a flood of events can't starve the queue. A press
    // or release of a button, or a key or typed text that became a message,
    // ends it: its messages come first, so the window the next one goes to
    // (the focus a Tab moved, the capture a press took) is known only once
    // they were handled. A key a hook swallowed goes on, so that its release
    // meets the same hook.
    for (int i = 0; i < 4096 && backend.NextEvent(event); ++i) {
        Handle(queue, event);
        if (!IsButton(event.kind) && !IsKeyOrText(event.kind)) continue;
        if (AnyFor(queue.input, filter)) break;
        if (!IsButton(event.kind)) continue;
        std::lock_guard lock(queue.mutex);
        if (AnyFor(queue.posted, filter)) break;
    }
}

}  // namespace platform
