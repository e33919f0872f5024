// The GTK backend's input: GTK's signals and the X events the layer needs
// (RandR, root properties, the hooks' grabs) turned into BackendEvents, and
// the wait on GLib's main context.

#include "platform/backend/gtk/gtk_backend.h"
#include "platform/backend/gtk/gtk_own_window.h"

#include "platform/backend/gtk/gtk_hook_grabs.h"
#include "platform/backend/gtk/gtk_keys.h"
#include "platform/win/text.h"

#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

// X.h names event types FocusIn and FocusOut; ours are the layer's.
#undef FocusIn
#undef FocusOut

namespace platform::gtk {

namespace {

// X11 defines None as a macro.
constexpr MouseButton kNoButton = static_cast<MouseButton>(0);

MouseButton ButtonOf(guint button) {
    switch (button) {
        case 1: return MouseButton::Left;
        case 2: return MouseButton::Middle;
        case 3: return MouseButton::Right;
        case 8: return MouseButton::X1;
        case 9: return MouseButton::X2;
        default: return kNoButton;
    }
}

// Whole wheel units from smooth scrolling, 120 to a notch; the rest waits.
int TakeWheel(double& pending, double delta) {
    pending += delta * 120.0;
    const int whole = static_cast<int>(std::trunc(pending));
    pending -= whole;
    return whole;
}

}  // namespace

void GtkBackend::OnConfigure(Own& own, GdkEventConfigure* event) {
    // Without a window manager in between, a configuration is only the late
    // echo of our own request: never news.
    if (own.overrideRedirect) return;
    // Nor is it while the window is hidden (GTK applies our geometry only
    // as it maps it) or the window manager is still taking a shown window
    // in, through steps that start where the hidden window was: where it
    // ended is read when the map is done.
    if (own.awaitingMap || !gtk_widget_get_mapped(own.widget)) return;
    ReportIfMoved(own, event->width, event->height);
}

void GtkBackend::ReportIfMoved(Own& own, int width, int height) {
    GdkWindow* window = gtk_widget_get_window(own.widget);
    if (!window) return;
    int x = 0, y = 0;
    // A configuration's own position is relative to the frame for reparented windows.
    gdk_window_get_origin(window, &x, &y);
    const POINT origin = monitors_.ToLayer(x * scale_, y * scale_);
    RECT rect{origin.x, origin.y, origin.x + width * scale_, origin.y + height * scale_};
    // Our own request, rounded to the scale, is not news.
    const RECT asked = own.rect;
    if (std::abs(asked.left - rect.left) < scale_ && std::abs(asked.top - rect.top) < scale_ &&
        std::abs((asked.right - asked.left) - (rect.right - rect.left)) < scale_ &&
        std::abs((asked.bottom - asked.top) - (rect.bottom - rect.top)) < scale_) {
        return;
    }
    own.rect = rect;
    BackendEvent configured;
    configured.kind = EventKind::Configured;
    configured.window = own.id;
    configured.rect = rect;
    Push(configured);
}

void GtkBackend::OnWindowState(Own& own, GdkEventWindowState* event) {
    // Shown minimized, a window is never mapped: no map ends the wait.
    if (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) own.awaitingMap = false;
    const GdkWindowState watched = static_cast<GdkWindowState>(GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED);
    if (!(event->changed_mask & watched)) return;
    BackendEvent changed;
    changed.kind = EventKind::StateChanged;
    changed.window = own.id;
    changed.minimized = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    changed.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    changed.rect = own.rect;
    Push(changed);
}

void GtkBackend::OnPointer(Own& own, GdkEvent* event) {
    BackendEvent e;
    e.window = own.id;
    double x = 0, y = 0;
    gdk_event_get_root_coords(event, &x, &y);
    e.position = FromRoot(x, y);
    if (const guint32 time = gdk_event_get_time(event); time && event->type != GDK_MOTION_NOTIFY) lastUserTime_ = time;
    switch (event->type) {
        case GDK_MOTION_NOTIFY: e.kind = EventKind::PointerMove; break;
        case GDK_BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
            e.kind = event->type == GDK_BUTTON_PRESS ? EventKind::ButtonDown : EventKind::ButtonUp;
            e.button = ButtonOf(event->button.button);
            if (e.button == kNoButton) return;
            break;
        case GDK_SCROLL: {
            const GdkScrollDirection direction = event->scroll.direction;
            int vertical = 0, horizontal = 0;
            if (direction == GDK_SCROLL_SMOOTH) {
                vertical = -TakeWheel(own.scrollY, event->scroll.delta_y);
                horizontal = TakeWheel(own.scrollX, event->scroll.delta_x);
            } else if (direction == GDK_SCROLL_UP || direction == GDK_SCROLL_DOWN) {
                vertical = direction == GDK_SCROLL_UP ? 120 : -120;
            } else {
                horizontal = direction == GDK_SCROLL_RIGHT ? 120 : -120;
            }
            if (vertical == 0 && horizontal == 0) return;
            e.kind = vertical != 0 ? EventKind::Wheel : EventKind::HorizontalWheel;
            e.wheelDelta = vertical != 0 ? vertical : horizontal;
            break;
        }
        default: return;  // double and triple presses are the layer's to make
    }
    pointerWindow_ = own.id;
    pendingLeave_ = false;
    Push(e);
}

void GtkBackend::OnCrossing(Own& own, GdkEventCrossing* event) {
    if (std::getenv("PICTRIX_GTK_TRACE"))
        std::fprintf(stderr, "crossing %d mode %d detail %d\n", event->type, event->mode, event->detail);
    if (event->mode != GDK_CROSSING_NORMAL) return;
    if (event->type == GDK_ENTER_NOTIFY) {
        pointerWindow_ = own.id;
        pendingLeave_ = false;
        return;
    }
    if (event->detail == GDK_NOTIFY_INFERIOR) return;
    // Said only when no window of ours is entered right after.
    if (pointerWindow_ == own.id) pendingLeave_ = true;
}

void GtkBackend::OnKey(Own& own, GdkEventKey* event) {
    lastUserTime_ = event->time;
    const bool down = event->type == GDK_KEY_PRESS;
    own.committed.clear();
    own.inKeyPress = true;
    const bool taken = gtk_im_context_filter_keypress(own.input, event);
    own.inKeyPress = false;
    // The layout's own symbol for the key at its base level names the virtual key.
    guint base = event->keyval;
    gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdkDisplay_), event->hardware_keycode,
                                        static_cast<GdkModifierType>(0), event->group, &base, nullptr, nullptr, nullptr);
    BackendEvent e;
    e.kind = down ? EventKind::KeyDown : EventKind::KeyUp;
    e.window = own.id;
    e.virtualKey = VirtualKeyForKeysym(base);
    if (!e.virtualKey) e.virtualKey = VirtualKeyForKeysym(event->keyval);
    const ScanCode scan = ScanCodeForEvdev(event->hardware_keycode >= 8 ? event->hardware_keycode - 8u : 0u);
    e.scanCode = scan.code;
    e.extendedKey = scan.extended;
    e.position = lastPointer_.value_or(POINT{});
    if (down && taken) e.text = own.committed;
    if (down && !taken) {
        const gunichar c = gdk_keyval_to_unicode(event->keyval);
        if (c >= 0x20 && c != 0x7F && !(event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))) e.text = std::wstring(1, static_cast<wchar_t>(c));
    }
    own.committed.clear();
    if (e.virtualKey == 0 && e.text.empty()) return;
    Push(e);
}

