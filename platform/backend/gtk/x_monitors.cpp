/*
 * Builds the list of monitors with their work areas and density, in coordinates whose origin is
 * the primary monitor's top left corner. Refresh does the whole reading: it asks RandR for the
 * monitors, collects the screen edges that client windows reserve, picks one density for all and
 * then sets the origin before converting any rectangle. ToLayer and ToRoot depend on that origin,
 * so rectangles converted before a Refresh may not match those converted after it.
 */
#include "platform/backend/gtk/x_monitors.h"

#include "platform/backend/gtk/x_error_trap.h"
#include "platform/backend/gtk/x_properties.h"

#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::gtk {

namespace {

// Right and bottom edges are exclusive, so rectangles that merely touch do not intersect.
bool Intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT Offset(const RECT& r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// A strut is anchored to one edge of the root window; it narrows the work
// area of each monitor it overlaps from that side.
RECT CutByStrut(RECT work, const RECT& strut, int edge) {
    if (!Intersects(work, strut)) return work;
    switch (edge) {
        // Taking the larger or smaller edge lets several struts add up in any order. A 30-pixel
        // top panel on a monitor starting at 0 moves work.top to 30, and a second one of 20 leaves
        // it there.
        case 0: work.left = std::max(work.left, strut.right); break;
        case 1: work.right = std::min(work.right, strut.left); break;
        case 2: work.top = std::max(work.top, strut.bottom); break;
        default: work.bottom = std::min(work.bottom, strut.top); break;
    }
    // A strut reaching past the far side leaves an empty area, not an inverted one.
    if (work.right < work.left) work.right = work.left;
    if (work.bottom < work.top) work.bottom = work.top;
    return work;
}

// Each byte becomes one character, without decoding; null gives an empty string.
std::wstring Widen(const char* text) {
    std::wstring result;
    for (const char* p = text; p && *p; ++p) result.push_back(static_cast<unsigned char>(*p));
    return result;
}

// Xft/DPI from the XSETTINGS manager: the desktop's own density setting.
std::optional<UINT> XSettingsDensity(Display* display) {
    const std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(display));
    const Window owner = XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False));
    if (owner == None) return std::nullopt;
    auto bytes = ReadBytes(display, owner, XInternAtom(display, "_XSETTINGS_SETTINGS", False));
    if (!bytes) return std::nullopt;
    const auto value = FindXSettingsInteger(*bytes, "Xft/DPI");
    // The setting is in 1024ths of a dot per inch.
    if (!value || *value < 24 * 1024 || *value > 960 * 1024) return std::nullopt;
    // Adding 512 rounds to the nearest whole value: 98304 gives 96.
    return static_cast<UINT>((*value + 512) / 1024);
}

// Xft.dpi from the resource database (what `xrdb` sets).
std::optional<UINT> ResourceDensity(Display* display) {
    XrmInitialize();
    // The string belongs to the display and is not freed.
    char* text = XResourceManagerString(display);
    if (!text) return std::nullopt;
    XrmDatabase database = XrmGetStringDatabase(text);
    if (!database) return std::nullopt;
    char* type = nullptr;
    XrmValue value{};
    std::optional<UINT> dpi;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        // value.addr points into the database, so it is parsed before the database is destroyed.
        const double parsed = std::strtod(value.addr, nullptr);
        if (parsed >= 24 && parsed <= 960) dpi = static_cast<UINT>(parsed + 0.5);
    }
    XrmDestroyDatabase(database);
    return dpi;
}

}  // namespace

// With the primary monitor at x 1920, root x 1920 becomes 0 and a monitor to its left starts at
// -1920.
RECT XMonitors::ToLayer(const RECT& root) const { return Offset(root, -origin_.x, -origin_.y); }

RECT XMonitors::ToRoot(const RECT& layer) const { return Offset(layer, origin_.x, origin_.y); }

