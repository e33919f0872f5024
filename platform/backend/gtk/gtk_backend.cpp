/*
 * Runs the layer's windows on an X11 display through GTK, going to Xlib directly where GTK has no
 * call or would delay the result. Each window is an Own record in own_, found by an id counted up
 * from nextId_; requests for an unknown id do nothing. GTK signals carry the record as user data
 * into the backend's handlers, and Push queues events for the layer in events_. Rectangles travel
 * from layer coordinates through monitors_ to root pixels, and are divided by scale_ only for GTK,
 * since Xlib takes device pixels. Create checks the display before a backend exists.
 */
#include "platform/backend/gtk/gtk_backend.h"

#include "platform/backend/gtk/gtk_dialog_service.h"
#include "platform/backend/gtk/gtk_print_service.h"
#include "platform/backend/gtk/gtk_clipboard.h"
#include "platform/backend/gtk/gtk_drop.h"
#include "platform/backend/gtk/frame_on_work_area.h"
#include "platform/backend/gtk/gtk_hook_grabs.h"
#include "platform/backend/gtk/gtk_own_window.h"
#include "platform/backend/gtk/x_error_trap.h"
#include "platform/win/clock.h"
#include "platform/win/text.h"

#include "platform/backend/gtk/gtk_keys.h"
#include "platform/backend/gtk/x_properties.h"
#include "platform/win/input.h"

#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>

