/*
 * Keeps a range, page and position for each window and bar, and scrolls a window's contents by
 * moving pixels in the root window's backing surface. Changes to a bar's numbers go through
 * SetScrollInfo, which clamps the position again each time. ScrollWindowEx works out the uncovered
 * region first, then moves children, shifts the visible pixels, and finally reports or invalidates
 * what was uncovered. The two halves share no state, so scrolling the contents leaves the bar's
 * position as it was.
 */
#include "platform/win/window_scroll.h"

#include "platform/win/error.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/gdi_region.h"
#include "platform/win/window_internal.h"

#include <algorithm>
#include <map>

using namespace platform;

namespace {

struct Bar {
    int minimum = 0;
    int maximum = 100;
    UINT page = 0;
    int position = 0;
    int track = 0;
};

// Per window and bar; windows are UI-thread objects, so no lock.
std::map<std::pair<HWND, int>, Bar>& Bars() {
    // Allocated once and not deleted, so the map stays usable while other static objects are
    // destroyed at exit.
    static auto* bars = new std::map<std::pair<HWND, int>, Bar>;
    return *bars;
}

// Creates the entry with the defaults on first access, even for a read. References into a std::map
// stay valid when other entries are inserted, so callers may hold the result.
Bar& BarOf(HWND window, int bar) { return Bars()[{window, bar}]; }

bool ValidBar(int bar) { return bar == SB_HORZ || bar == SB_VERT || bar == SB_CTL; }

// The last position is the one where the page still ends at the maximum: range 0 to 100 with page
// 10 gives 100 - 9 = 91, while page 0 or 1 gives 100. The outer max keeps the upper bound from
// falling below the minimum, which std::clamp requires.
int Clamp(const Bar& b, int position) {
    const int last = b.maximum - std::max(static_cast<int>(b.page) - 1, 0);
    return std::clamp(position, b.minimum, std::max(b.minimum, last));
}

// Common entry check of the bar functions. SB_BOTH is refused because the state is stored for one
// bar at a time.
NodePtr Window(HWND window, int bar) {
    NodePtr node = LookupOwnWindow(window);
    if (node && !ValidBar(bar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return node;
}

// Shifts the pixels of `area` (backing coordinates) by (dx, dy) within it.
void ShiftPixels(cairo_surface_t* backing, const RECT& area, int dx, int dy, const cairo_region_t* visible) {
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return;
    // Source and destination overlap on the same surface, so the pixels are first copied aside;
    // painting the backing onto itself could read pixels already overwritten.
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c = cairo_create(copy);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(c, backing, -area.left, -area.top);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_t* cr = cairo_create(backing);
    const int count = cairo_region_num_rectangles(visible);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(visible, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    // cairo_clip intersects with the existing clip and clears the path. The visible region and
    // then the area therefore combine, and drawing is confined to the part inside both.
    cairo_clip(cr);
    cairo_rectangle(cr, area.left, area.top, w, h);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Places the copy displaced by the shift: with area.left 10 and dx -3 it starts at x 7, and
    // the clip cuts off its first three columns.
    cairo_set_source_surface(cr, copy, area.left + dx, area.top + dy);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(copy);
}

void MoveChildren(const NodePtr& node, int dx, int dy, const RECT* scroll) {
    // Walks a copy of the list, since moving a child may change the original. For the same reason
    // the destroyed flag is checked after the move, before the child is invalidated.
    const auto children = node->children;
    for (const NodePtr& child : children) {
        RECT overlap;
        // With a scroll rectangle, only children that overlap it move, and they move whole; with
        // null, all of them do.
        if (scroll && !IntersectRect(&overlap, scroll, &child->rect)) continue;
        // The parent's pixels move by themselves; the child only repaints.
        SetWindowPos(child->handle, nullptr, child->rect.left + dx, child->rect.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        if (!child->destroyed) InvalidateNode(child, nullptr, true, true);
    }
}

}  // namespace

namespace platform {

// Drops the stored state, so a later access with the same handle starts again from the defaults.
void ForgetScrollBars(HWND window) {
    auto& bars = Bars();
    for (int bar : {SB_HORZ, SB_VERT, SB_CTL}) bars.erase({window, bar});
}

cairo_region_t* VisibleRegionInRoot(const WindowNode& node, bool wholeWindow);  // paint.cpp
void AddDamage(WindowNode& root, const cairo_region_t* region);               // paint.cpp
}  // namespace platform

int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL) {
    NodePtr node = Window(window, bar);
    if (!node || !info) return 0;
    Bar& b = BarOf(window, bar);
    // Range, page and position are applied in this order because each is limited by the one
    // before. A maximum below the minimum is raised to it, which leaves a single value.
    if (info->fMask & SIF_RANGE) {
        b.minimum = info->nMin;
        b.maximum = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) b.page = std::min<UINT>(info->nPage, static_cast<UINT>(b.maximum - b.minimum + 1));
    if (info->fMask & SIF_POS) b.position = info->nPos;
    // Runs even when the position was not passed, as a new range or page can push the old one out.
    // With range 0 to 100 and position 95, setting page 10 moves it to 91.
    b.position = Clamp(b, b.position);
    return b.position;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
    NodePtr node = Window(window, bar);
    if (!node || !info) return FALSE;
    const Bar& b = BarOf(window, bar);
    if (info->fMask & SIF_RANGE) {
        info->nMin = b.minimum;
        info->nMax = b.maximum;
    }
    if (info->fMask & SIF_PAGE) info->nPage = b.page;
    if (info->fMask & SIF_POS) info->nPos = b.position;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.track;
    return TRUE;
}

// Returns the position from before the call, unlike SetScrollInfo, so it has to be read before the
// update.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
    NodePtr node = Window(window, bar);
    if (!node) return 0;
    const int old = BarOf(window, bar).position;
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(window, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND window, int bar) {
    NodePtr node = Window(window, bar);
    return node ? BarOf(window, bar).position : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minimum;
    info.nMax = maximum;
    // Checked here because SetScrollInfo returns a position, and its 0 could mean either failure
    // or a valid place.
    if (!Window(window, bar)) return FALSE;
    SetScrollInfo(window, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum) {
    NodePtr node = Window(window, bar);
    if (!node || !minimum || !maximum) return FALSE;
    const Bar& b = BarOf(window, bar);
    *minimum = b.minimum;
    *maximum = b.maximum;
    return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
    NodePtr node = LookupOwnWindow(window);
    if (!node) return FALSE;
    // SB_BOTH is valid here, so the window is looked up without the single-bar check. Other values
    // select no bits and leave the style unchanged.
    DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : 0;
    node->style = show ? (node->style | bits) : (node->style & ~bits);
    return TRUE;
}

int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
                   LPRECT update, UINT flags) {
    NodePtr node = LookupOwnWindow(window);
    if (!node) return 0;
    RECT area{0, 0, node->ClientWidth(), node->ClientHeight()};
    // An intersection without overlap sets the area to zeros, so later steps find nothing to shift
    // or uncover.
    if (scroll) IntersectRect(&area, &area, scroll);
    if (clip) IntersectRect(&area, &area, clip);
    // What the shift leaves uncovered: the area minus its moved copy.
    RECT moved = area;
    OffsetRect(&moved, dx, dy);
    const cairo_rectangle_int_t a{area.left, area.top, area.right - area.left, area.bottom - area.top};
    const cairo_rectangle_int_t m{moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top};
    cairo_region_t* uncovered = cairo_region_create_rectangle(&a);
    // For a 100 by 100 area and dy -20, the moved copy covers y -20 to 80 and leaves the strip
    // from 80 to 100. A diagonal shift leaves an L shape, held as two rectangles.
    cairo_region_subtract_rectangle(uncovered, &m);

    if (flags & SW_SCROLLCHILDREN) MoveChildren(node, dx, dy, scroll);
    WindowNode* root = RootOf(node.get());
    EnsureBacking(*root);
    if (root->backing && (dx || dy)) {
        // The area is in client coordinates but the backing belongs to the root, so the window's
        // origin is added before shifting.
        const POINT origin = ClientOriginInRoot(node.get());
        RECT inRoot = area;
        OffsetRect(&inRoot, origin.x, origin.y);
        cairo_region_t* visible = VisibleRegionInRoot(*node, false);
        ShiftPixels(root->backing, inRoot, dx, dy, visible);
        AddDamage(*root, visible);
        cairo_region_destroy(visible);
    }
    cairo_rectangle_int_t box;
    cairo_region_get_extents(uncovered, &box);
    const RECT boxRect{box.x, box.y, box.x + box.width, box.y + box.height};
    if (update) *update = boxRect;
    if (updateRegion) {
        // Collects the pieces in a region of its own and copies it over the caller's, replacing
        // the old contents. The temporary regions are deleted here; updateRegion remains the
        // caller's.
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        for (int i = 0; i < cairo_region_num_rectangles(uncovered); ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(uncovered, i, &r);
            HRGN piece = CreateRectRgn(r.x, r.y, r.x + r.width, r.y + r.height);
            CombineRgn(region, region, piece, RGN_OR);
            DeleteObject(piece);
        }
        CombineRgn(updateRegion, region, nullptr, RGN_COPY);
        DeleteObject(region);
    }
    const int kind = cairo_region_is_empty(uncovered) ? 1 : (cairo_region_num_rectangles(uncovered) == 1 ? 2 : 3);
    if (flags & SW_INVALIDATE) {
        // Invalidates piece by piece, so an L shape does not cause its whole bounding box to be
        // repainted.
        for (int i = 0; i < cairo_region_num_rectangles(uncovered); ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(uncovered, i, &r);
            const RECT piece{r.x, r.y, r.x + r.width, r.y + r.height};
            InvalidateNode(node, &piece, (flags & SW_ERASE) != 0, false);
        }
    }
    cairo_region_destroy(uncovered);
    return kind;
}