std::vector<RECT> XMonitors::RootMonitorRects(std::vector<bool>& primary, std::vector<std::wstring>& names) const {
    std::vector<RECT> rects;
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &count);
    for (int i = 0; info && i < count; ++i) {
        if (info[i].width <= 0 || info[i].height <= 0) continue;
        rects.push_back(RECT{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height});
        // The three lists grow together, so one index fits them all.
        primary.push_back(info[i].primary != 0);
        char* name = info[i].name != None ? XGetAtomName(display_, info[i].name) : nullptr;
        names.push_back(Widen(name));
        if (name) XFree(name);
    }
    if (info) XRRFreeMonitors(info);
    if (rects.empty()) {
        // No RandR: the whole root window is one monitor.
        const int screen = DefaultScreen(display_);
        // This also ensures at least one rectangle, which Refresh relies on when it reads the
        // primary one.
        rects.push_back(RECT{0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)});
        primary.push_back(true);
        names.push_back(L"SCREEN");
    }
    return rects;
}

// Strut rectangles in root coordinates, tagged by edge in the low bits of
// their order: left, right, top, bottom for each dock.
std::vector<RECT> XMonitors::Struts() const {
    std::vector<RECT> struts;
    const int screen = DefaultScreen(display_);
    const LONG width = DisplayWidth(display_, screen), height = DisplayHeight(display_, screen);
    const Atom partial = XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False);
    for (Window client : ReadWindows(display_, DefaultRootWindow(display_),
                                     XInternAtom(display_, "_NET_CLIENT_LIST", False))) {
        auto values = ReadCardinals(display_, client, partial);
        // The property has twelve values: four widths, then a start and an end along each edge.
        // Windows without it are passed over.
        if (values.size() < 12) continue;
        auto v = [&](int i) { return static_cast<LONG>(values[static_cast<size_t>(i)]); };
        // The end value is inclusive, hence the added 1. All four rectangles are stored even when
        // empty, because Refresh tells the edge from the index modulo 4.
        struts.push_back(RECT{0, v(4), v(0), v(5) + 1});
        struts.push_back(RECT{width - v(1), v(6), width, v(7) + 1});
        struts.push_back(RECT{v(8), 0, v(9) + 1, v(2)});
        struts.push_back(RECT{v(10), height - v(3), v(11) + 1, height});
    }
    return struts;
}

UINT XMonitors::ReadDensity() const {
    if (auto dpi = XSettingsDensity(display_)) return *dpi;
    if (auto dpi = ResourceDensity(display_)) return *dpi;
    return 96;
}

void XMonitors::Refresh() {
    // Covers the whole reading, since a client may close its window between the listing and the
    // query of its strut.
    XErrorTrap trap;
    std::vector<bool> primary;
    std::vector<std::wstring> names;
    const std::vector<RECT> rects = RootMonitorRects(primary, names);
    const std::vector<RECT> struts = Struts();
    dpi_ = ReadDensity();
    const auto primaryAt = std::find(primary.begin(), primary.end(), true);
    // Without a marked primary monitor the first one takes its place.
    const size_t primaryIndex = primaryAt == primary.end() ? 0 : static_cast<size_t>(primaryAt - primary.begin());
    origin_ = POINT{rects[primaryIndex].left, rects[primaryIndex].top};
    monitors_.clear();
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT work = rects[i];
        for (size_t s = 0; s < struts.size(); ++s) {
            const RECT& strut = struts[s];
            // Unreserved edges give empty rectangles, which are skipped here but keep their place
            // in the count: index 6 is the second dock's top edge.
            if (strut.right > strut.left && strut.bottom > strut.top) work = CutByStrut(work, strut, static_cast<int>(s % 4));
        }
        MonitorDescription m;
        m.rect = ToLayer(rects[i]);
        m.work = ToLayer(work);
        m.dpi = dpi_;
        m.primary = i == primaryIndex;
        m.name = names[i];
        monitors_.push_back(m);
    }
    // The layer takes the primary monitor first, as Windows lists it.
    std::stable_partition(monitors_.begin(), monitors_.end(), [](const MonitorDescription& m) { return m.primary; });
    (void)trap.Succeeded();
}

}  // namespace platform::gtk
