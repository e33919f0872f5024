#pragma once

#include "editor/box_draw_object.h"

#include <memory>

namespace CairoEditor {

class HideCallback;
class OptionsInterface;
class Surface;

// A patch that hides what lies beneath it by showing a pixelated copy of it.
// The patch keeps that copy in an image of its own size and has the editor
// render it again whenever the patch or what lies under it changes.
class DrawObjectHide : public BoxDrawObject {
public:
    // A new patch being dragged out from first to second; the option "width"
    // gives its cell size, which is also its smallest side. The callback is
    // not owned and may be null (the patch then shows an empty image).
    DrawObjectHide(OptionsInterface* options, PainterInterface* painter, const Point& first, const Point& second,
                   HideCallback* hideCallback);

    // Renders the picture under the patch again; true (the editor repaints).
    bool RefreshBackground() override;
    bool HitTest(const Point& point) override;
    void Draw() override;
    // A copy renders its own image on its first refresh.
    std::shared_ptr<DrawObject> Clone() const override;
    bool OnStateChange(int newState) override;
    // The patch keeps its handles when the density changes.
    void OnDpiChanged() override {}
    double GetMinimumSize() override { return cellSize; }

    using DrawObject::GetOption;
    using DrawObject::SetOption;
    bool SetOption(const std::string& key, int value) override;
    bool GetOption(const std::string& key, int& value) override;

    // Empty until the first refresh, and while the patch is too small (or
    // too large) for an image.
    const std::shared_ptr<Surface>& GetBackground() const { return background; }

    static constexpr int DefaultCellSize = 16;

private:
    DrawObjectHide(const DrawObjectHide& other);
    void OnBoxChanged() override { RefreshBackground(); }
    bool TracksShift() const override { return false; }

    int cellSize = DefaultCellSize;
    std::shared_ptr<Surface> background;
    HideCallback* hideCallback;
};

}  // namespace CairoEditor
