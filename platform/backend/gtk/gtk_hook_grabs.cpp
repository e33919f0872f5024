#include "platform/backend/gtk/gtk_hook_grabs.h"

#include "platform/backend/gtk/gtk_keys.h"
#include "platform/backend/gtk/x_error_trap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform::gtk {

namespace {

// X11 defines None as a macro.
constexpr MouseButton kNoButton = static_cast<MouseButton>(0);

// The modifier combinations worth a grab of their own when AnyModifier is
// refused: none, Shift, Control, Alt, Super and their pairs, each with and
// without Caps Lock and Num Lock.
std::vector<unsigned> ModifierCombinations() {
    const unsigned base[] = {0, ShiftMask, ControlMask, Mod1Mask, Mod4Mask, ShiftMask | ControlMask,
                             ShiftMask | Mod1Mask, ControlMask | Mod1Mask};
    std::vector<unsigned> all;
    for (unsigned b : base) {
        for (unsigned locks : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)}) all.push_back(b | locks);
    }
    return all;
}

// Sends `count` grabs at once and reads their answers afterwards: one
// round trip for all of them instead of one each (a keyboard has a few
// hundred keys). The indices of those the server refused.
template <typename Send>
std::vector<std::size_t> RefusedOf(xcb_connection_t* c, std::size_t count, Send send) {
    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(count);
    for (std::size_t i = 0; i < count; ++i) cookies.push_back(send(i));
    std::vector<std::size_t> refused;
    for (std::size_t i = 0; i < count; ++i) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookies[i])) {
            std::free(error);
            refused.push_back(i);
        }
    }
    return refused;
}

MouseButton ButtonOf(unsigned button) {
    switch (button) {
        case 1: return MouseButton::Left;
        case 2: return MouseButton::Middle;
        case 3: return MouseButton::Right;
        case 8: return MouseButton::X1;
        case 9: return MouseButton::X2;
        default: return kNoButton;
    }
}

}  // namespace

bool IsOwnWindow(Display* display, Window window) {
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    // GDK gives managed windows the focus through a child of their own.
    for (int depth = 0; depth < 3 && window > PointerRoot; ++depth) {
        if (gdk_x11_window_lookup_for_display(gdkDisplay, window)) return true;
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        XErrorTrap trap;
        const bool read = XQueryTree(display, window, &root, &parent, &children, &count) != 0;
        (void)trap.Succeeded();
        if (children) XFree(children);
        if (!read || parent == root) return false;
        window = parent;
    }
    return false;
}

HookGrabs::HookGrabs(Display* display) : display_(display), watchdog_([this] { Watch(); }) {}

HookGrabs::~HookGrabs() {
    SetKeyboard(false);
    SetPointer(false);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    watchdog_.join();
}

bool HookGrabs::SetKeyboard(bool grab) {
    if (grab == keyboard_) return true;
    const Window root = DefaultRootWindow(display_);
    if (!grab) {
        Release(ReplayKeyboard);
        XUngrabKey(display_, AnyKey, AnyModifier, root);
        XSync(display_, False);
        keyboard_ = false;
        return true;
    }
    int low = 0, high = 0;
    XDisplayKeycodes(display_, &low, &high);
    if (high < low) return false;
    xcb_connection_t* c = XGetXCBConnection(display_);
    const auto grabKey = [&](int code, unsigned modifiers) {
        return xcb_grab_key_checked(c, 1, static_cast<xcb_window_t>(root), static_cast<std::uint16_t>(modifiers),
                                    static_cast<xcb_keycode_t>(code), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC);
    };
    const std::size_t keys = static_cast<std::size_t>(high - low + 1);
    const auto refused = RefusedOf(c, keys, [&](std::size_t i) { return grabKey(low + static_cast<int>(i), AnyModifier); });
    // Some combination of a refused key is the window manager's: take the others.
    const auto combinations = ModifierCombinations();
    std::vector<std::pair<int, unsigned>> partial;
    for (std::size_t i : refused) {
        for (unsigned modifiers : combinations) partial.emplace_back(low + static_cast<int>(i), modifiers);
    }
    const auto refusedAgain =
        RefusedOf(c, partial.size(), [&](std::size_t i) { return grabKey(partial[i].first, partial[i].second); });
    const std::size_t grabbed = keys - refused.size() + partial.size() - refusedAgain.size();
    keyboard_ = grabbed > 0;
    return keyboard_;
}

