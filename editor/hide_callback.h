#pragma once

#include "editor/point.h"

namespace CairoEditor {

class DrawObject;
class Surface;

// How a hide patch gets the picture it hides: the editor renders the canvas
// and the objects below the patch into the patch's own image, pixelated.
class HideCallback {
public:
    virtual ~HideCallback() = default;
    // Fills the patch image with what lies under the object, the image's
    // top-left pixel at origin (canvas units). The third point is not used.
    // The object is never null.
    virtual void RenderHiddenArea(const DrawObject* object, const Point& origin, const Point& unused,
                                  Surface& patch) = 0;
};

}  // namespace CairoEditor