// X.h names a constant CursorShape; ours is the layer's enum.
#undef CursorShape

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::gtk {

namespace {

using Own = GtkBackend::Own;

std::string Utf8(const std::wstring& text) { return WideToUtf8(text); }

// The layer hears of the close button as a queued CloseRequest. Answering FALSE would let GTK
// destroy the widget while own_ still holds a pointer to it.
gboolean OnDeleteSignal(GtkWidget*, GdkEvent*, gpointer data) {
    auto* own = static_cast<Own*>(data);
    BackendEvent event;
    event.kind = EventKind::CloseRequest;
    event.window = own->id;
    own->backend->Push(event);
    return TRUE;  // the layer decides
}

// FALSE lets GTK's own configure handling run after ours; the toplevel needs it to follow its new
// size.
gboolean OnConfigureSignal(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* own = static_cast<Own*>(data);
    own->backend->OnConfigure(*own, event);
    return FALSE;
}

gboolean OnStateSignal(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* own = static_cast<Own*>(data);
    own->backend->OnWindowState(*own, event);
    return FALSE;
}

gboolean OnPointerSignal(GtkWidget*, GdkEvent* event, gpointer data) {
    auto* own = static_cast<Own*>(data);
    own->backend->OnPointer(*own, event);
    return TRUE;
}

// TRUE ends the delivery here, so GTK's own key handling (accelerators, moving the focus,
// activating a default) does not act on keys meant for the layer.
gboolean OnKeySignal(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* own = static_cast<Own*>(data);
    own->backend->OnKey(*own, event);
    return TRUE;
}

gboolean OnFocusInSignal(GtkWidget*, GdkEvent*, gpointer data) {
    auto* own = static_cast<Own*>(data);
    own->backend->OnFocus(*own, true);
    return FALSE;
}

gboolean OnFocusOutSignal(GtkWidget*, GdkEvent*, gpointer data) {
    auto* own = static_cast<Own*>(data);
    own->backend->OnFocus(*own, false);
    return FALSE;
}

gboolean OnCrossingSignal(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    auto* own = static_cast<Own*>(data);
    own->backend->OnCrossing(*own, event);
    return FALSE;
}

gboolean OnMapSignal(GtkWidget*, GdkEvent*, gpointer data) {
    auto* own = static_cast<Own*>(data);
    own->backend->OnMapped(*own);
    return FALSE;
}

gboolean OnDrawSignal(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* own = static_cast<Own*>(data);
    return own->backend->OnDraw(*own, cr);
}

// The input context may hand over several characters at once, as UTF-8, when a composed sequence
// is complete.
void OnCommitSignal(GtkIMContext*, const char* text, gpointer data) {
    auto* own = static_cast<Own*>(data);
    own->backend->OnCommit(*own, text);
}

// Sees raw X events before GDK translates them; the value returned decides whether GDK goes on
// with the event.
GdkFilterReturn OnXEventFilter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    return static_cast<GtkBackend*>(data)->OnXEvent(static_cast<XEvent*>(xevent));
}

// GTK stores `own` as a bare pointer, so the handlers have to be disconnected before the record is
// freed, as DestroyNativeWindow does.
void Connect(GtkWidget* widget, const char* signal, GCallback callback, Own* own) {
    g_signal_connect(widget, signal, callback, own);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A window's queued configuration that newer news or a newer request of
// ours has overtaken: handled late, it would move the window back to
// where it was a moment ago.
void DropQueuedConfigure(std::deque<BackendEvent>& events, NativeWindowId window) {
    std::erase_if(events, [window](const BackendEvent& queued) {
        return queued.kind == EventKind::Configured && queued.window == window;
    });
}

// Rounds up, so that a size in GTK units covers every pixel asked for: 101 by 2 gives 51. Zero and
// negative sizes give 1, since a window cannot be empty.
int CeilDiv(int value, int by) { return value <= 0 ? 1 : (value + by - 1) / by; }

// Rounds towards minus infinity, because positions left of or above the origin are negative: -3 by
// 2 gives -2, where plain division would give -1 and shift the window the other way.
int FloorDiv(int value, int by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

// The frame's buttons and handles as the window's styles ask: a dialog box
// offers neither minimise nor maximise, a fixed-size window no resizing.
void OfferFrameFunctions(GdkWindow* window, const NativeWindowSpec& spec) {
    if (spec.minimizeBox && spec.maximizeBox && spec.resizable) return;  // all, as GDK leaves it
    // Built up from move and close. The ALL flags stay out: with them set, GDK reads the other
    // bits as functions and decorations to take away.
    int functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE;
    int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU;
    if (spec.resizable) {
        functions |= GDK_FUNC_RESIZE;
        decorations |= GDK_DECOR_RESIZEH;
    }
    if (spec.minimizeBox) {
        functions |= GDK_FUNC_MINIMIZE;
        decorations |= GDK_DECOR_MINIMIZE;
    }
    if (spec.maximizeBox) {
        functions |= GDK_FUNC_MAXIMIZE;
        decorations |= GDK_DECOR_MAXIMIZE;
    }
    gdk_window_set_functions(window, static_cast<GdkWMFunction>(functions));
    gdk_window_set_decorations(window, static_cast<GdkWMDecoration>(decorations));
}

// Names are the CSS cursor names GDK looks up in the theme. CSS has none for an up arrow, so that
// shape gets the default, as does Image when no cursor could be made from its pixels.
const char* CursorName(CursorShape shape) {
    switch (shape) {
        case CursorShape::Arrow: return "default";
        case CursorShape::IBeam: return "text";
        case CursorShape::Wait: return "wait";
        case CursorShape::Cross: return "crosshair";
        case CursorShape::UpArrow: return "default";
        case CursorShape::SizeNWSE: return "nwse-resize";
        case CursorShape::SizeNESW: return "nesw-resize";
        case CursorShape::SizeWE: return "ew-resize";
        case CursorShape::SizeNS: return "ns-resize";
        case CursorShape::SizeAll: return "move";
        case CursorShape::No: return "not-allowed";
        case CursorShape::Hand: return "pointer";
        case CursorShape::AppStarting: return "progress";
        case CursorShape::Help: return "help";
        case CursorShape::Hidden: return "none";
        case CursorShape::Image: return "default";
    }
    return "default";
}

}  // namespace

// Answers null with `error` filled when no X11 display can be used. An empty DISPLAY counts as
// unset, and WAYLAND_DISPLAY only chooses the wording of the message.
std::unique_ptr<GtkBackend> GtkBackend::Create(std::string& error) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        error = std::getenv("WAYLAND_DISPLAY")
                    ? "this Wayland session offers no X11 display (DISPLAY is not set); Pictrix needs X11 or XWayland"
                    : "no X11 display: DISPLAY is not set";
        return nullptr;
    }
    // Only the X11 backend gives what the program needs (grabs, the window list, screen pixels).
    gdk_set_allowed_backends("x11");
    // Has to follow gdk_set_allowed_backends, because this call opens the display. Unlike
    // gtk_init, it reports failure instead of ending the process, so the caller can show the
    // error.
    if (!gtk_init_check(nullptr, nullptr)) {
        error = std::string("cannot open the X11 display ") + display;
        return nullptr;
    }
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay)) {
        error = std::string("the display ") + display + " is not an X11 display";
        return nullptr;
    }
    return std::unique_ptr<GtkBackend>(new GtkBackend(gdkDisplay, gdk_x11_display_get_xdisplay(gdkDisplay)));
}

