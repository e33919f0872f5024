/*
 * Collects what must be repainted as a cairo region per window, in client coordinates, and turns
 * it into a clipped drawing session when the window paints. Invalidation adds to the region and
 * validation subtracts from it; BeginPaint takes it away, shifts it into the pixels of the
 * top-level window's backing surface and cuts it to the visible part. Closing the session adds its
 * region to the root's damage, which PresentRoot hands to the backend. EnsureBacking has to run
 * before a session is opened, since a session draws on the backing that it finds.
 */
#include "platform/win/paint.h"

#include "platform/win/error.h"
#include "platform/win/paint_session.h"
#include "platform/win/window_internal.h"

#include <atomic>
#include <map>

namespace platform {

namespace {

// Grows by one with each successful window lookup in BeginPaint. A caller reads it as a mark
// before sending WM_PAINT and compares the window's stamp with it afterwards.
std::atomic<std::uint64_t> paintCounter{0};
std::map<HWND, std::uint64_t> lastPainted;  // UI thread

cairo_rectangle_int_t ToCairo(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

RECT FromCairo(const cairo_rectangle_int_t& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

RECT ClientRectOf(const WindowNode& node) { return RECT{0, 0, node.ClientWidth(), node.ClientHeight()}; }

// The region may exist and yet be empty, because subtracting a rectangle keeps the object, so both
// its presence and its content are tested. An internal paint request counts without any invalid
// area.
bool NeedsPaint(const WindowNode& node) {
    return node.internalPaint || (node.invalid && !cairo_region_is_empty(node.invalid));
}

// Clips to the client area first, so a rectangle wholly outside it, or an empty one, creates no
// region.
void AddInvalid(WindowNode& node, const RECT& r) {
    RECT clipped;
    const RECT client = ClientRectOf(node);
    if (!IntersectRect(&clipped, &r, &client)) return;
    if (!node.invalid) node.invalid = cairo_region_create();
    const cairo_rectangle_int_t c = ToCairo(clipped);
    cairo_region_union_rectangle(node.invalid, &c);
}

// A null rectangle means everything: the region is freed and the pending erase dropped. With a
// rectangle, the erase request stays until nothing invalid is left, since the remaining part still
// needs its background.
void SubtractInvalid(WindowNode& node, const RECT* r) {
    if (!node.invalid) return;
    if (!r) {
        cairo_region_destroy(node.invalid);
        node.invalid = nullptr;
        node.erasePending = false;
        return;
    }
    const cairo_rectangle_int_t c = ToCairo(*r);
    cairo_region_subtract_rectangle(node.invalid, &c);
    if (cairo_region_is_empty(node.invalid)) node.erasePending = false;
}

// The child's rectangle in the parent's client coordinates, moved into its
// own client coordinates.
RECT ToChildClient(const WindowNode& child, const RECT& inParent) {
    RECT r = inParent;
    // A child's rect is that of its whole window, so the offset of its client area inside the
    // window is taken off too. With the child at (50, 40) and its client area 2 pixels in, the
    // parent's point (60, 60) becomes (8, 18).
    OffsetRect(&r, -(child.rect.left + child.clientInWindow.left), -(child.rect.top + child.clientInWindow.top));
    return r;
}

// The rectangle of a window in its top-level window's backing pixels.
RECT WindowRectInRoot(const WindowNode& node) {
    // The backing covers the whole top-level window, frame included, so that window starts at (0,
    // 0) whatever its place on the screen.
    if (!node.IsChild()) return RECT{0, 0, node.Width(), node.Height()};
    const POINT origin = ClientOriginInRoot(node.parent);
    RECT r = node.rect;
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

void SubtractRect(cairo_region_t* region, const RECT& r) {
    const cairo_rectangle_int_t c = ToCairo(r);
    cairo_region_subtract_rectangle(region, &c);
}

void IntersectWith(cairo_region_t* region, const RECT& r) {
    const cairo_rectangle_int_t c = ToCairo(r);
    cairo_region_t* limit = cairo_region_create_rectangle(&c);
    cairo_region_intersect(region, limit);
    cairo_region_destroy(limit);
}

RECT ClientRectInRoot(const WindowNode& node) {
    const POINT origin = ClientOriginInRoot(&node);
    return RECT{origin.x, origin.y, origin.x + node.ClientWidth(), origin.y + node.ClientHeight()};
}

}  // namespace

// The part of a window that drawing may touch, in backing pixels: its
// client area (or whole window) cut by every ancestor's client area, by
// the siblings above it where WS_CLIPSIBLINGS asks, and by its own
// children where WS_CLIPCHILDREN asks.
cairo_region_t* VisibleRegionInRoot(const WindowNode& node, bool wholeWindow) {
    const RECT start = wholeWindow ? WindowRectInRoot(node) : ClientRectInRoot(node);
    const cairo_rectangle_int_t c = ToCairo(start);
    cairo_region_t* region = cairo_region_create_rectangle(&c);
    // Climbs to the top-level window, so that siblings covering an ancestor cut the region as well
    // as those covering the window itself.
    for (const WindowNode* n = &node; n->IsChild(); n = n->parent) {
        const WindowNode* parent = n->parent;
        IntersectWith(region, ClientRectInRoot(*parent));
        if (!(n->style & WS_CLIPSIBLINGS)) continue;
        for (const NodePtr& sibling : parent->children) {
            // Children are listed from the top down: those before this window lie above it, and
            // the ones after it cannot hide it.
            if (sibling.get() == n) break;
            if (sibling->IsVisible()) SubtractRect(region, WindowRectInRoot(*sibling));
        }
    }
    if (node.style & WS_CLIPCHILDREN) {
        for (const NodePtr& child : node.children) {
            if (child->IsVisible()) SubtractRect(region, WindowRectInRoot(*child));
        }
    }
    return region;
}

// Marks an area and carries it down the tree, translating it into each child's client coordinates
// on the way. Hidden children are skipped with all they contain. Without the children argument,
// the walk still enters the children of a window that lacks WS_CLIPCHILDREN, because the parent's
// drawing would run over them.
void InvalidateNode(const NodePtr& node, const RECT* clientRect, bool erase, bool children) {
    // Such a window shows a finished picture, so there is nothing for WM_PAINT to redraw, and its
    // children are left alone too.
    if (node->layeredPicture) return;
    const RECT whole = ClientRectOf(*node);
    const RECT area = clientRect ? *clientRect : whole;
    AddInvalid(*node, area);
    if (erase) node->erasePending = true;
    const bool includeChildren = children || !(node->style & WS_CLIPCHILDREN);
    if (!includeChildren) return;
    for (const NodePtr& child : node->children) {
        RECT overlap;
        if (!child->IsVisible() || !IntersectRect(&overlap, &area, &child->rect)) continue;
        const RECT inChild = ToChildClient(*child, overlap);
        InvalidateNode(child, &inChild, erase, children);
    }
}

namespace {

// A layered window showing the picture it was given, at its size: a show
// changes none of its pixels, so that picture stays its backing uncopied.
bool KeepsLayeredPicture(const WindowNode& node) {
    return node.layeredPicture && node.backing && cairo_image_surface_get_width(node.backing) == node.Width() &&
           cairo_image_surface_get_height(node.backing) == node.Height();
}

}  // namespace

// A top-level window that only moved keeps its pixels, since its backing does not depend on its
// position. A child shares the root's backing, so a move uncovers its old place in the parent and
// covers a new one; both are invalidated, and a hidden child needs only the old one.
void InvalidateForGeometry(const NodePtr& node, const RECT& oldRectInParent, bool sizeChanged) {
    if (!node->IsChild()) {
        if (sizeChanged) {
            if (!KeepsLayeredPicture(*node)) EnsureBacking(*node);
            InvalidateNode(node, nullptr, true, true);
        }
        return;
    }
    // The node holds its parent as a plain pointer; the lookup by handle gives the NodePtr that
    // InvalidateNode takes.
    NodePtr parent = FindWindowNode(node->parent->handle);
    if (!parent) return;
    const RECT oldInClient = oldRectInParent;
    InvalidateNode(parent, &oldInClient, true, true);
    if (node->IsVisible()) {
        const RECT now = node->rect;
        InvalidateNode(parent, &now, true, true);
        InvalidateNode(node, nullptr, true, true);
    }
}

namespace {

// A backing shared with a layered window's picture becomes a copy of its
// own before anything else draws on it or it changes size.
void StopSharingBacking(WindowNode& root) {
    if (!root.backingOwner) return;
    cairo_surface_t* shared = root.backing;
    // Detached first, so that when the copy fails or the size no longer fits, the root is left
    // without a backing and EnsureBacking makes a new one.
    root.backing = nullptr;
    const int w = cairo_image_surface_get_width(shared);
    const int h = cairo_image_surface_get_height(shared);
    cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(own) == CAIRO_STATUS_SUCCESS && w == root.Width() && h == root.Height()) {
        cairo_t* cr = cairo_create(own);
        // SOURCE replaces pixels including their alpha, so the copy is exact even where the
        // picture is translucent.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, shared, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        root.backing = own;
    } else {
        cairo_surface_destroy(own);
    }
    cairo_surface_destroy(shared);
    root.backingOwner.reset();
}

}  // namespace

// Gives the root an unshared backing of its present size, or none when the size is empty, the
// window is message-only or cairo fails. A change of size discards the old pixels: the new surface
// starts out transparent, which is why InvalidateForGeometry invalidates the whole tree
// afterwards.
void EnsureBacking(WindowNode& root) {
    StopSharingBacking(root);
    const int w = root.Width();
    const int h = root.Height();
    if (root.backing && cairo_image_surface_get_width(root.backing) == w &&
        cairo_image_surface_get_height(root.backing) == h) {
        return;
    }
    if (root.backing) cairo_surface_destroy(root.backing);
    root.backing = nullptr;
    if (w <= 0 || h <= 0 || root.messageOnly) return;
    root.backing = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Cairo reports failure through an error surface, not a null pointer. It is turned into null
    // here, because the other functions test the pointer alone.
    if (cairo_surface_status(root.backing) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(root.backing);
        root.backing = nullptr;
    }
}

// Drops the window's stamp along with its region; otherwise the map would keep an entry for each
// destroyed window that had once painted.
void ForgetPaintState(WindowNode& node) {
    lastPainted.erase(node.handle);
    if (node.invalid) cairo_region_destroy(node.invalid);
    node.invalid = nullptr;
}

void AddDamage(WindowNode& root, const cairo_region_t* region) {
    if (!root.damage) root.damage = cairo_region_create();
    cairo_region_union(root.damage, region);
}

void PresentRoot(WindowNode& root) {
    if (!root.damage) return;
    cairo_region_t* damage = root.damage;
    // Detached before the backend is called, so damage added during the presentation starts a new
    // region and is not freed with this one. Damage of a root without a native window or backing
    // is simply discarded.
    root.damage = nullptr;
    if (root.native && root.backing) {
        // Finishes cairo's pending drawing before the backend reads the pixels.
        cairo_surface_flush(root.backing);
        const int count = cairo_region_num_rectangles(damage);
        for (int i = 0; i < count; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(damage, i, &r);
            CurrentBackend().PresentNativeWindow(root.native, root.backing, FromCairo(r));
        }
    }
    cairo_region_destroy(damage);
}

void PresentAllDamage() {
    for (const NodePtr& node : OwnTopLevelWindows()) {
        if (node->threadId == CurrentThreadId() && !node->destroyed) PresentRoot(*node);
    }
}

namespace {

// Searches depth first, a parent before its children. A hidden or minimized window ends the search
// of its branch, whereas one that merely fails the filter does not, as a descendant may match.
NodePtr FindPaintable(const NodePtr& node, HWND filter) {
    if (!node->IsVisible() || (node->style & WS_MINIMIZE)) return nullptr;
    if (NeedsPaint(*node) && MatchesWindowFilter(node->handle, filter)) return node;
    for (const NodePtr& child : node->children) {
        if (NodePtr found = FindPaintable(child, filter)) return found;
    }
    return nullptr;
}

}  // namespace

HWND FindWindowToPaint(DWORD threadId, HWND filter) {
    for (const NodePtr& node : OwnTopLevelWindows()) {
        if (node->threadId != threadId || node->destroyed || node->messageOnly) continue;
        if (NodePtr found = FindPaintable(node, filter)) return found->handle;
    }
    return nullptr;
}

std::uint64_t PaintMark() { return paintCounter.load(); }

bool WasPaintedSince(HWND window, std::uint64_t mark) {
    auto it = lastPainted.find(window);
    // The comparison is strict: with a mark of 7, a stamp of 7 is an earlier paint, and a
    // BeginPaint after the mark leaves at least 8.
    return it != lastPainted.end() && it->second > mark;
}

void ValidateWholeWindow(const NodePtr& node) {
    SubtractInvalid(*node, nullptr);
    node->internalPaint = false;
}

LRESULT EraseWithClassBrush(HWND window, HDC dc);

}  // namespace platform

using namespace platform;

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    NodePtr node = LookupOwnWindow(window);
    if (!node) return nullptr;
    // Stamped even if no DC can be made later, so PaintNow still knows that the handler asked to
    // paint.
    lastPainted[window] = ++paintCounter;
    // Ownership of the region moves from the node to this call and then to OpenPaintSession, which
    // frees it on failure too. The node's state is cleared before WM_ERASEBKGND is sent, so
    // whatever the handler invalidates is kept for the next paint.
    cairo_region_t* update = node->invalid ? node->invalid : cairo_region_create();
    node->invalid = nullptr;
    const bool erase = node->erasePending;
    node->erasePending = false;
    node->internalPaint = false;
    cairo_rectangle_int_t extents;
    // Measured before the shift, so rcPaint is in client coordinates. An update of (10, 10)-(30,
    // 20) in a client area at (100, 50) gives that rcPaint but clips the DC to (110, 60)-(130,
    // 70). Parts hidden by other windows still count in rcPaint.
    cairo_region_get_extents(update, &extents);
    paint->rcPaint = FromCairo(extents);

