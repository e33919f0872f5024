/*
 * Holds a bitmap of everything but the selected object and redraws it only when needed. Update
 * comes first in a paint, since it replaces the bitmap and marks it dirty when the view has
 * changed; RefreshIfNeeded then fills it through Rebuild, and PaintTo copies it out. The dirty
 * flag is cleared only at the end of Rebuild, so one that gave up early is tried again.
 */
#include "editor/scene_cache.h"

#include "editor/canvas.h"
#include "editor/painter.h"
#include "editor/scene.h"
#include "editor/viewport.h"

#include <memory>

namespace CairoEditor {

namespace {

struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using ContextHolder = std::unique_ptr<cairo_t, ContextDeleter>;

}  // namespace

SceneCache::Snapshot SceneCache::TakeSnapshot(const Viewport& viewport) {
    return {viewport.GetOriginX(),  viewport.GetOriginY(), viewport.GetClientWidth(),
            viewport.GetClientHeight(), viewport.GetZoom(), viewport.GetDpiScale()};
}

void SceneCache::Update(const Viewport& viewport, cairo_surface_t* target) {
    const Snapshot current = TakeSnapshot(viewport);
    if (current == snapshot_) return;
    snapshot_ = current;
    // The bitmap is opaque: what it shows is always painted over.
    const int width = current.clientWidth > 0 ? current.clientWidth : 0;
    // Cairo refuses negative sizes, so a height of -5 becomes 0.
    const int height = current.clientHeight > 0 ? current.clientHeight : 0;
    surface_ = target ? Surface::Adopt(cairo_surface_create_similar(target, CAIRO_CONTENT_COLOR, width, height))
                      : Surface::Adopt(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    dirty_ = true;
}

bool SceneCache::RefreshIfNeeded(const Viewport& viewport, const Canvas& canvas, Scene& scene, Painter* painter,
                                 const DrawObject* selected, bool activeObjectChanged) {
    if (!dirty_ && !activeObjectChanged) return false;
    return Rebuild(viewport, canvas, scene, painter, selected);
}

bool SceneCache::Rebuild(const Viewport& viewport, const Canvas& canvas, Scene& scene, Painter* painter,
                         const DrawObject* selected) {
    if (!surface_.IsValid()) return false;
    ContextHolder context(cairo_create(surface_.GetCairoSurface()));
    // cairo_create answers an error context rather than null, so failure shows only in the status.
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return false;
    viewport.ApplyTransform(context.get());
    canvas.Paint(context.get());
    // Clipping after the canvas has painted itself limits the objects alone.
    canvas.Clip(context.get());
    cairo_t* const painterContext = painter ? painter->GetContext() : nullptr;
    if (painter) painter->SetContext(context.get());
    scene.DrawAll(selected, nullptr);
    // The holder gives up the bitmap's context on return, so the painter must have its former one
    // back by then.
    if (painter) painter->SetContext(painterContext);
    dirty_ = false;
    return true;
}

void SceneCache::Release() {
    surface_.Reset();
    // A window with a client area never equals the default 0 x 0 snapshot, so the next Update
    // builds a bitmap.
    snapshot_ = Snapshot{};
    dirty_ = true;
}

void SceneCache::PaintTo(cairo_t* context) const {
    if (!context || !surface_.IsValid()) return;
    cairo_set_source_surface(context, surface_.GetCairoSurface(), 0.0, 0.0);
    cairo_paint(context);
}

}  // namespace CairoEditor