// The dialog and print services get the same printChoice_ object, so it must exist before both.
// Members are initialised in the order the class declares them, not in the order of this list, so
// the declarations have to keep that order too. The lambdas capture `this`: dialogs_ must not
// outlive the backend.
GtkBackend::GtkBackend(GdkDisplay* display, Display* xdisplay)
    : gdkDisplay_(display),
      display_(xdisplay),
      monitors_(xdisplay),
      grabber_(std::make_unique<XScreenGrabber>(xdisplay)),
      windowList_(xdisplay),
      grabs_(std::make_unique<HookGrabs>(xdisplay)),
      printChoice_(std::make_shared<GtkPrintChoice>()),
      dialogs_(std::make_unique<GtkDialogService>([this](NativeWindowId window) { return GtkWindowOf(window); },
                                                  [this] { Wake(); }, printChoice_)),
      printing_(std::make_unique<GtkPrintService>(printChoice_)) {
    GdkScreen* screen = gdk_display_get_default_screen(display);
    GValue value = G_VALUE_INIT;
    g_value_init(&value, G_TYPE_INT);
    if (gdk_screen_get_setting(screen, "gdk-window-scaling-factor", &value)) scale_ = std::max(1, g_value_get_int(&value));
    g_value_unset(&value);
    // The first monitor's factor replaces the one from the screen setting, which stands only when
    // there is no monitor. At least 1 in both cases, since scale_ is used as a divisor.
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, 0)) scale_ = std::max(1, gdk_monitor_get_scale_factor(monitor));
    const Window root = DefaultRootWindow(display_);
    XRRSelectInput(display_, root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    // XSelectInput replaces this client's whole event mask on the root window. GDK shares the
    // connection and has its own selection there, so the present mask is read first and added to;
    // otherwise GDK would stop getting its root events.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, root, &attributes);
    XSelectInput(display_, root, attributes.your_event_mask | PropertyChangeMask | StructureNotifyMask);
    gdk_window_add_filter(nullptr, OnXEventFilter, this);
    // Read after the events are selected: a monitor change in between is then still reported,
    // where the other order could miss it.
    monitors_.Refresh();
}

GtkBackend::~GtkBackend() {
    // Removed first, so that no X event reaches a backend that is half taken down.
    gdk_window_remove_filter(nullptr, OnXEventFilter, this);
    // The ids are copied because DestroyNativeWindow erases from own_, which would invalidate an
    // iterator walking it.
    std::vector<NativeWindowId> ids;
    for (const auto& [id, own] : own_) ids.push_back(id);
    for (NativeWindowId id : ids) DestroyNativeWindow(id);
    // These objects were given the X connection, or callbacks into this backend, and so are
    // released before the display is closed below.
    grabs_.reset();
    grabber_.reset();
    dialogs_.reset();
    printing_.reset();
    printChoice_.reset();
    PumpPending(64);
    // The connection goes with the backend: a display that dies later (the
    // end of a session) must not end the process through GDK's I/O handler.
    gdk_display_close(gdkDisplay_);
}

DWORD GtkBackend::Now() const { return static_cast<DWORD>(CurrentClock().NowMilliseconds()); }

void GtkBackend::Push(BackendEvent event) {
    if (std::getenv("PICTRIX_GTK_TRACE")) std::fprintf(stderr, "event %d window %llx at %d,%d button %d\n", static_cast<int>(event.kind), static_cast<unsigned long long>(event.window), event.position.x, event.position.y, static_cast<int>(event.button));
    if (!event.time) event.time = Now();
    // At most one Configured event per window waits in the queue. After three quick moves only the
    // last remains, and it stands at the end, behind other events that were queued between them.
    if (event.kind == EventKind::Configured) DropQueuedConfigure(events_, event.window);
    events_.push_back(std::move(event));
}

// Null for an id that was never given out or whose window is destroyed; callers treat that as
// nothing to do.
GtkBackend::Own* GtkBackend::Find(NativeWindowId window) {
    auto it = own_.find(window);
    return it == own_.end() ? nullptr : it->second.get();
}

const GtkBackend::Own* GtkBackend::Find(NativeWindowId window) const {
    auto it = own_.find(window);
    return it == own_.end() ? nullptr : it->second.get();
}

GtkWindow* GtkBackend::GtkWindowOf(NativeWindowId window) const {
    const Own* own = Find(window);
    return own ? GTK_WINDOW(own->widget) : nullptr;
}

NativeWindowId GtkBackend::IdOfXWindow(Window xid) const {
    for (const auto& [id, own] : own_) {
        if (own->xid == xid) return id;
    }
    return 0;
}

// At scale 2, root pixel 101 arrives as 50.5 and comes back as 101. Rounding rather than
// truncating keeps a small floating-point error from losing a pixel.
POINT GtkBackend::FromRoot(double x, double y) const {
    // GDK divides root positions by its scale; multiplied back they are exact.
    return monitors_.ToLayer(static_cast<int>(std::lround(x * scale_)), static_cast<int>(std::lround(y * scale_)));
}

// Windows.

