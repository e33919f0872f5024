/*
 * Paints the view in two layers: a cached image of the scene, then the selected, created or
 * preview object drawn live on top. Export takes another path, drawing the canvas and objects
 * straight into a surface without the viewport mapping. Both paths lend the shared painter a
 * temporary context and must attach it to the cache again afterwards. The rest reacts to size,
 * scale and zoom changes by centring the content and telling the host its size and scroll
 * position.
 */
#include "editor/vector_editor.h"

#include <algorithm>
#include <cmath>

namespace CairoEditor {

namespace {

struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using ContextHolder = std::unique_ptr<cairo_t, ContextDeleter>;

// The margin around new and preview objects that covers what their dirty
// bounds leave out (arrow heads, shadows).
constexpr double NewObjectMargin = 16.0;
constexpr Color HighlightShade{0.0, 0.0, 0.0, 0.2};

// Both extents must be zero: a box 0 wide and 5 high is a line and still counts as an area.
bool IsPoint(const BoundingBox& box) { return box.Width() == 0.0 && box.Height() == 0.0; }

}  // namespace

// The position is the window pixel that lands on the context's own origin: with x = 100, window
// column 100 is drawn at column 0. When painting is refused, the change flags stay set, so the
// next paint still sees them.
bool VectorEditor::Paint(cairo_t* cr, int x, int y) {
    if (lockCount != 0 || !cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
    painter.SetOverlay(false);
    sceneCache.Update(viewport, cairo_get_target(cr));
    RefreshCache();

    cairo_save(cr);
    cairo_translate(cr, -x, -y);
    const Color outer = canvas.GetOuterColor();
    cairo_set_source_rgba(cr, outer.red, outer.green, outer.blue, outer.alpha);
    cairo_paint(cr);
    // The cache is pasted before the viewport mapping is applied, since it is already in window
    // pixels. The live objects after it are in canvas units and need the mapping.
    sceneCache.PaintTo(cr);
    painter.SetOverlay(true);
    viewport.ApplyTransform(cr);
    painter.SetContext(cr);
    PaintActiveObjects(cr);
    cairo_restore(cr);

    // Cleared only now because RefreshCache reads the selection and creation flags earlier in this
    // paint.
    selectionEditor.ClearChanged();
    creationEditor.ClearChanged();
    previewEditor.ClearChanged();
    // The painter still points at the caller's context, which may be gone after this call.
    ReattachPainter();
    painter.SetOverlay(false);
    return true;
}

void VectorEditor::RefreshCache() {
    // A changed preview does not count here; it is drawn live and is not passed to the cache.
    const bool holderChanged = selectionEditor.IsChanged() || creationEditor.IsChanged();
    sceneCache.RefreshIfNeeded(viewport, canvas, scene, &painter, selectionEditor.GetObject().get(), holderChanged);
}

void VectorEditor::PaintActiveObjects(cairo_t* cr) {
    (void)cr;
    const std::shared_ptr<DrawObject> selected = selectionEditor.GetObject();
    const std::shared_ptr<DrawObject> created = creationEditor.GetObject();
    // One object is drawn at most: the selection first, then the created object, and the preview
    // only when neither exists and shift is down.
    if (selected) {
        const BoundingBox& bounds = selected->GetBounds();
        if (selected->GetTypeName() == "crop" && highlight.IsValid() && !IsPoint(highlight) && highlight != bounds) {
            if (shiftDown) {
                painter.SetSourceRgba(HighlightShade);
                painter.FillRect(highlight.TopLeft(), highlight.BottomRight());
            }
            // Kept so that GetDirtyRect can also cover the area of the highlight painted last,
            // after the highlight has moved on.
            lastHighlight = highlight;
        }
        selectionEditor.Draw();
        selectionEditor.DrawMarkers();
    } else if (created) {
        creationEditor.Draw();
    }
    if (!selected && !created && shiftDown && previewEditor.GetObject()) previewEditor.Draw();
}

void VectorEditor::ReattachPainter() {
    // Without a cache bitmap (nothing painted yet) the painter stays without
    // a context, which is what tells the editor it cannot hit-test yet.
    painter.AttachTarget(sceneCache, viewport, &canvas);
}

// Gives the window area to repaint; on false the outputs are not set. A stale cache or a changed
// holder costs the whole client area, while a change within an object costs only its bounds.
bool VectorEditor::GetDirtyRect(int& x, int& y, int& width, int& height) {
    if (sceneCache.IsDirty() || selectionEditor.IsChanged() || creationEditor.IsChanged()) {
        x = 0;
        y = 0;
        width = viewport.GetClientWidth();
        height = viewport.GetClientHeight();
        return true;
    }
    BoundingBox box;
    const std::shared_ptr<DrawObject>& selected = selectionEditor.GetObject();
    if (selected && selected->IsChanged()) {
        box.Unite(selectionEditor.GetBounds());
        box.Unite(selected->GetDirtyBounds());
    }
    box.Unite(lastHighlight);
    box.Unite(highlight);
    const std::shared_ptr<DrawObject>& created = creationEditor.GetObject();
    if (created && created->IsChanged()) {
        box.Unite(creationEditor.GetBounds());
        box.Unite(created->GetDirtyBounds());
        // The margin is added in canvas units before scaling, so 16 units become 32 pixels at
        // scale 2. It widens everything gathered so far, not just the new object.
        box.Inflate(NewObjectMargin);
    }
    const std::shared_ptr<DrawObject>& preview = previewEditor.GetObject();
    if (preview && preview->IsChanged()) {
        box.Unite(previewEditor.GetBounds());
        box.Unite(preview->GetDirtyBounds());
        if (!box.IsValid()) return false;
        box.Inflate(NewObjectMargin);
    }
    if (!box.IsValid() || IsPoint(box)) return false;
    const double s = viewport.GetScale();
    const double x0 = box.left * s + viewport.GetOriginX();
    const double y0 = box.top * s + viewport.GetOriginY();
    // The extra pixels make up for rounding. With edges at 10.5 and 20.2 in window pixels, x is 9
    // and the width is 10 + 2 = 12, so the rectangle runs from 9 to 21 and covers both edges.
    x = static_cast<int>(x0) - 1;
    y = static_cast<int>(y0) - 1;
    width = static_cast<int>(std::ceil(box.right * s + viewport.GetOriginX() - x0)) + 2;
    height = static_cast<int>(std::ceil(box.bottom * s + viewport.GetOriginY() - y0)) + 2;
    return true;
}

bool VectorEditor::PaintToSurface(cairo_surface_t* surface, int x, int y) {
    if (!surface) return false;
    ContextHolder context(cairo_create(surface));
    const bool painted = Paint(context.get(), x, y);
    cairo_surface_flush(surface);
    return painted;
}

// Here the position is a clip on a surface that shows the window from its origin, so Paint gets no
// offset. The overload above instead shifts the picture.
bool VectorEditor::PaintToSurface(cairo_surface_t* surface, int x, int y, int width, int height) {
    if (!surface) return false;
    ContextHolder context(cairo_create(surface));
    cairo_rectangle(context.get(), x, y, width, height);
    cairo_clip(context.get());
    const bool painted = Paint(context.get(), 0, 0);
    cairo_surface_flush(surface);
    return painted;
}

// Does not look at the lock count, so it can fill the area while Paint refuses to draw.
bool VectorEditor::FillOuterBackground(cairo_surface_t* surface, int x, int y, int width, int height) {
    if (!surface) return true;
    ContextHolder context(cairo_create(surface));
    const Color outer = canvas.GetOuterColor();
    cairo_set_source_rgba(context.get(), outer.red, outer.green, outer.blue, outer.alpha);
    cairo_rectangle(context.get(), x, y, width, height);
    cairo_fill(context.get());
    cairo_surface_flush(surface);
    return true;
}

namespace {

// What an object draws lies within its dirty bounds but for arrow heads,
// shadows and antialiased fringes, which the margin covers twice over.
constexpr double kExportCullMargin = 32.0;

// When in doubt the object is drawn: no area means no culling, and invalid bounds cannot prove
// that it lies outside.
bool MayReach(const DrawObject& object, const BoundingBox* area) {
    if (!area) return true;
    BoundingBox reach = object.GetDirtyBounds();
    if (!reach.IsValid()) return true;
    reach.Inflate(kExportCullMargin);
    return reach.Intersects(*area);
}

}  // namespace

// Leaves the painter on the given context, so the caller must call ReattachPainter before that
// context is destroyed.
void VectorEditor::DrawObjectsForExport(cairo_t* context, const BoundingBox* area) {
    canvas.Paint(context);
    painter.SetContext(context);
    const std::shared_ptr<DrawObject> created = creationEditor.GetObject();
    // A copy of the list: drawing must not be disturbed by an object that
    // changes the scene.
    const Scene::ObjectList objects = scene.GetObjects();
    // Drawn from the back of the list, so the first entry ends up on top. The created object is
    // skipped here and drawn last, above the rest and not twice.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (*it != created && MayReach(**it, area)) (*it)->Draw();
    }
    if (created && MayReach(*created, area)) created->Draw();
}

// No viewport mapping is applied, so the picture does not depend on the current zoom or scroll
// position.
void VectorEditor::DrawPicture(const Surface& surface) {
    if (!surface.IsValid()) return;
    painter.SetOverlay(false);
    ContextHolder context(cairo_create(surface.GetCairoSurface()));
    if (cairo_status(context.get()) == CAIRO_STATUS_SUCCESS) DrawObjectsForExport(context.get());
    ReattachPainter();
}

bool VectorEditor::DrawPictureBand(void* editor, cairo_surface_t* band, int top) {
    auto* self = static_cast<VectorEditor*>(editor);
    self->painter.SetOverlay(false);
    ContextHolder context(cairo_create(band));
    const bool drawn = cairo_status(context.get()) == CAIRO_STATUS_SUCCESS;
    if (drawn) {
        // Moves picture row top to row 0 of the band. With nothing scaled, the band's pixel size
        // also serves as the culling area in canvas units.
        cairo_translate(context.get(), 0, -top);
        // A band is a strip of the picture: most objects lie wholly above
        // or below it, and only the others are drawn.
        const BoundingBox area(0, top, cairo_image_surface_get_width(band), top + cairo_image_surface_get_height(band));
        self->DrawObjectsForExport(context.get(), &area);
    }
    self->ReattachPainter();
    return drawn;
}

void VectorEditor::RenderToSurface(const Surface& surface) {
    // Committing comes first, so that the removal and the drawing both work on the state it
    // leaves.
    editControls.Commit();
    RemoveEmptyObjects();
    DrawPicture(surface);
    if (surface.GetCairoSurface()) cairo_surface_flush(surface.GetCairoSurface());
}

// Viewport and canvas reactions.

void VectorEditor::OnOriginChanged(int x, int y) {
    (void)x;
    (void)y;
    RefreshBackgrounds();
}

void VectorEditor::OnClientSizeChanged(int width, int height) {
    RefreshBackgrounds();
    // Carries out a fit that ZoomToFit put off for lack of a client area. It runs before the
    // centring, which needs the new scale.
    if (width != 0 && height != 0 && fitPending) {
        fitPending = false;
        ZoomToFit();
    }
    if (centerContent) CenterOnContent();
    MarkChanged();
}

void VectorEditor::OnScaleChanged(double scale) {
    RefreshBackgrounds();
    const double width = canvas.GetWidth() * scale;
    const double height = canvas.GetHeight() * scale;
    if (centerContent) CenterContent(static_cast<int>(width), static_cast<int>(height));
    if (host) host->SetContentSize(static_cast<int>(width), static_cast<int>(height));
}

void VectorEditor::OnCanvasSizeChanged(int width, int height) {
    RefreshBackgrounds();
    const double s = viewport.GetScale();
    if (centerContent) CenterContent(static_cast<int>(width * s), static_cast<int>(height * s));
    if (host && width != 0 && height != 0) {
        host->SetContentSize(static_cast<int>(width * s), static_cast<int>(height * s));
    }
}

void VectorEditor::OnEditControlResized() {
    const Point extent = GetContentExtent() * viewport.GetScale();
    if (centerContent) CenterContent(static_cast<int>(extent.x), static_cast<int>(extent.y));
    if (host) host->SetContentSize(static_cast<int>(extent.x), static_cast<int>(extent.y));
}

// Only the right and bottom edges of the edit box count. A 400 by 300 canvas with an edit box
// reaching to (450, 200) gives 450 by 300.
Point VectorEditor::GetContentExtent() const {
    Point extent(canvas.GetWidth(), canvas.GetHeight());
    const BoundingBox& edit = editControls.GetEditBox();
    if (edit.IsValid()) {
        extent.x = std::max(extent.x, edit.right);
        extent.y = std::max(extent.y, edit.bottom);
    }
    return extent;
}

void VectorEditor::CenterOnContent() {
    const Point extent = GetContentExtent() * viewport.GetScale();
    CenterContent(static_cast<int>(extent.x), static_cast<int>(extent.y));
}

void VectorEditor::CenterContent(int contentWidth, int contentHeight) {
    const int clientWidth = viewport.GetClientWidth();
    const int clientHeight = viewport.GetClientHeight();
    // Content of 500 in a client width of 800 starts at 150. Content that does not fit keeps its
    // origin, but at most 0, so that no gap opens before it.
    const int x = contentWidth < clientWidth ? (clientWidth - contentWidth) / 2 : std::min(viewport.GetOriginX(), 0);
    const int y =
        contentHeight < clientHeight ? (clientHeight - contentHeight) / 2 : std::min(viewport.GetOriginY(), 0);
    viewport.SetOrigin(x, y);
}

void VectorEditor::SetScrollPosition(int x, int y) {
    const Point content = GetContentExtent() * viewport.GetScale();
    int newX = x;
    int newY = y;
    // While centring is on, an axis whose content fits keeps its present origin and ignores the
    // request.
    if (centerContent && content.x <= viewport.GetClientWidth()) newX = viewport.GetOriginX();
    if (centerContent && content.y <= viewport.GetClientHeight()) newY = viewport.GetOriginY();
    viewport.SetOrigin(newX, newY);
}

// Zoom.

void VectorEditor::ZoomToFit() {
    if (viewport.GetClientWidth() == 0 || viewport.GetClientHeight() == 0) {
        fitPending = true;
        return;
    }
    const Point extent = GetContentExtent();
    viewport.ZoomToFit(static_cast<int>(extent.x), static_cast<int>(extent.y));
}

void VectorEditor::SetZoom(double zoom) {
    // Read before the change, because observers told of the new scale may move the origin.
    const double oldZoom = viewport.GetZoom();
    const double oldScale = viewport.GetScale();
    const int oldOriginX = viewport.GetOriginX();
    const int oldOriginY = viewport.GetOriginY();
    viewport.SetZoom(zoom);
    // Compares the stored zoom, not the requested one: asking for 5 at the maximum of 4 changes
    // nothing and must not scroll.
    if (viewport.GetZoom() == oldZoom) return;
    const double clientWidth = viewport.GetClientWidth();
    const double clientHeight = viewport.GetClientHeight();
    const double s = viewport.GetScale();
    Point anchor(canvas.GetWidth() * 0.5, canvas.GetHeight() * 0.5);
    // On an axis that overflows, the canvas point at the window centre is kept. With client width
    // 800, old origin -100 and old scale 1, that is (400 + 100) / 1 = 500; at scale 2 ScrollToKeep
    // then asks for 500 * 2 - 400 = 600.
    if (canvas.GetWidth() * s > clientWidth) anchor.x = (clientWidth * 0.5 - oldOriginX) / oldScale;
    if (canvas.GetHeight() * s > clientHeight) anchor.y = (clientHeight * 0.5 - oldOriginY) / oldScale;
    ScrollToKeep(anchor, Point(clientWidth * 0.5, clientHeight * 0.5));
}

void VectorEditor::SetZoomAt(int x, int y, double zoom) {
    // Must be mapped before the zoom changes, while the point under the given pixel can still be
    // found.
    const Point anchor = viewport.WindowToCanvas(Point(x, y));
    const double oldZoom = viewport.GetZoom();
    viewport.SetZoom(zoom);
    if (viewport.GetZoom() != oldZoom) ScrollToKeep(anchor, Point(x, y));
}

// Hands the host a distance into the content, positive to the right and down, and does not move
// the viewport itself. An axis on which the canvas fits goes to 0.
void VectorEditor::ScrollToKeep(const Point& anchor, const Point& windowPoint) {
    const double s = viewport.GetScale();
    const double width = canvas.GetWidth() * s;
    const double height = canvas.GetHeight() * s;
    const Point scaled = anchor * s;
    const int sx = width > viewport.GetClientWidth() ? static_cast<int>(scaled.x - windowPoint.x) : 0;
    const int sy = height > viewport.GetClientHeight() ? static_cast<int>(scaled.y - windowPoint.y) : 0;
    if (host) host->SetScrollOrigin(sx, sy);
}

void VectorEditor::ZoomIn() { SetZoom(viewport.GetZoom() + 0.1); }
void VectorEditor::ZoomOut() { SetZoom(viewport.GetZoom() - 0.1); }
void VectorEditor::ResetZoom() { SetZoom(1.0); }
void VectorEditor::ZoomInAt(int x, int y) { SetZoomAt(x, y, viewport.GetZoom() + 0.1); }
void VectorEditor::ZoomOutAt(int x, int y) { SetZoomAt(x, y, viewport.GetZoom() - 0.1); }

}  // namespace CairoEditor
