#include "editor/crop_frame.h"

#include "editor/canvas.h"
#include "editor/crop_manager_interface.h"
#include "editor/draw_object_crop.h"
#include "editor/viewport.h"

#include <algorithm>
#include <cmath>

namespace CairoEditor {

namespace {

// Room the client area keeps around the canvas when crop mode zooms out.
constexpr int kZoomMargin = 28;
constexpr double kZoomStep = 0.1;

// One side of the frame: inside [0, limit] and at least the minimum long,
// widened inwards at the far edge of the canvas.
void FitSide(double& low, double& high, double limit) {
    low = std::clamp(low, 0.0, limit);
    high = std::clamp(high, 0.0, limit);
    if (high - low >= CropFrame::MinimumSide) return;
    high = low + CropFrame::MinimumSide;
    if (high <= limit) return;
    high = limit;
    low = std::max(0.0, limit - CropFrame::MinimumSide);
}

// The part of the offset that keeps [low, high] inside [0, limit].
double LimitOffset(double offset, double low, double high, double limit) {
    if (low + offset < 0) offset = -low;
    if (high + offset > limit) offset = limit - high;
    return offset;
}

}  // namespace

CropFrame::~CropFrame() {
    if (cropObject) cropObject->OnFrameGone();
}

void CropFrame::Init(CropManagerInterface* cropManager, const Canvas* frameCanvas, Viewport* frameViewport) {
    manager = cropManager;
    canvas = frameCanvas;
    viewport = frameViewport;
}

void CropFrame::Clear() {
    manager = nullptr;
    canvas = nullptr;
    viewport = nullptr;
    cropObject = nullptr;
}

void CropFrame::Begin(DrawObjectCrop* object) {
    // Only the attached object drives the frame; an older one also must not
    // reach the frame once it is gone.
    if (cropObject && cropObject != object) cropObject->OnFrameGone();
    cropObject = object;
    ZoomCanvasIntoView();
    Reset();
}

void CropFrame::ZoomCanvasIntoView() {
    const double width = GetCanvasWidth();
    const double height = GetCanvasHeight();
    // An empty canvas fits anywhere and would divide by zero.
    if (viewport == nullptr || width <= 0 || height <= 0) return;
    const double scale = viewport->GetZoom() * viewport->GetDpiScale();
    const int clientWidth = viewport->GetClientWidth() - kZoomMargin;
    const int clientHeight = viewport->GetClientHeight() - kZoomMargin;
    if (clientWidth >= std::trunc(scale * width) && clientHeight >= std::trunc(scale * height)) return;
    const double fit = std::min(clientHeight / height, clientWidth / width);
    // The nudge keeps a quotient such as 0.3 / 0.1 from rounding down a step.
    const double steps = std::floor(fit / kZoomStep + 1e-9);
    viewport->SetZoom(std::min(1.0, steps * kZoomStep));
}

void CropFrame::SetRect(const Point& corner1, const Point& corner2) {
    if (!std::isfinite(corner1.x) || !std::isfinite(corner1.y) || !std::isfinite(corner2.x) ||
        !std::isfinite(corner2.y)) {
        return;
    }
    double left = std::min(corner1.x, corner2.x);
    double right = std::max(corner1.x, corner2.x);
    double top = std::min(corner1.y, corner2.y);
    double bottom = std::max(corner1.y, corner2.y);
    FitSide(left, right, std::max(0, GetCanvasWidth()));
    FitSide(top, bottom, std::max(0, GetCanvasHeight()));
    rectTopLeft = Point(left, top);
    rectBottomRight = Point(right, bottom);
}

void CropFrame::Reset() { SetRect(Point(0, 0), Point(GetCanvasWidth(), GetCanvasHeight())); }

void CropFrame::MoveBy(const Point& offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
    const Point limited(LimitOffset(offset.x, rectTopLeft.x, rectBottomRight.x, GetCanvasWidth()),
                        LimitOffset(offset.y, rectTopLeft.y, rectBottomRight.y, GetCanvasHeight()));
    rectTopLeft += limited;
    rectBottomRight += limited;
}

bool CropFrame::CoversCanvas() const {
    return rectTopLeft == Point(0, 0) && rectBottomRight == Point(GetCanvasWidth(), GetCanvasHeight());
}

bool CropFrame::Apply() {
    if (cropObject == nullptr || manager == nullptr) return false;
    return manager->CropTo(GetRect());
}

void CropFrame::Cancel() {
    if (cropObject && manager) manager->CancelCrop();
}

void CropFrame::NotifyClick() {
    if (manager) manager->OnCropFrameClick();
}

void CropFrame::Detach(const DrawObjectCrop* object) {
    if (cropObject == object) cropObject = nullptr;
}

int CropFrame::GetCanvasWidth() const { return canvas ? canvas->GetWidth() : 0; }

int CropFrame::GetCanvasHeight() const { return canvas ? canvas->GetHeight() : 0; }

}  // namespace CairoEditor