NativeWindowId GtkBackend::CreateNativeWindow(const NativeWindowSpec& spec) {
    auto own = std::make_unique<Own>();
    own->backend = this;
    own->id = nextId_++;
    own->spec = spec;
    own->rect = spec.rect;
    // Only a popup can bypass the window manager; for other windows the request is ignored, so
    // overrideRedirect implies popup from here on.
    own->overrideRedirect = spec.popup && spec.overrideRedirect;
    GtkWidget* widget = gtk_window_new(own->overrideRedirect ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    own->widget = widget;
    GtkWindow* window = GTK_WINDOW(widget);
    // Keeps GTK from painting its themed background, as OnDraw fills the whole window.
    gtk_widget_set_app_paintable(widget, TRUE);
    gtk_window_set_title(window, Utf8(spec.title).c_str());
    if (spec.popup) gtk_window_set_decorated(window, FALSE);
    if (spec.toolWindow || own->overrideRedirect) {
        gtk_window_set_skip_taskbar_hint(window, TRUE);
        gtk_window_set_skip_pager_hint(window, TRUE);
    }
    if (spec.noActivate) {
        gtk_window_set_accept_focus(window, FALSE);
        gtk_window_set_focus_on_map(window, FALSE);
    }
    if (spec.topmost) gtk_window_set_keep_above(window, TRUE);
    // The layer's rectangle is the client window's: the window manager's
    // frame goes around it, not at the position asked for, so a picture
    // shown over the pixels it was captured from lands on them.
    if (!own->overrideRedirect) gtk_window_set_gravity(window, GDK_GRAVITY_STATIC);
    if (Own* owner = Find(spec.owner)) gtk_window_set_transient_for(window, GTK_WINDOW(owner->widget));
    if (spec.dialog && !own->overrideRedirect) gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    // The visual has to be chosen before the widget is realized, as an X window cannot change it
    // later. Without a compositor the alpha channel would not be blended, so the popup keeps the
    // default visual.
    if (spec.popup && CompositorRunning()) {
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget))) gtk_widget_set_visual(widget, rgba);
    }
    gtk_widget_add_events(widget, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                      GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                      GDK_KEY_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK |
                                      GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);
    // The handlers keep this pointer. It stays valid when `own` is moved into the map below,
    // because only the unique_ptr moves and not the record it points to.
    Own* raw = own.get();
    Connect(widget, "delete-event", G_CALLBACK(OnDeleteSignal), raw);
    Connect(widget, "configure-event", G_CALLBACK(OnConfigureSignal), raw);
    Connect(widget, "window-state-event", G_CALLBACK(OnStateSignal), raw);
    Connect(widget, "motion-notify-event", G_CALLBACK(OnPointerSignal), raw);
    Connect(widget, "button-press-event", G_CALLBACK(OnPointerSignal), raw);
    Connect(widget, "button-release-event", G_CALLBACK(OnPointerSignal), raw);
    Connect(widget, "scroll-event", G_CALLBACK(OnPointerSignal), raw);
    Connect(widget, "key-press-event", G_CALLBACK(OnKeySignal), raw);
    Connect(widget, "key-release-event", G_CALLBACK(OnKeySignal), raw);
    Connect(widget, "focus-in-event", G_CALLBACK(OnFocusInSignal), raw);
    Connect(widget, "focus-out-event", G_CALLBACK(OnFocusOutSignal), raw);
    Connect(widget, "enter-notify-event", G_CALLBACK(OnCrossingSignal), raw);
    Connect(widget, "leave-notify-event", G_CALLBACK(OnCrossingSignal), raw);
    Connect(widget, "map-event", G_CALLBACK(OnMapSignal), raw);
    Connect(widget, "draw", G_CALLBACK(OnDrawSignal), raw);
    // No X window exists yet, so xid is None and the rectangle is used as asked for, without
    // regard to a frame. ShowNativeWindow places the window again, when the frame's extents may be
    // known.
    PlaceWindow(*raw);
    // Creates the X window without showing it. The XID, the graphics context, the input method's
    // client window and the frame request below all need it.
    gtk_widget_realize(widget);
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!spec.popup && !own->overrideRedirect) OfferFrameFunctions(gdkWindow, spec);
    own->xid = gdk_x11_window_get_xid(gdkWindow);
    own->gc = XCreateGC(display_, own->xid, 0, nullptr);
    own->input = gtk_im_context_simple_new();
    gtk_im_context_set_client_window(own->input, gdkWindow);
    g_signal_connect(own->input, "commit", G_CALLBACK(OnCommitSignal), raw);
    RequestFrameExtents(*own);
    // Copied out first, since `own` is empty after the move.
    const NativeWindowId id = own->id;
    own_[id] = std::move(own);
    // Looks the window up by its id, so it works only once the record is in own_.
    if (spec.inputTransparent) SetNativeWindowInputTransparent(id, true);
    return id;
}

void GtkBackend::PlaceWindow(Own& own) {
    // own.rect keeps the layer's own request; the version adjusted for the frame goes to GTK and
    // is not stored here. At scale 2, a root rectangle from 101 to 302 is moved to 50 and gets a
    // width of 101, the 201 pixels rounded up.
    const RECT root = monitors_.ToRoot(WithFrameOnWorkArea(own));
    GtkWindow* window = GTK_WINDOW(own.widget);
    const int width = CeilDiv(root.right - root.left, scale_), height = CeilDiv(root.bottom - root.top, scale_);
    gtk_window_move(window, FloorDiv(root.left, scale_), FloorDiv(root.top, scale_));
    gtk_window_resize(window, width, height);
    if (!own.overrideRedirect) return;
    // Without a window manager in between, a popup takes its size at once;
    // the layer's own pixels decide it, not GTK's size request.
    gtk_widget_set_size_request(own.widget, width, height);
}

