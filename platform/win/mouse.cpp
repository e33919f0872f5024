/*
 * Turns pointer events from the backend into Win32 mouse messages, with capture, double clicks and
 * leave tracking. An event passes the low-level hooks, updates the button state and then finds its
 * window: the capture holder, or else the hit-tested window under the pointer. Activation and
 * cursor messages are sent to that window directly, and the mouse message itself is queued last.
 * Handlers run by those direct sends can destroy the target, so it is checked again after them.
 * Capture is kept in the ThreadQueue; button state, last click and tracked window are shared
 * through Input().
 */
#include "platform/win/hook_chain.h"
#include "platform/win/clock.h"
#include "platform/win/input.h"
#include "platform/win/input_router.h"
#include "platform/win/window_class.h"
#include "platform/win/window_internal.h"
#include "platform/win/cursor_object.h"
#include "platform/win/error.h"

#include <cstdlib>

namespace platform {

NodePtr OwnWindowAtScreenPoint(const NodePtr& root, POINT screen);  // window_lookup.cpp

namespace {

// Both X buttons share the default message; which of them it was travels in the high word of
// wParam.
UINT DownMessage(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return WM_LBUTTONDOWN;
        case MouseButton::Right: return WM_RBUTTONDOWN;
        case MouseButton::Middle: return WM_MBUTTONDOWN;
        default: return WM_XBUTTONDOWN;
    }
}

UINT UpMessage(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return WM_LBUTTONUP;
        case MouseButton::Right: return WM_RBUTTONUP;
        case MouseButton::Middle: return WM_MBUTTONUP;
        default: return WM_XBUTTONUP;
    }
}

// The index into asyncDown. 0 stands for no button and makes UpdateButtons leave the state alone.
UINT ButtonKey(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return VK_LBUTTON;
        case MouseButton::Right: return VK_RBUTTON;
        case MouseButton::Middle: return VK_MBUTTON;
        case MouseButton::X1: return VK_XBUTTON1;
        case MouseButton::X2: return VK_XBUTTON2;
        default: return 0;
    }
}

UINT MessageFor(const BackendEvent& event) {
    switch (event.kind) {
        case EventKind::ButtonDown: return DownMessage(event.button);
        case EventKind::ButtonUp: return UpMessage(event.button);
        case EventKind::Wheel: return WM_MOUSEWHEEL;
        case EventKind::HorizontalWheel: return WM_MOUSEHWHEEL;
        default: return WM_MOUSEMOVE;
    }
}

// Reads the state after UpdateButtons has run, so a press carries its own button's flag and a
// release no longer does. A left press with Shift held gives MK_LBUTTON | MK_SHIFT = 1 | 4 = 5.
WPARAM KeyFlags(const InputState& input) {
    WPARAM flags = 0;
    if (input.asyncDown[VK_LBUTTON]) flags |= MK_LBUTTON;
    if (input.asyncDown[VK_RBUTTON]) flags |= MK_RBUTTON;
    if (input.asyncDown[VK_MBUTTON]) flags |= MK_MBUTTON;
    if (input.asyncDown[VK_XBUTTON1]) flags |= MK_XBUTTON1;
    if (input.asyncDown[VK_XBUTTON2]) flags |= MK_XBUTTON2;
    if (input.asyncDown[VK_SHIFT]) flags |= MK_SHIFT;
    if (input.asyncDown[VK_CONTROL]) flags |= MK_CONTROL;
    return flags;
}

// Taken when the message is queued, so it keeps the modifiers of that moment. Alt is included here
// because the MK_ flags have no bit for it.
DWORD ModifierSnapshot(const InputState& input) {
    DWORD bits = 0;
    if (input.asyncDown[VK_SHIFT]) bits |= kPrivateShift;
    if (input.asyncDown[VK_CONTROL]) bits |= kPrivateControl;
    if (input.asyncDown[VK_MENU]) bits |= kPrivateAlt;
    return bits;
}

// Anything but X2 yields 1, so callers first check that the button is an X button.
int XButtonNumber(MouseButton button) { return button == MouseButton::X2 ? 2 : 1; }

DWORD HookMouseData(const BackendEvent& event) {
    if (event.kind == EventKind::Wheel || event.kind == EventKind::HorizontalWheel) {
        // The casts through short and WORD keep the sign within 16 bits: a delta of -120 becomes
        // 0xFF88 and then 0xFF880000.
        return static_cast<DWORD>(static_cast<WORD>(static_cast<short>(event.wheelDelta))) << 16;
    }
    if (event.button == MouseButton::X1 || event.button == MouseButton::X2) {
        return static_cast<DWORD>(XButtonNumber(event.button)) << 16;
    }
    return 0;
}