    WindowNode* root = RootOf(node.get());
    EnsureBacking(*root);
    const POINT origin = ClientOriginInRoot(node.get());
    cairo_region_translate(update, origin.x, origin.y);
    cairo_region_t* visible = VisibleRegionInRoot(*node, false);
    cairo_region_intersect(update, visible);
    cairo_region_destroy(visible);
    paint->hdc = OpenPaintSession(node, update, origin);
    if (erase && paint->hdc) {
        // A nonzero answer means the background was erased. Otherwise fErase tells the caller to
        // erase it, as it also does when there was no DC to erase with.
        paint->fErase = CallWindowNode(node, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE;
    } else {
        paint->fErase = erase ? TRUE : FALSE;
    }
    return paint->hdc;
}

// Closing the session only records damage; the pixels reach the screen at the next PresentRoot.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    if (paint->hdc) ClosePaintSession(paint->hdc);
    return TRUE;
}

// Clipped to the visible part and not to the invalid region, which stays as it was: drawing
// through this DC validates nothing.
HDC GetDC(HWND window) {
    if (!window) return OpenScreenSession();
    NodePtr node = LookupOwnWindow(window);
    if (!node) return nullptr;
    WindowNode* root = RootOf(node.get());
    EnsureBacking(*root);
    const POINT origin = ClientOriginInRoot(node.get());
    return OpenPaintSession(node, VisibleRegionInRoot(*node, false), origin);
}

HDC GetWindowDC(HWND window) {
    if (!window) return OpenScreenSession();
    NodePtr node = LookupOwnWindow(window);
    if (!node) return nullptr;
    WindowNode* root = RootOf(node.get());
    EnsureBacking(*root);
    POINT origin = ClientOriginInRoot(node.get());
    // Moves the origin from the client area back to the window's corner: a client origin of (108,
    // 130) with offsets 8 and 30 gives (100, 100).
    origin.x -= node->clientInWindow.left;
    origin.y -= node->clientInWindow.top;
    return OpenPaintSession(node, VisibleRegionInRoot(*node, true), origin);
}

int ReleaseDC(HWND, HDC dc) {
    if (!dc) return 0;
    return ClosePaintSession(dc) ? 1 : 0;
}

namespace {

// Tells the two null results apart: all is true for a null window, and false when a given window
// could not be found.
NodePtr TargetOrAll(HWND window, bool& all) {
    all = window == nullptr;
    if (all) return nullptr;
    return LookupOwnWindow(window);
}

}  // namespace

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    bool all = false;
    NodePtr node = TargetOrAll(window, all);
    if (all) {
        for (const NodePtr& top : OwnTopLevelWindows()) {
            if (top->threadId == CurrentThreadId() && !top->destroyed) InvalidateNode(top, nullptr, erase, true);
        }
        return TRUE;
    }
    if (!node) return FALSE;
    // Passes false for children, so they are reached only through a window without
    // WS_CLIPCHILDREN.
    InvalidateNode(node, rect, erase != FALSE, false);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    NodePtr node = LookupOwnWindow(window);
    if (!node) return FALSE;
    // Affects this window alone; the regions of its children stay.
    SubtractInvalid(*node, rect);
    if (!rect) node->internalPaint = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
    NodePtr node = LookupOwnWindow(window);
    if (!node) return FALSE;
    RECT extents{};
    if (node->invalid && !cairo_region_is_empty(node->invalid)) {
        cairo_rectangle_int_t c;
        cairo_region_get_extents(node->invalid, &c);
        extents = FromCairo(c);
    }
    if (rect) *rect = extents;
    if (erase && node->erasePending && !IsRectEmpty(&extents)) {
        HDC dc = GetDC(window);
        if (dc) {
            // An unhandled erase stays pending, so BeginPaint will send the message again. The
            // invalid region itself is not changed by asking for it.
            node->erasePending = CallWindowNode(node, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
            ReleaseDC(window, dc);
        }
    }
    return IsRectEmpty(&extents) ? FALSE : TRUE;
}

namespace {

void PaintNow(const NodePtr& node, bool children) {
    if (node->destroyed || !IsEffectivelyVisible(node.get())) return;
    if (NeedsPaint(*node)) {
        const std::uint64_t mark = PaintMark();
        CallWindowNode(node, WM_PAINT, 0, 0);
        // A handler that never called BeginPaint leaves the region in place, and the window would
        // be found for painting again and again. Validating it here ends that.
        if (!node->destroyed && !WasPaintedSince(node->handle, mark)) ValidateWholeWindow(node);
    }
    if (!children) return;
    // Iterates over a copy, because a paint handler may create or destroy children and so change
    // the list.
    const auto list = node->children;
    for (const NodePtr& child : list) PaintNow(child, true);
}

void ValidateTree(const NodePtr& node, const RECT* rect, bool children) {
    SubtractInvalid(*node, rect);
    if (!children) return;
    for (const NodePtr& child : node->children) {
        if (!rect) {
            ValidateTree(child, nullptr, true);
            continue;
        }
        RECT overlap;
        if (!IntersectRect(&overlap, rect, &child->rect)) continue;
        const RECT inChild = ToChildClient(*child, overlap);
        ValidateTree(child, &inChild, true);
    }
}

}  // namespace

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags) {
    NodePtr node = window ? LookupOwnWindow(window) : nullptr;
    if (window && !node) return FALSE;
    if (!node) {
        for (const NodePtr& top : OwnTopLevelWindows()) {
            if (top->threadId == CurrentThreadId() && !top->destroyed && !top->messageOnly) {
                // Each top-level window is handled by a call of its own, with its whole client
                // area and all descendants.
                RedrawWindow(top->handle, nullptr, nullptr, flags | RDW_ALLCHILDREN);
            }
        }
        return TRUE;
    }
    const bool allChildren = (flags & RDW_ALLCHILDREN) != 0;
    const bool children = allChildren || (!(flags & RDW_NOCHILDREN) && !(node->style & WS_CLIPCHILDREN));
    if (flags & RDW_INVALIDATE) {
        InvalidateNode(node, rect, (flags & RDW_ERASE) != 0, allChildren);
    }
    // The order decides when flags conflict: validation comes after invalidation, and clearing the
    // internal paint request comes after setting it. Painting runs last, on the final state.
    if (flags & RDW_INTERNALPAINT) node->internalPaint = true;
    if (flags & RDW_VALIDATE) ValidateTree(node, rect, children);
    if (flags & RDW_NOINTERNALPAINT) node->internalPaint = false;
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        PaintNow(node, children);
        PresentRoot(*RootOf(node.get()));
    }
    return TRUE;
}

BOOL UpdateWindow(HWND window) {
    NodePtr node = LookupOwnWindow(window);
    if (!node) return FALSE;
    // Paints this window without its children, then presents at once instead of waiting for the
    // thread to go idle.
    PaintNow(node, false);
    PresentRoot(*RootOf(node.get()));
    return TRUE;
}