// Only a decorated managed window has a frame of the window manager's.
RECT GtkBackend::WithFrameOnWorkArea(const Own& own) const {
    if (own.overrideRedirect || own.spec.popup || own.xid == None) return own.rect;
    // The window manager places a maximized window's frame itself.
    GdkWindow* window = gtk_widget_get_window(own.widget);
    if (window && (gdk_window_get_state(window) & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)))
        return own.rect;
    const std::vector<unsigned long> extents =
        ReadCardinals(display_, own.xid, XInternAtom(display_, "_NET_FRAME_EXTENTS", False));
    // The property lists left, right, top and bottom, in the same order as FrameExtents. Fewer
    // than four values means that the window manager has not told the frame yet, or does not tell
    // it, and the window goes where it was asked for.
    if (extents.size() < 4) return own.rect;
    const std::optional<RECT> work = WorkAreaUnder(monitors_.Monitors(), own.rect);
    if (!work) return own.rect;
    // The values come from another program as unsigned long; the cap keeps the cast to int in
    // range and a wild number from pushing the window far away.
    const auto side = [](unsigned long value) { return static_cast<int>(std::min(value, 4096UL)); };
    return KeepFrameOnWorkArea(own.rect, {side(extents[0]), side(extents[1]), side(extents[2]), side(extents[3])},
                               *work);
}

// Asked before the window is first shown, so that its first placement
// already knows the frame (window managers that do not answer leave the
// window where it is asked for).
void GtkBackend::RequestFrameExtents(const Own& own) {
    if (own.overrideRedirect || own.spec.popup || own.xid == None) return;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = own.xid;
    request.xclient.message_type = XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // Sent to the root window with the substructure masks, which is where a window manager listens
    // for client messages. The zeroed event carries no further data.
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    // Sends the request without waiting for an answer; WithFrameOnWorkArea reads whatever the
    // property holds by the time a window is placed.
    XFlush(display_);
}

void GtkBackend::DestroyNativeWindow(NativeWindowId window) {
    auto it = own_.find(window);
    if (it == own_.end()) return;
    Own& own = *it->second;
    if (drops_) drops_->Forget(window);
    if (own.input) {
        g_signal_handlers_disconnect_by_data(own.input, &own);
        g_object_unref(own.input);
    }
    // Destroying the widget can emit signals once more. They are cut off first, so that no handler
    // runs on a record that is being taken apart.
    g_signal_handlers_disconnect_by_data(own.widget, &own);
    if (own.gc) XFreeGC(display_, own.gc);
    gtk_widget_destroy(own.widget);
    if (own.shown) cairo_surface_destroy(own.shown);
    if (own.cursor) g_object_unref(own.cursor);
    // Cleared so that neither member goes on naming a window that is gone; ForegroundWindow, for
    // one, would answer the dead id.
    if (pointerWindow_ == window) pointerWindow_ = 0;
    if (focused_ == window) focused_ = 0;
    // Events still queued for it stay harmless: the layer no longer knows the id.
    own_.erase(it);
}

void GtkBackend::SetNativeWindowRect(NativeWindowId window, const RECT& rect) {
    Own* own = Find(window);
    if (!own || SameRect(own->rect, rect)) return;
    // Stored before PlaceWindow, which reads the target from the record. The queued configuration
    // goes too, since it tells of a place from before this request.
    own->rect = rect;
    DropQueuedConfigure(events_, window);
    PlaceWindow(*own);
}

void GtkBackend::SetNativeWindowTitle(NativeWindowId window, const std::wstring& title) {
    if (Own* own = Find(window)) gtk_window_set_title(GTK_WINDOW(own->widget), Utf8(title).c_str());
}

void GtkBackend::SetNativeWindowTopmost(NativeWindowId window, bool topmost) {
    if (Own* own = Find(window)) gtk_window_set_keep_above(GTK_WINDOW(own->widget), topmost);
}

void GtkBackend::SetNativeWindowInputTransparent(NativeWindowId window, bool transparent) {
    Own* own = Find(window);
    if (!own) return;
    own->inputTransparent = transparent;
    // Through the widget, which keeps the shape: GTK sets the window's own
    // input shape again whenever it reshapes the toplevel.
    if (!transparent) {
        gtk_widget_input_shape_combine_region(own->widget, nullptr);
        return;
    }
    // An empty region and a null one mean opposite things here: empty leaves no part of the window
    // that takes input, so clicks go to what lies below, while null removes the shape and the
    // whole window takes input again.
    cairo_region_t* none = cairo_region_create();
    gtk_widget_input_shape_combine_region(own->widget, none);
    cairo_region_destroy(none);
}

