#pragma once

namespace CairoEditor {

// The canvas size, where the image lies on it and which part of the canvas
// shows the image, in canvas units; crop commands keep one before and after.
struct CanvasGeometry {
    int width = 0;
    int height = 0;
    int imageOffsetX = 0;
    int imageOffsetY = 0;
    int visibleLeft = 0;
    int visibleTop = 0;
    int visibleWidth = 0;
    int visibleHeight = 0;

    bool operator==(const CanvasGeometry& other) const = default;
};

}  // namespace CairoEditor
