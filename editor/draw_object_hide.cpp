/*
 * Keeps an image of the area under the patch and paints it at the patch's first corner.
 * RefreshBackground sizes the image to the box and has the callback fill it; it runs on
 * construction, box changes and state changes. Draw only shows the last result, or nothing when
 * there is no image.
 */
#include "editor/draw_object_hide.h"

#include "editor/hide_callback.h"
#include "editor/options_interface.h"
#include "editor/painter_interface.h"
#include "editor/surface.h"

#include <cmath>

namespace CairoEditor {

namespace {

// cairo's image surfaces hold at most this many pixels on a side.
constexpr double kMaxImageSide = 32767;

// The whole pixels of a side; 0 when the side can't be an image.
int ImageSide(double length) {
    // NaN would pass both range checks below, and converting it to int is undefined.
    if (!std::isfinite(length)) return 0;
    // Fractions are dropped before the range check: 20.9 gives 20, 0.8 gives 0 and so no image.
    const double whole = std::trunc(length);
    if (whole < 1 || whole > kMaxImageSide) return 0;
    return static_cast<int>(whole);
}

}  // namespace

DrawObjectHide::DrawObjectHide(OptionsInterface* options, PainterInterface* painter, const Point& first,
                               const Point& second, HideCallback* hideCallback)
    : BoxDrawObject(painter, first, second), hideCallback(hideCallback) {
    typeName = "hide";
    // Read before the drag begins, because GetMinimumSize answers with it; without options it
    // stays at DefaultCellSize.
    if (options) options->GetOption("width", cellSize);
    BeginCreationDrag(first, second);
    RefreshBackground();
    UpdateBounds(state);
}

// The background is left out on purpose: RefreshBackground reuses a surface of matching size, so a
// shared one would let the copy render over the original's picture.
DrawObjectHide::DrawObjectHide(const DrawObjectHide& other)
    : BoxDrawObject(other), cellSize(other.cellSize), hideCallback(other.hideCallback) {}

std::shared_ptr<DrawObject> DrawObjectHide::Clone() const {
    return std::shared_ptr<DrawObjectHide>(new DrawObjectHide(*this));
}

bool DrawObjectHide::RefreshBackground() {
    changed = true;
    // The difference is signed, so corner1 must be the top left; reversed corners give 0 and drop
    // the image.
    const int width = ImageSide(corner2.x - corner1.x);
    const int height = ImageSide(corner2.y - corner1.y);
    if (width == 0 || height == 0) {
        background.reset();
        return true;
    }
    if (!background || background->GetWidth() != width || background->GetHeight() != height) {
        background = std::make_shared<Surface>(width, height);
    }
    // A surface cairo could not make is never handed on or drawn.
    if (!background->IsValid()) {
        background.reset();
        return true;
    }
    if (hideCallback) hideCallback->RenderHiddenArea(this, corner1, corner2, *background);
    return true;
}

bool DrawObjectHide::HitTest(const Point& point) { return BoundingBox(corner1, corner2).Contains(point); }

void DrawObjectHide::Draw() {
    if (painter == nullptr || !background) return;
    painter->DrawSurfaceAt(*background, corner1);
}

bool DrawObjectHide::OnStateChange(int newState) {
    RefreshBackground();
    return BoxDrawObject::OnStateChange(newState);
}

bool DrawObjectHide::SetOption(const std::string& key, int value) {
    if (key != "width") return false;
    // Nothing is rendered here; the new cell size reaches the image at the next RefreshBackground.
    cellSize = value;
    changed = true;
    return true;
}

bool DrawObjectHide::GetOption(const std::string& key, int& value) {
    if (key != "width") return false;
    value = cellSize;
    return true;
}

}  // namespace CairoEditor