void GtkBackend::SetNativeWindowSizeLimits(NativeWindowId window, SIZE minimum, SIZE maximum) {
    Own* own = Find(window);
    if (!own || own->overrideRedirect) return;
    GdkGeometry limits{};
    // Minimums round up and maximums down, so that the limits in GTK units stay within the
    // layer's. At scale 2, a minimum of 101 becomes 51 units (102 pixels) and a maximum of 201
    // becomes 100 units (200 pixels).
    limits.min_width = std::max(1, CeilDiv(static_cast<int>(minimum.cx), scale_));
    limits.min_height = std::max(1, CeilDiv(static_cast<int>(minimum.cy), scale_));
    int hints = GDK_HINT_MIN_SIZE;
    // 32767 is the layer's "no limit".
    if (maximum.cx < 32767 || maximum.cy < 32767) {
        // One limited axis is enough to set the hint, and the other then gets 32767 divided by the
        // scale. A maximum below the minimum is raised to it, as the hints would otherwise
        // contradict each other.
        limits.max_width = std::max(limits.min_width, FloorDiv(static_cast<int>(std::min<LONG>(maximum.cx, 32767)), scale_));
        limits.max_height = std::max(limits.min_height, FloorDiv(static_cast<int>(std::min<LONG>(maximum.cy, 32767)), scale_));
        hints |= GDK_HINT_MAX_SIZE;
    }
    // Limits that have not changed are not sent again. Without a maximum both max fields are zero
    // from the initialisation, so comparing them is still well defined.
    if (hints == own->limitHints && limits.min_width == own->limits.min_width &&
        limits.min_height == own->limits.min_height && limits.max_width == own->limits.max_width &&
        limits.max_height == own->limits.max_height) {
        return;
    }
    own->limits = limits;
    own->limitHints = static_cast<GdkWindowHints>(hints);
    gtk_window_set_geometry_hints(GTK_WINDOW(own->widget), nullptr, &limits, own->limitHints);
}

void GtkBackend::SetNativeWindowOpacity(NativeWindowId window, BYTE alpha) {
    // Without a compositor the window manager ignores it: the documented opaque path.
    if (Own* own = Find(window)) gtk_widget_set_opacity(own->widget, alpha / 255.0);
}

void GtkBackend::ShowNativeWindow(NativeWindowId window, bool visible, bool activate) {
    Own* own = Find(window);
    if (!own) return;
    own->visible = visible;
    if (!visible) {
        // A window hidden before it was mapped must not stay marked as waiting for its map event.
        own->awaitingMap = false;
        gtk_widget_hide(own->widget);
        XSync(display_, False);
        return;
    }
    // The window's noActivate style wins over the caller's wish.
    own->activateOnMap = activate && !own->spec.noActivate;
    gtk_window_set_focus_on_map(GTK_WINDOW(own->widget), own->activateOnMap);
    // Asked before gtk_widget_show, which marks the widget as mapped at once. Override-redirect
    // windows are left out, as no window manager stands between the request and the mapping.
    if (!own->overrideRedirect && !gtk_widget_get_mapped(own->widget)) own->awaitingMap = true;
    gtk_widget_show(own->widget);
    // Showing a managed window at a position of our own, not the manager's.
    PlaceWindow(*own);
    if (own->activateOnMap && !own->overrideRedirect) {
        // The time of the user's last input lets the window manager tell an activation that
        // follows it from a program taking the focus unasked.
        gtk_window_present_with_time(GTK_WINDOW(own->widget), lastUserTime_ ? lastUserTime_ : GDK_CURRENT_TIME);
    }
    XSync(display_, False);
}

void GtkBackend::MinimizeNativeWindow(NativeWindowId window, bool minimized) {
    Own* own = Find(window);
    if (!own) return;
    if (minimized) gtk_window_iconify(GTK_WINDOW(own->widget));
    else gtk_window_deiconify(GTK_WINDOW(own->widget));
}

void GtkBackend::MaximizeNativeWindow(NativeWindowId window, bool maximized) {
    Own* own = Find(window);
    if (!own) return;
    if (maximized) gtk_window_maximize(GTK_WINDOW(own->widget));
    else gtk_window_unmaximize(GTK_WINDOW(own->widget));
}

