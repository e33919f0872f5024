/*
 * Opens and closes the device contexts that draw on a window's backing or read the screen, and
 * keeps a table of those that are open. A window session owns its clip region from opening to
 * closing, when the region becomes damage of the root window. A screen session has no region; it
 * starts on a blank surface that EnsureScreenPixels replaces before the first read. The table is
 * guarded by a mutex, held only while the table is used and not during drawing or backend calls.
 */
#include "platform/win/paint_session.h"

#include "platform/win/gdi_dc_object.h"
#include "platform/win/gdi_draw.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/gdi_region.h"
#include "platform/win/gdi_surface_dc.h"
#include "platform/win/system_colors.h"
#include "platform/win/window_internal.h"

#include <map>
#include <mutex>

namespace platform {

void AddDamage(WindowNode& root, const cairo_region_t* region);  // paint.cpp

namespace {

struct Session {
    // Kept as a handle and looked up at closing, so a window destroyed in the meantime only loses
    // its damage and leaves no dangling pointer.
    HWND root = nullptr;
    cairo_region_t* region = nullptr;  // backing pixels the DC may draw on
    bool screen = false;
};

std::mutex sessionsMutex;
std::map<HDC, Session> sessions;

// Starts from an empty region and adds one rectangle at a time. The caller deletes the result.
HRGN RegionToHrgn(const cairo_region_t* region) {
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    const int count = cairo_region_num_rectangles(region);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        HRGN piece = CreateRectRgn(r.x, r.y, r.x + r.width, r.y + r.height);
        CombineRgn(result, result, piece, RGN_OR);
        DeleteObject(piece);
    }
    return result;
}

DeviceCaps CapsForDensity(UINT dpi) {
    DeviceCaps caps = ScreenDeviceCaps();
    // An unknown density of 0 counts as 96.
    caps.logPixelsX = caps.logPixelsY = static_cast<int>(dpi ? dpi : 96);
    return caps;
}

// Falls back to the first monitor when none is marked primary, and to a default description when
// there are no monitors.
MonitorDescription PrimaryOf(const std::vector<MonitorDescription>& monitors) {
    for (const auto& m : monitors) {
        if (m.primary) return m;
    }
    return monitors.empty() ? MonitorDescription{} : monitors.front();
}

}  // namespace

HDC OpenPaintSession(const NodePtr& window, cairo_region_t* clip, POINT originOnBacking) {
    WindowNode* root = RootOf(window.get());
    if (!root || !root->backing || !clip) {
        // The clip belongs to this function from the start, so each failing path frees it; on
        // success the session keeps it.
        if (clip) cairo_region_destroy(clip);
        return nullptr;
    }
    cairo_rectangle_int_t box;
    // The DC is made for the bounding box, and the visible region then gives the exact shape. For
    // an L of (0, 0)-(100, 20) and (0, 20)-(20, 100), the box is (0, 0)-(100, 100), but the corner
    // from (20, 20) on stays outside the region.
    cairo_region_get_extents(clip, &box);
    HDC dc = CreateSurfaceDC(root->backing, originOnBacking, RECT{box.x, box.y, box.x + box.width, box.y + box.height});
    if (!dc) {
        cairo_region_destroy(clip);
        return nullptr;
    }
    HRGN visible = RegionToHrgn(clip);
    SetSurfaceDCVisibleRegion(dc, visible);
    DeleteObject(visible);
    SetSurfaceDCDeviceCaps(dc, CapsForDensity(GetDpiForWindow(window->handle)));
    std::lock_guard lock(sessionsMutex);
    sessions[dc] = Session{root->handle, clip, false};
    return dc;
}

bool ClosePaintSession(HDC dc) {
    Session session;
    {
        std::lock_guard lock(sessionsMutex);
        auto it = sessions.find(dc);
        if (it == sessions.end()) return false;
        session = it->second;
        // Removed under the lock before anything is torn down, so a second close of the same DC
        // finds no entry and returns false.
        sessions.erase(it);
    }
    DeleteSurfaceDC(dc);
    if (!session.region) return true;
    // The whole clip counts as damage, however little was drawn. It is added after the DC is
    // deleted, when the drawing is back on the backing.
    if (NodePtr root = FindWindowNode(session.root)) AddDamage(*root, session.region);
    cairo_region_destroy(session.region);
    return true;
}

bool IsPaintSession(HDC dc) {
    std::lock_guard lock(sessionsMutex);
    return sessions.count(dc) != 0;
}

namespace {

// What a screen DC still has to fetch: the virtual screen, in screen
// coordinates, grabbed at the first blit from it.
class PendingScreenGrab final : public DcExtension {
public:
    explicit PendingScreenGrab(RECT area) : area_(area) {}
    RECT Area() const { return area_; }
    bool grabbed = false;

private:
    RECT area_;
};

}  // namespace

// The screen DC shows the screen as it was at its first read, with our own
// windows' latest drawing included.
HDC OpenScreenSession() {
    Backend& backend = CurrentBackend();
    const auto monitors = backend.Monitors();
    RECT area{};
    for (const auto& m : monitors) UnionRect(&area, &area, &m.rect);
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return nullptr;
    // Fresh image memory is only mapped, not touched, until the grab fills it.
    cairo_surface_t* blank = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Monitors left of or above the primary have negative coordinates. With an area from -1920 to
    // 1920, the origin is at pixel 1920, so (0, 0) of the DC is still (0, 0) of the virtual
    // screen.
    HDC dc = CreateSurfaceDC(blank, POINT{-area.left, -area.top}, RECT{0, 0, w, h});
    cairo_surface_destroy(blank);
    if (!dc) return nullptr;
    const MonitorDescription primary = PrimaryOf(monitors);
    DeviceCaps caps = CapsForDensity(primary.dpi);
    // The resolution reported is the primary monitor's, although the surface spans all monitors.
    caps.horzRes = primary.rect.right - primary.rect.left;
    caps.vertRes = primary.rect.bottom - primary.rect.top;
    SetSurfaceDCDeviceCaps(dc, caps);
    if (auto object = LookupDc(dc)) object->SetExtension(std::make_unique<PendingScreenGrab>(area));
    std::lock_guard lock(sessionsMutex);
    sessions[dc] = Session{nullptr, nullptr, true};
    return dc;
}

void EnsureScreenPixels(DeviceContextObject& dc) {
    auto* pending = dynamic_cast<PendingScreenGrab*>(dc.Extension());
    if (!pending || pending->grabbed) return;
    // Set before the attempt, so a failed grab is not repeated at each later blit.
    pending->grabbed = true;
    // Drawing that is still waiting as damage must reach the screen first, or the grab would show
    // our windows without it.
    PresentAllDamage();
    cairo_surface_t* grab = CurrentBackend().GrabScreen(pending->Area());
    if (!grab) return;  // the blank stays: a failed grab reads as black
    dc.ReplaceSurface(grab);
    cairo_surface_destroy(grab);
}

LRESULT EraseWithClassBrush(HWND window, HDC dc) {
    NodePtr node = FindWindowNode(window);
    if (!node || !dc) return 0;
    HBRUSH brush = node->windowClass->background;
    // Without a class brush nothing is filled, and 0 says that the background is still to be
    // erased.
    if (!brush) return 0;
    const RECT client{0, 0, node->ClientWidth(), node->ClientHeight()};
    return FillRect(dc, &client, brush) ? 1 : 0;
}

}  // namespace platform
