#include "platform/backend/gtk/gtk_hook_grabs.h"

#include "platform/backend/gtk/gtk_keys.h"
#include "platform/backend/gtk/x_error_trap.h"

#include <X11/XKBlib.h>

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

template <typename Request>
bool Try(Display* display, Request request) {
    XErrorTrap trap;
    request();
    XSync(display, False);
    return trap.Succeeded();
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
    const auto combinations = ModifierCombinations();
    int grabbed = 0;
    for (int code = low; code <= high; ++code) {
        auto grabWith = [&](unsigned modifiers) {
            return Try(display_, [&] { XGrabKey(display_, code, modifiers, root, True, GrabModeAsync, GrabModeSync); });
        };
        if (grabWith(AnyModifier)) {
            ++grabbed;
            continue;
        }
        // Some combination is the window manager's: take the others.
        for (unsigned modifiers : combinations) grabbed += grabWith(modifiers) ? 1 : 0;
    }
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
    int grabbed = 0;
    for (unsigned button : {1u, 2u, 3u, 8u, 9u}) {
        auto grabWith = [&](unsigned modifiers) {
            return Try(display_, [&] {
                XGrabButton(display_, button, modifiers, root, False, mask, GrabModeSync, GrabModeAsync, None, None);
            });
        };
        if (grabWith(AnyModifier)) {
            ++grabbed;
            continue;
        }
        for (unsigned modifiers : ModifierCombinations()) grabbed += grabWith(modifiers) ? 1 : 0;
    }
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