void GtkBackend::RestackNativeWindow(NativeWindowId window, NativeWindowId above) {
    Own* own = Find(window);
    if (!own || !gtk_widget_get_window(own->widget)) return;
    GdkWindow* gdkWindow = gtk_widget_get_window(own->widget);
    if (!above) {
        gdk_window_raise(gdkWindow);
        return;
    }
    // `above` is tried as one of our own ids first, and only then taken as the X window of another
    // program. Zero, handled before, means the top of the stack. FALSE puts the window below its
    // sibling.
    if (Own* sibling = Find(above)) {
        if (gtk_widget_get_window(sibling->widget)) gdk_window_restack(gdkWindow, gtk_widget_get_window(sibling->widget), FALSE);
        return;
    }
    // Directly below another program's window (the isolation backdrops):
    // only our own window moves. An override-redirect window is restacked
    // against the other window's frame; a managed one asks the window manager.
    auto entry = windowList_.Query(static_cast<Window>(above));
    if (!entry) return;
    XWindowChanges changes{};
    changes.stack_mode = Below;
    // The other program's window may vanish between the query and the request. The trap keeps the
    // resulting X error from ending the process, and the XSync below makes the error arrive while
    // the trap is still in place.
    XErrorTrap trap;
    if (own->overrideRedirect) {
        changes.sibling = entry->topLevel;
        XConfigureWindow(display_, own->xid, CWSibling | CWStackMode, &changes);
    } else {
        changes.sibling = entry->client;
        XReconfigureWMWindow(display_, own->xid, DefaultScreen(display_), CWSibling | CWStackMode, &changes);
    }
    XSync(display_, False);
    (void)trap.Succeeded();
}

void GtkBackend::LowerNativeWindowToBottom(NativeWindowId window) {
    Own* own = Find(window);
    if (own && gtk_widget_get_window(own->widget)) gdk_window_lower(gtk_widget_get_window(own->widget));
}

void GtkBackend::ActivateNativeWindow(NativeWindowId window) {
    Own* own = Find(window);
    // Presenting a hidden GTK window would show it, so activation does nothing until
    // ShowNativeWindow has made it visible.
    if (!own || !own->visible) return;
    if (own->overrideRedirect) {
        // No window manager gives an override-redirect window the focus.
        XErrorTrap trap;
        XSetInputFocus(display_, own->xid, RevertToParent, CurrentTime);
        XSync(display_, False);
        (void)trap.Succeeded();
        return;
    }
    gtk_window_present_with_time(GTK_WINDOW(own->widget), lastUserTime_ ? lastUserTime_ : GDK_CURRENT_TIME);
}