// Compares a press with lastClick without changing it, so it has to run before NoteClick
// overwrites that record. The window's class must ask for double clicks, and button, window, time
// and place must all match. The size limit spans both sides of the first click: a width of 4
// allows 2 pixels left or right.
bool IsDoubleClick(InputState& input, const WindowNode& target, MouseButton button, DWORD time, POINT p) {
    if (!(target.windowClass->style & CS_DBLCLKS)) return false;
    Backend& backend = CurrentBackend();
    const SIZE limit = backend.DoubleClickSize();
    const auto& last = input.lastClick;
    const bool matches = last.valid && last.button == static_cast<int>(button) && last.window == target.handle &&
                         time - last.time <= backend.DoubleClickTime() &&
                         std::abs(p.x - last.position.x) <= limit.cx / 2 &&
                         std::abs(p.y - last.position.y) <= limit.cy / 2;
    return matches;
}

// The distance is the same for all four button messages, for example 0x0201 to 0x0203 for left and
// 0x020B to 0x020D for X.
UINT ToDoubleClick(UINT down) { return down + 2; }  // WM_xBUTTONDOWN + 2 = WM_xBUTTONDBLCLK

// Keeps a single press as the candidate for the next one. After a double click nothing is kept, so
// four quick presses arrive as down, double, down, double.
void NoteClick(InputState& input, const WindowNode& target, MouseButton button, DWORD time, POINT p, bool doubled) {
    if (doubled) {
        input.lastClick.valid = false;  // a third click starts over
        return;
    }
    input.lastClick = InputState::Click{static_cast<int>(button), target.handle, time, p, true};
}

void UpdateButtons(InputState& input, const BackendEvent& event) {
    const UINT key = ButtonKey(event.button);
    if (!key) return;
    if (event.kind == EventKind::ButtonDown) input.asyncDown[key] = true;
    if (event.kind == EventKind::ButtonUp) input.asyncDown[key] = false;
}

// Null when the native window has no top-level node here, or that node is hidden or being
// destroyed; the caller then treats the event as one for no window.
NodePtr TargetUnderPointer(const BackendEvent& event) {
    NodePtr root = TopLevelForNative(event.window);
    if (!root || !root->IsVisible() || root->destroying) return nullptr;
    return OwnWindowAtScreenPoint(root, event.position);
}

// Mouse activation of an inactive top-level window; true when the click
// is to be eaten.
bool ActivateByClick(ThreadQueue& queue, const NodePtr& target, LRESULT hit, UINT message) {
    WindowNode* root = RootOf(target.get());
    // A click within the already active top-level window changes no activation, so its handler is
    // not asked.
    if (queue.active == root->handle) return false;
    const LRESULT answer = SendToNode(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root->handle),
                                      MAKELPARAM(static_cast<int>(hit), static_cast<int>(message)));
    // The handler destroyed its own window, so there is nothing left to deliver the click to and
    // it counts as eaten.
    if (target->destroyed) return true;
    if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) {
        if (NodePtr rootNode = FindWindowNode(root->handle)) ActivateWindow(rootNode, WA_CLICKACTIVE);
    }
    // Eating the click is independent of activating: MA_NOACTIVATEANDEAT drops the click and
    // leaves activation as it was.
    return answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
}

}  // namespace

// Fires once for each request: the tracking is cleared before the message is posted, and the
// window must call TrackMouseEvent again to hear of the next leave. Null means that the pointer is
// over no window of ours.
void CheckMouseLeave(HWND nowUnder) {
    InputState& input = Input();
    if (!input.trackedLeave || input.trackedLeave == nowUnder) return;
    const HWND left = input.trackedLeave;
    input.trackedLeave = nullptr;
    PostMessageW(left, WM_MOUSELEAVE, 0, 0);
}

// Clearing pointerWindow matters for later too: a TrackMouseEvent call made while the pointer is
// away then gets its leave message at once.
void HandlePointerLeft(ThreadQueue&) {
    Input().pointerWindow = nullptr;
    CheckMouseLeave(nullptr);
    SetCursorWindow(0);
}

