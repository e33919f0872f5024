// The GTK backend's view of the screen: monitors, grabs of the pixels and
// the window list. Other programs' windows are read, never changed.

#include "platform/backend/gtk/gtk_backend.h"
#include "platform/backend/gtk/gtk_own_window.h"

#include "platform/backend/gtk/x_error_trap.h"
#include "platform/win/text.h"

#include <gdk/gdkx.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform::gtk {

namespace {

// How long a grab waits for our hidden windows to leave the screen (the
// window manager unmaps a frame in its own time).
constexpr std::chrono::milliseconds kHideDeadline{500};

std::wstring Wide(const std::string& utf8) { return Utf8ToWide(utf8); }

}  // namespace

bool GtkBackend::CompositorRunning() const {
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display_));
    return XGetSelectionOwner(display_, XInternAtom(display_, selection.c_str(), False)) != None;
}

std::vector<MonitorDescription> GtkBackend::Monitors() { return monitors_.Monitors(); }

// A window we hid may still show: its frame is unmapped by the window
// manager later. The grab must not see it.
void GtkBackend::WaitForHiddenWindows() {
    const auto end = std::chrono::steady_clock::now() + kHideDeadline;
    auto anyShown = [&] {
        for (const auto& [id, own] : own_) {
            if (own->visible || !own->xid) continue;
            XErrorTrap trap;
            XWindowAttributes attributes{};
            const bool read = XGetWindowAttributes(display_, own->xid, &attributes) != 0;
            (void)trap.Succeeded();
            if (read && attributes.map_state == IsViewable) return true;
        }
        return false;
    };
    while (anyShown() && std::chrono::steady_clock::now() < end) {
        PumpPending(64);
        XSync(display_, False);
    }
}

cairo_surface_t* GtkBackend::GrabScreen(const RECT& rect) {
    WaitForHiddenWindows();
    XSync(display_, False);
    std::vector<RECT> monitors;
    for (const MonitorDescription& m : monitors_.Monitors()) monitors.push_back(monitors_.ToRoot(m.rect));
    cairo_surface_t* grab = grabber_->Grab(monitors_.ToRoot(rect), monitors);
    if (std::getenv("PICTRIX_GTK_TRACE")) std::fprintf(stderr, "grab %d,%d-%d,%d: %p\n", rect.left, rect.top, rect.right, rect.bottom, static_cast<void*>(grab));
    return grab;
}

ScreenWindow GtkBackend::ToScreenWindow(const XWindowEntry& entry) const {
    ScreenWindow w;
    const NativeWindowId ours = IdOfXWindow(entry.client);
    w.own = ours != 0;
    w.id = ours ? ours : static_cast<NativeWindowId>(entry.client);
    w.rect = monitors_.ToLayer(entry.rect);
    w.frameBounds = monitors_.ToLayer(entry.frameBounds);
    w.title = Wide(entry.title);
    w.className = Wide(entry.className);
    w.visible = entry.visible;
    w.minimized = entry.minimized;
    w.maximized = entry.maximized;
    w.topmost = entry.topmost || entry.overrideRedirect;
    w.processId = entry.processId;
    return w;
}

std::vector<ScreenWindow> GtkBackend::ScreenWindows() {
    std::vector<ScreenWindow> result;
    listedForeign_.clear();
    for (const XWindowEntry& entry : windowList_.List()) {
        result.push_back(ToScreenWindow(entry));
        if (!result.back().own) listedForeign_[result.back().id] = result.back();
    }
    listedFresh_ = true;
    return result;
}

// Asked about one window at a time, often for every window of a list just
// read: until the program next takes events, another program's window is
// answered as that list saw it (the server's answer would be no newer by
// the time it is used); others are looked up alone, never the whole list.
bool GtkBackend::ScreenWindowOf(NativeWindowId window, ScreenWindow& out) {
    Window xid = static_cast<Window>(window);
    if (const Own* own = Find(window)) {
        xid = own->xid;
    } else if (listedFresh_) {
        if (const auto listed = listedForeign_.find(window); listed != listedForeign_.end()) {
            out = listed->second;
            return true;
        }
    }
    if (xid == None) return false;
    XErrorTrap trap;
    const auto entry = windowList_.Query(xid);
    if (!entry) return false;
    out = ToScreenWindow(*entry);
    return true;
}

// Another program's window is never hidden, moved, restacked or activated
// by us: each request is refused.
bool GtkBackend::ShowForeignWindow(NativeWindowId, int) { return false; }
bool GtkBackend::RestackForeignWindow(NativeWindowId, NativeWindowId, bool) { return false; }
bool GtkBackend::ActivateForeignWindow(NativeWindowId) { return false; }

}  // namespace platform::gtk