// The answer is one of our ids or the X window of another program, and `own`, which may be null,
// tells which. Our recorded focus comes first and saves asking the server; after it comes the
// active window named on the root. With no active window the answer is 0 and `own` is false.
NativeWindowId GtkBackend::ForegroundWindow(bool* own) {
    if (focused_) {
        if (own) *own = true;
        return focused_;
    }
    if (own) *own = false;
    XErrorTrap trap;
    Window active = None;
    std::vector<Window> windows =
        ReadWindows(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_ACTIVE_WINDOW", False));
    if (!windows.empty()) active = windows.front();
    (void)trap.Succeeded();
    if (const NativeWindowId ours = IdOfXWindow(active)) {
        if (own) *own = true;
        return ours;
    }
    return active;
}

// Copies the damaged part into `shown`, which OnDraw repaints from, and then puts the same pixels
// straight on the X window. Surfaces other than image surfaces are turned away, since their rows
// cannot be read directly.
void GtkBackend::PresentNativeWindow(NativeWindowId window, cairo_surface_t* backing, const RECT& damage) {
    Own* own = Find(window);
    if (!own || !backing || cairo_surface_get_type(backing) != CAIRO_SURFACE_TYPE_IMAGE) return;
    cairo_surface_flush(backing);
    const int w = cairo_image_surface_get_width(backing), h = cairo_image_surface_get_height(backing);
    // Clipped to the surface: damage from -10 to 50 on a surface 40 wide becomes 0 to 40. Nothing
    // left means nothing to do.
    const RECT area{std::max<LONG>(0, damage.left), std::max<LONG>(0, damage.top), std::min<LONG>(w, damage.right),
                    std::min<LONG>(h, damage.bottom)};
    if (area.right <= area.left || area.bottom <= area.top) return;
    // A copy of a new size starts out transparent and receives only the damaged part, so the
    // damage after a size change has to cover the whole surface.
    if (!own->shown || cairo_image_surface_get_width(own->shown) != w || cairo_image_surface_get_height(own->shown) != h) {
        if (own->shown) cairo_surface_destroy(own->shown);
        own->shown = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    cairo_t* cr = cairo_create(own->shown);
    // SOURCE replaces the old pixels, alpha included; the default operator would blend translucent
    // ones over what was there.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
    cairo_clip(cr);
    cairo_set_source_surface(cr, backing, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // For a hidden window the work ends with the copy, which OnDraw paints once the window is
    // shown.
    if (!own->visible || !own->gc) return;
    GdkWindow* gdkWindow = gtk_widget_get_window(own->widget);
    GdkVisual* visual = gdkWindow ? gdk_window_get_visual(gdkWindow) : nullptr;
    if (!visual) return;
    // cairo's ARGB32 rows are X's 32-bit ZPixmap pixels: no conversion.
    XImage* image = XCreateImage(display_, gdk_x11_visual_get_xvisual(visual), static_cast<unsigned>(gdk_visual_get_depth(visual)),
                                 ZPixmap, 0, reinterpret_cast<char*>(cairo_image_surface_get_data(backing)),
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), 32, cairo_image_surface_get_stride(backing));
    if (!image) return;
    XPutImage(display_, own->xid, own->gc, image, area.left, area.top, area.left, area.top,
              static_cast<unsigned>(area.right - area.left), static_cast<unsigned>(area.bottom - area.top));
    // XDestroyImage frees the pixel data along with the image, so the pointer is taken out first;
    // the rows belong to the backing surface.
    image->data = nullptr;  // cairo's
    XDestroyImage(image);
    // On the screen when we return, not at the next frame.
    XSync(display_, False);
}

gboolean GtkBackend::OnDraw(Own& own, cairo_t* cr) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Until the first PresentNativeWindow there is no copy to paint, and the window is plain
    // white.
    if (!own.shown) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        return TRUE;
    }
    // GTK's context already multiplies by the window scale. At scale 2 the factor of 0.5 undoes
    // that, so one pixel of the copy is one pixel on the screen, and the nearest filter keeps it
    // unsmoothed.
    cairo_scale(cr, 1.0 / scale_, 1.0 / scale_);
    cairo_set_source_surface(cr, own.shown, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    return TRUE;
}

void GtkBackend::SetNativeWindowCursor(NativeWindowId window, const CursorImage& image) {
    Own* own = Find(window);
    if (!own) return;
    GdkCursor* cursor = nullptr;
    // Falls back in steps: the caller's picture, then the themed cursor by name, then the plain
    // left pointer, as a theme may lack the name.
    if (image.shape == CursorShape::Image && image.pixels) {
        cursor = gdk_cursor_new_from_surface(gdkDisplay_, image.pixels, image.hotSpot.x, image.hotSpot.y);
    }
    if (!cursor) cursor = gdk_cursor_new_from_name(gdkDisplay_, CursorName(image.shape));
    if (!cursor) cursor = gdk_cursor_new_for_display(gdkDisplay_, GDK_LEFT_PTR);
    if (GdkWindow* gdkWindow = gtk_widget_get_window(own->widget)) gdk_window_set_cursor(gdkWindow, cursor);
    // The old cursor is released only after the window has the new one. The record keeps its
    // reference until the next change or the window's destruction.
    if (own->cursor) g_object_unref(own->cursor);
    own->cursor = cursor;
}

// Pointer and keys.

void GtkBackend::NotePointer(POINT position) { lastPointer_ = position; }

POINT GtkBackend::CursorPosition() {
    // Once a position has been noted, it is answered without a round trip to the server.
    if (lastPointer_) return *lastPointer_;
    // Before the first pointer event: ask once.
    Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return monitors_.ToLayer(rootX, rootY);
}

void GtkBackend::SetCursorPosition(POINT position) {
    const POINT root = monitors_.ToRoot(position);
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, root.x, root.y);
    XSync(display_, False);
    // Noted at once, so that CursorPosition gives the new place before any motion event for the
    // warp has come in.
    lastPointer_ = position;
}

bool GtkBackend::IsKeyPhysicallyDown(UINT virtualKey) {
    if (virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON) {
        Window root = None, child = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask);
        // X numbers the middle button 2 and the right one 3. Buttons are not in the key map, so
        // their state comes from the pointer's mask.
        const unsigned bit = virtualKey == VK_LBUTTON ? Button1Mask : virtualKey == VK_RBUTTON ? Button3Mask : Button2Mask;
        return (mask & bit) != 0;
    }
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    // One virtual key can stand for several keysyms, and any of them held down counts. The map has
    // one bit for each of 256 keycodes: code 38 is bit 6 of byte 4. Code 0 means that no key of
    // the present layout gives the keysym.
    for (unsigned keysym : KeysymsForVirtualKey(virtualKey)) {
        const KeyCode code = XKeysymToKeycode(display_, keysym);
        if (code && (keys[code / 8] & (1 << (code % 8)))) return true;
    }
    return false;
}

UINT GtkBackend::DoubleClickTime() {
    gint time = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &time, nullptr);
    // Held to at least 100 ms, so that a tiny setting cannot make double clicks impossible.
    return static_cast<UINT>(std::max(time, 100));
}

SIZE GtkBackend::DoubleClickSize() {
    gint distance = 5;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-distance", &distance, nullptr);
    // GTK's distance counts from the first click in either direction, while the layer wants the
    // full side of the area in pixels: 5 at scale 2 gives 20.
    const LONG side = std::max(2, distance * scale_ * 2);
    return SIZE{side, side};
}

// Services another part of the backend provides.

DialogService& GtkBackend::Dialogs() { return *dialogs_; }
PrintService& GtkBackend::Printing() { return *printing_; }

}  // namespace platform::gtk