bool HookGrabs::SetPointer(bool grab) {
    if (grab == pointer_) return true;
    const Window root = DefaultRootWindow(display_);
    if (!grab) {
        Release(ReplayPointer);
        XUngrabButton(display_, AnyButton, AnyModifier, root);
        XSync(display_, False);
        pointer_ = false;
        return true;
    }
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    xcb_connection_t* c = XGetXCBConnection(display_);
    const auto grabButton = [&](unsigned button, unsigned modifiers) {
        return xcb_grab_button_checked(c, 0, static_cast<xcb_window_t>(root), static_cast<std::uint16_t>(mask),
                                       XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                       static_cast<std::uint8_t>(button), static_cast<std::uint16_t>(modifiers));
    };
    const std::vector<unsigned> buttons{1u, 2u, 3u, 8u, 9u};
    const auto refused = RefusedOf(c, buttons.size(), [&](std::size_t i) { return grabButton(buttons[i], AnyModifier); });
    const auto combinations = ModifierCombinations();
    std::vector<std::pair<unsigned, unsigned>> partial;
    for (std::size_t i : refused) {
        for (unsigned modifiers : combinations) partial.emplace_back(buttons[i], modifiers);
    }
    const auto refusedAgain =
        RefusedOf(c, partial.size(), [&](std::size_t i) { return grabButton(partial[i].first, partial[i].second); });
    const std::size_t grabbed = buttons.size() - refused.size() + partial.size() - refusedAgain.size();
    pointer_ = grabbed > 0;
    return pointer_;
}

bool HookGrabs::IsOwnFocus() const {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return IsOwnWindow(display_, focus);
}

bool HookGrabs::Filter(const XEvent& event, const XMonitors& monitors, DWORD now, std::deque<BackendEvent>& out) {
    const Window root = DefaultRootWindow(display_);
    const bool key = event.type == KeyPress || event.type == KeyRelease;
    const bool button = event.type == ButtonPress || event.type == ButtonRelease || event.type == MotionNotify;
    if (!(key && keyboard_) && !(button && pointer_)) return false;
    if (event.xany.window != root) return false;
    const bool press = event.type == KeyPress || event.type == ButtonPress;
    if (key && press && IsOwnFocus()) {
        // Meant for our own window: the server hands it over as usual.
        XAllowEvents(display_, ReplayKeyboard, event.xkey.time);
        XFlush(display_);
        return true;
    }
    if (button && press && event.xbutton.subwindow != None &&
        gdk_x11_window_lookup_for_display(gdk_display_get_default(), event.xbutton.subwindow)) {
        XAllowEvents(display_, ReplayPointer, event.xbutton.time);
        XFlush(display_);
        return true;
    }
    BackendEvent e;
    e.grabbed = true;
    e.window = 0;
    e.time = now;
    if (key) {
        const KeySym symbol = XkbKeycodeToKeysym(display_, static_cast<KeyCode>(event.xkey.keycode), 0, 0);
        e.kind = press ? EventKind::KeyDown : EventKind::KeyUp;
        e.virtualKey = VirtualKeyForKeysym(static_cast<unsigned>(symbol));
        const ScanCode scan = ScanCodeForEvdev(event.xkey.keycode >= 8 ? event.xkey.keycode - 8 : 0);
        e.scanCode = scan.code;
        e.extendedKey = scan.extended;
        e.position = monitors.ToLayer(event.xkey.x_root, event.xkey.y_root);
    } else if (event.type == MotionNotify) {
        e.kind = EventKind::PointerMove;
        e.position = monitors.ToLayer(event.xmotion.x_root, event.xmotion.y_root);
    } else {
        e.kind = press ? EventKind::ButtonDown : EventKind::ButtonUp;
        e.button = ButtonOf(event.xbutton.button);
        e.position = monitors.ToLayer(event.xbutton.x_root, event.xbutton.y_root);
    }
    if (press) {
        std::lock_guard lock(mutex_);
        pending_ = true;
        pendingKeyboard_ = key;
        pendingTime_ = key ? event.xkey.time : event.xbutton.time;
        pendingSince_ = std::chrono::steady_clock::now();
    }
    if (press) changed_.notify_all();
    out.push_back(e);
    return true;
}

void HookGrabs::Release(int mode) {
    std::lock_guard lock(mutex_);
    if (!pending_) return;
    const bool keyboard = pendingKeyboard_;
    pending_ = false;
    int chosen = mode;
    if (mode == ReplayKeyboard || mode == ReplayPointer) chosen = keyboard ? ReplayKeyboard : ReplayPointer;
    if (mode == AsyncKeyboard || mode == AsyncPointer) chosen = keyboard ? AsyncKeyboard : AsyncPointer;
    XAllowEvents(display_, chosen, pendingTime_);
    XFlush(display_);
}

void HookGrabs::Forward(const BackendEvent& event) {
    if (!event.grabbed) return;
    if (event.kind == EventKind::KeyDown || event.kind == EventKind::ButtonDown) Release(ReplayKeyboard);
}

void HookGrabs::Settle() { Release(AsyncKeyboard); }

void HookGrabs::Watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!pending_) {
            changed_.wait(lock);
            continue;
        }
        const auto deadline = pendingSince_ + std::chrono::milliseconds(kDecisionMilliseconds);
        if (changed_.wait_until(lock, deadline) != std::cv_status::timeout || !pending_) continue;
        // The interface thread is stuck: let the desktop have its input.
        pending_ = false;
        XAllowEvents(display_, pendingKeyboard_ ? ReplayKeyboard : ReplayPointer, pendingTime_);
        XFlush(display_);
    }
}

}  // namespace platform::gtk