void GtkBackend::OnCommit(Own& own, const char* text) {
    const std::wstring wide = Utf8ToWide(text ? text : "");
    if (own.inKeyPress) {
        own.committed += wide;
        return;
    }
    // Committed later than its key (an input method's composition).
    BackendEvent e;
    e.kind = EventKind::Text;
    e.window = own.id;
    e.text = wide;
    Push(e);
}

void GtkBackend::OnFocus(Own& own, bool in) {
    if (!in) {
        // A grab's activation (the hooks' passive grabs) reports a focus
        // change while the focus stays with us: not a loss of focus.
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        if (IsOwnWindow(display_, focus) && IdOfFocus(focus) == own.id) return;
    } else if (focused_ == own.id) {
        return;
    }
    if (in) {
        focused_ = own.id;
        gtk_im_context_focus_in(own.input);
    } else {
        if (focused_ == own.id) focused_ = 0;
        gtk_im_context_focus_out(own.input);
    }
    BackendEvent e;
    e.kind = in ? EventKind::FocusIn : EventKind::FocusOut;
    e.window = own.id;
    Push(e);
}

void GtkBackend::OnMapped(Own& own) {
    if (std::exchange(own.awaitingMap, false)) {
        if (GdkWindow* window = gtk_widget_get_window(own.widget))
            ReportIfMoved(own, gdk_window_get_width(window), gdk_window_get_height(window));
    }
    // The window manager shapes the frame it put around a managed window
    // after the client's input shape only when told of a change once it
    // manages the window: said again now, clicks pass the frame too.
    if (!own.overrideRedirect && own.inputTransparent) SetNativeWindowInputTransparent(own.id, true);
    if (!own.overrideRedirect || !own.activateOnMap) return;
    // An override-redirect window gets the focus only by asking the server.
    ActivateNativeWindow(own.id);
}

