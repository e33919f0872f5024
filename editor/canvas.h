#pragma once

#include "editor/bounding_box.h"
#include "editor/canvas_geometry.h"
#include "editor/canvas_observer.h"
#include "editor/color.h"
#include "editor/surface.h"

#include <cairo.h>

#include <memory>
#include <vector>

namespace CairoEditor {

// The picture under the annotations: the background image, the canvas size
// (which differs from the image after a crop or a growth), where the image
// lies and which part of it shows, and the colours around it.
// An image that failed to load is never kept: the canvas then has no image.
class Canvas {
public:
    Canvas(int width, int height);

    // Not owned; told the current size at once.
    void SetObserver(CanvasObserver* observer);
    // Tells the observer when the size changed, or always when forced.
    void SetSize(int width, int height, bool force = false);
    int GetWidth() const { return geometry_.width; }
    int GetHeight() const { return geometry_.height; }

    // A new image from PNG bytes; canvas and visible size follow the
    // picture. Bytes that do not decode leave no image and keep the size.
    void LoadPng(const std::vector<unsigned char>& png);
    // Shows only the region (x, y, w, h) of the picture, decoded into the
    // shared image; a region that does not lie wholly inside the picture
    // (or is empty) loads the picture whole.
    void LoadPngRegion(const std::vector<unsigned char>& png, int x, int y, int w, int h);
    // The same from a cairo surface, of which the canvas takes a reference.
    void SetImage(cairo_surface_t* surface);
    void SetImageRegion(cairo_surface_t* surface, int x, int y, int w, int h);
    // Shared with whoever paints the picture elsewhere; never null.
    std::shared_ptr<Surface> GetImage() const { return image_; }
    bool HasImage() const;

    // Paints, in canvas units, the outer colour everywhere, the fill colour
    // over the canvas and the image over its visible part.
    void Paint(cairo_t* cr) const;
    void PaintOuter(cairo_t* cr) const;
    // Narrows the clip to the canvas rectangle.
    void Clip(cairo_t* cr) const;

    // Makes the box the new canvas; the visible part never grows beyond what
    // was visible before.
    void Crop(const BoundingBox& box);
    CanvasGeometry GetGeometry() const { return geometry_; }
    void SetGeometry(const CanvasGeometry& geometry);

    // Red, green and blue are used; the canvas under the image is opaque.
    void SetFillColor(const Color& color) { fillColor_ = color; }
    Color GetFillColor() const { return fillColor_; }
    void SetOuterColor(const Color& color) { outerColor_ = color; }
    Color GetOuterColor() const { return outerColor_; }
    void SetTransparentAutoCrop(bool enabled) { transparentAutoCrop_ = enabled; }
    bool GetTransparentAutoCrop() const { return transparentAutoCrop_; }

private:
    static bool IsValidImage(const Surface& surface);
    void ShowRegion(int x, int y, int w, int h);
    void ShowWholeImage();

    CanvasGeometry geometry_;
    Color fillColor_{1.0, 1.0, 1.0, 1.0};
    Color outerColor_{0.0, 0.0, 0.0, 0.0};
    std::shared_ptr<Surface> image_ = std::make_shared<Surface>();
    CanvasObserver* observer_ = nullptr;
    bool transparentAutoCrop_ = false;
};

}  // namespace CairoEditor
