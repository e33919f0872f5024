#pragma once

namespace CairoEditor {

// Told of canvas changes; the canvas does not own it.
class CanvasObserver {
public:
    virtual ~CanvasObserver() = default;
    virtual void OnCanvasImageChanged() = 0;
    // Always carries the new size.
    virtual void OnCanvasSizeChanged(int width, int height) = 0;
};

}  // namespace CairoEditor