GdkFilterReturn GtkBackend::OnXEvent(XEvent* event) {
    int rrEvent = 0, rrError = 0;
    XRRQueryExtension(display_, &rrEvent, &rrError);
    if (event->type == rrEvent + RRScreenChangeNotify || event->type == rrEvent + RRNotify) {
        XRRUpdateConfiguration(event);
        monitors_.Refresh();
        BackendEvent changed;
        changed.kind = EventKind::DisplayChanged;
        Push(changed);
        return GDK_FILTER_CONTINUE;
    }
    if (event->type == PropertyNotify && event->xproperty.window == DefaultRootWindow(display_)) {
        static const Atom watched[] = {XInternAtom(display_, "_NET_WORKAREA", False),
                                       XInternAtom(display_, "RESOURCE_MANAGER", False)};
        for (Atom atom : watched) {
            if (event->xproperty.atom == atom) monitors_.Refresh();
        }
        return GDK_FILTER_CONTINUE;
    }
    if (grabs_ && grabs_->Filter(*event, monitors_, Now(), events_)) return GDK_FILTER_REMOVE;
    return GDK_FILTER_CONTINUE;
}

// Asked of the server: a leave followed by an enter that has yet to arrive
// (a window vanished below, a restack) is not a leave from all our windows.
bool GtkBackend::PointerOverOwnWindow() {
    GdkSeat* seat = gdk_display_get_default_seat(gdkDisplay_);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return false;
    GdkWindow* under = gdk_device_get_window_at_position(pointer, nullptr, nullptr);
    return under != nullptr;
}

NativeWindowId GtkBackend::IdOfFocus(Window focus) const {
    for (int depth = 0; depth < 3 && focus > PointerRoot; ++depth) {
        if (const NativeWindowId id = IdOfXWindow(focus)) return id;
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, focus, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root) return 0;
        focus = parent;
    }
    return 0;
}

void GtkBackend::PumpPending(int limit) {
    for (int i = 0; i < limit && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

bool GtkBackend::NextEvent(BackendEvent& event) {
    listedFresh_ = false;
    if (grabs_) grabs_->Settle();
    if (events_.empty()) PumpPending(256);
    if (events_.empty() && pendingLeave_ && PointerOverOwnWindow()) pendingLeave_ = false;
    if (events_.empty() && pendingLeave_) {
        pendingLeave_ = false;
        BackendEvent left;
        left.kind = EventKind::PointerLeft;
        left.window = pointerWindow_;
        left.position = lastPointer_.value_or(POINT{});
        pointerWindow_ = 0;
        Push(left);
    }
    if (events_.empty()) return false;
    event = std::move(events_.front());
    events_.pop_front();
    // The position GetCursorPos answers is the one of the event the layer
    // is handling, not of the newest one already queued behind it.
    switch (event.kind) {
        case EventKind::PointerMove:
        case EventKind::ButtonDown:
        case EventKind::ButtonUp:
        case EventKind::Wheel:
        case EventKind::HorizontalWheel: NotePointer(event.position); break;
        default: break;
    }
    return true;
}

namespace {

gboolean OnWaitTimeout(gpointer data) {
    *static_cast<bool*>(data) = true;
    return G_SOURCE_REMOVE;
}

}  // namespace

bool GtkBackend::Wait(std::optional<std::uint32_t> timeoutMilliseconds) {
    listedFresh_ = false;
    if (grabs_) grabs_->Settle();
    bool timedOut = false;
    guint timer = 0;
    if (timeoutMilliseconds) timer = g_timeout_add(*timeoutMilliseconds, OnWaitTimeout, &timedOut);
    while (events_.empty() && !pendingLeave_ && !woken_.load() && !timedOut) g_main_context_iteration(nullptr, TRUE);
    if (timer && !timedOut) g_source_remove(timer);
    woken_.store(false);
    return !timedOut || !events_.empty();
}

void GtkBackend::Wake() {
    woken_.store(true);
    g_main_context_wakeup(nullptr);
}

bool GtkBackend::GrabKeyboard(bool grab) { return grabs_->SetKeyboard(grab); }

bool GtkBackend::GrabPointer(bool grab) { return grabs_->SetPointer(grab); }

void GtkBackend::ForwardInput(const BackendEvent& event) { grabs_->Forward(event); }

}  // namespace platform::gtk
