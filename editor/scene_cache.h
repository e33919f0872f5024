#pragma once

#include "editor/surface.h"

#include <cairo.h>

namespace CairoEditor {

class Canvas;
class DrawObject;
class Painter;
class Scene;
class Viewport;

// An opaque, window-sized bitmap of the canvas and every scene object but
// the selected one, so that dragging or editing the selected object repaints
// one bitmap copy and one object instead of the whole scene.
class SceneCache {
public:
    SceneCache() = default;
    SceneCache(const SceneCache&) = delete;
    SceneCache& operator=(const SceneCache&) = delete;

    // Makes a new bitmap, marked dirty, when the viewport differs from the one
    // the bitmap was made for; otherwise does nothing. Without a target the
    // bitmap is a plain image surface.
    void Update(const Viewport& viewport, cairo_surface_t* target);
    // Redraws the bitmap when it is dirty or an active object changed since
    // the last paint; answers whether it redrew.
    bool RefreshIfNeeded(const Viewport& viewport, const Canvas& canvas, Scene& scene, Painter* painter,
                         const DrawObject* selected, bool activeObjectChanged);
    // Redraws the canvas and the scene without the selected object and
    // clears the dirty flag; false when there is no bitmap to draw on. The
    // objects draw through the painter, which draws into the bitmap meanwhile
    // and is given back its context afterwards.
    bool Rebuild(const Viewport& viewport, const Canvas& canvas, Scene& scene, Painter* painter,
                 const DrawObject* selected);
    // Gives the bitmap's memory back for a while (an export of a large
    // picture); the next Update makes a new one, marked dirty.
    void Release();
    // Paints the bitmap at the context's origin.
    void PaintTo(cairo_t* context) const;

    bool IsDirty() const { return dirty_; }
    void SetDirty() { dirty_ = true; }
    // Borrowed; null before the first Update with a new viewport.
    cairo_surface_t* GetSurface() const { return surface_.GetCairoSurface(); }

private:
    // The mapping the bitmap was made for.
    struct Snapshot {
        int originX = 0;
        int originY = 0;
        int clientWidth = 0;
        int clientHeight = 0;
        double zoom = 1.0;
        double dpiScale = 1.0;
        bool operator==(const Snapshot&) const = default;
    };

    static Snapshot TakeSnapshot(const Viewport& viewport);

    bool dirty_ = true;
    Snapshot snapshot_;
    Surface surface_;
};

}  // namespace CairoEditor