void HandleMouseEvent(ThreadQueue& queue, const BackendEvent& event) {
    InputState& input = Input();
    const UINT message = MessageFor(event);
    MSLLHOOKSTRUCT hook;
    hook.pt = event.position;
    hook.mouseData = HookMouseData(event);
    hook.time = event.time;
    // A hook that takes the event stops it before the button state or pointer position changes.
    if (RunMouseHooks(message, hook)) return;
    UpdateButtons(input, event);
    input.pointer = event.position;

    NodePtr capture = FindWindowNode(queue.capture);
    // Capture skips both the lookup and the hit test, so hit stays HTCLIENT for the capture
    // holder.
    NodePtr target = capture ? capture : TargetUnderPointer(event);
    LRESULT hit = HTCLIENT;
    if (target && !capture) {
        hit = SendToNode(target, WM_NCHITTEST, 0, MAKELPARAM(event.position.x, event.position.y));
        // HTTRANSPARENT leaves the event without a target, so it takes the forwarding path below.
        if (hit == HTTRANSPARENT || target->destroyed) target = nullptr;
    }
    if (!target || (!capture && !IsEffectivelyEnabled(target.get()))) {
        input.pointerWindow = nullptr;
        CheckMouseLeave(nullptr);
        // An event without a target goes back to the backend. One that met a disabled window goes
        // back only if it was grabbed, and is otherwise dropped.
        if (event.grabbed || !target) CurrentBackend().ForwardInput(event);
        return;
    }
    if (!capture) input.pointerWindow = target->handle;
    CheckMouseLeave(target->handle);
    SetCursorWindow(RootOf(target.get())->native);
    // An eaten press ends here: no WM_SETCURSOR, no button message, and no record for a later
    // double click.
    if (event.kind == EventKind::ButtonDown && ActivateByClick(queue, target, hit, message)) return;
    if (target->destroyed) return;
    if (!capture && (event.kind == EventKind::PointerMove || event.kind == EventKind::ButtonDown)) {
        SendToNode(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->handle),
                   MAKELPARAM(static_cast<int>(hit), static_cast<int>(message)));
        if (target->destroyed) return;
    }

    MSG m;
    m.hwnd = target->handle;
    m.message = message;
    // An event without a time gets the current tick count, which the double click test below also
    // uses.
    m.time = event.time ? event.time : GetTickCount();
    m.pt = event.position;
    m.lPrivate = ModifierSnapshot(input);
    WPARAM flags = KeyFlags(input);
    if (event.button == MouseButton::X1 || event.button == MouseButton::X2) {
        flags |= static_cast<WPARAM>(XButtonNumber(event.button)) << 16;
    }
    // Computed after the direct sends, so a window moved by one of its handlers gets coordinates
    // for its new place.
    const POINT origin = ClientOriginOnScreen(target.get());
    const POINT client{event.position.x - origin.x, event.position.y - origin.y};
    if (event.kind == EventKind::Wheel || event.kind == EventKind::HorizontalWheel) {
        m.wParam = flags | (static_cast<WPARAM>(static_cast<WORD>(static_cast<short>(event.wheelDelta))) << 16);
        // Wheel messages carry screen coordinates, the others client ones: pointer (150, 90) over
        // origin (100, 50) is sent as (50, 40) for a button.
        m.lParam = MAKELPARAM(event.position.x, event.position.y);
    } else {
        m.wParam = flags;
        m.lParam = MAKELPARAM(client.x, client.y);
    }
    if (event.kind == EventKind::ButtonDown) {
        const bool doubled = IsDoubleClick(input, *target, event.button, m.time, event.position);
        if (doubled) m.message = ToDoubleClick(message);
        NoteClick(input, *target, event.button, m.time, event.position, doubled);
    }
    QueueInput(queue, m);
}

// Reads the current capture, so callers change queue.capture first. The grab stays on while either
// a low-level hook or a capture needs it.
void UpdatePointerGrab() {
    const bool captured = CurrentQueue().capture != nullptr;
    CurrentBackend().GrabPointer(HasHooks(WH_MOUSE_LL) || captured);
}

}  // namespace platform

using namespace platform;

// A window that is not ours leaves the existing capture untouched. The new holder is stored before
// the old one is told, so its WM_CAPTURECHANGED handler already sees the new state. Setting the
// same window again sends nothing.
HWND SetCapture(HWND window) {
    ThreadQueue& queue = CurrentQueue();
    const HWND old = queue.capture;
    NodePtr node = LookupOwnWindow(window);
    if (!node) return nullptr;
    queue.capture = window;
    if (old != window) {
        UpdatePointerGrab();
        if (NodePtr previous = FindWindowNode(old)) {
            CallWindowNode(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
        }
    }
    return old;
}

BOOL ReleaseCapture() {
    ThreadQueue& queue = CurrentQueue();
    const HWND old = queue.capture;
    if (!old) return TRUE;
    // Cleared before the message goes out, so a handler that calls ReleaseCapture again returns at
    // the check above instead of recursing.
    queue.capture = nullptr;
    UpdatePointerGrab();
    if (NodePtr previous = FindWindowNode(old)) CallWindowNode(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return CurrentQueue().capture; }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InputState& input = Input();
    // Answered before the window check, since a query fills in hwndTrack rather than reading it.
    if (track->dwFlags & TME_QUERY) {
        track->dwFlags = input.trackedLeave ? TME_LEAVE : 0;
        track->hwndTrack = input.trackedLeave;
        return TRUE;
    }
    if (!LookupOwnWindow(track->hwndTrack)) return FALSE;
    // Requests without TME_LEAVE succeed but arm nothing.
    if (!(track->dwFlags & TME_LEAVE)) return TRUE;
    if (track->dwFlags & TME_CANCEL) {
        // Cancelling for a window that is not the tracked one leaves the other's request in place.
        if (input.trackedLeave == track->hwndTrack) input.trackedLeave = nullptr;
        return TRUE;
    }
    // There is one slot, so a new request replaces that of another window.
    input.trackedLeave = track->hwndTrack;
    // A pointer that is already elsewhere has left at once.
    if (input.pointerWindow != track->hwndTrack) CheckMouseLeave(input.pointerWindow);
    return TRUE;
}

UINT GetDoubleClickTime() { return CurrentBackend().DoubleClickTime(); }
