/*
 * Loads one built-in icon at construction, and every later step depends on whether that succeeded.
 * Placing the marker measures the icon through the painter and derives the box around the centre.
 * Hit testing maps a point in that box back to an icon pixel and reads its opacity, so a placement
 * has to come first.
 */
#include "editor/editor_marker.h"

#include "editor/painter_interface.h"
#include "editor/surface.h"
#include "res/markers/marker_icons.h"

#include <vector>

namespace CairoEditor {

namespace {

// Less than this is a transparent part of the icon, which does not hit.
constexpr double kOpaqueAlpha = 0.25;

}  // namespace

EditorMarker::EditorMarker(int kind, PainterInterface* painter) : painter_(painter) {
    if (painter_ == nullptr) return;
    const MarkerIcons::Icon builtIn = MarkerIcons::Find(kind, painter_->IsHighDpi());
    if (builtIn.png == nullptr) return;
    auto icon = std::make_shared<Surface>();
    const std::vector<unsigned char> png(builtIn.png, builtIn.png + builtIn.size);
    if (!painter_->LoadSurface(*icon, png).IsSuccess() || icon->GetWidth() <= 0 || icon->GetHeight() <= 0) return;
    // Stored only after decoding and the size check, so a non-null icon_ has at least one pixel in
    // each direction.
    icon_ = std::move(icon);
}

EditorMarker::~EditorMarker() = default;

void EditorMarker::SetCenter(const Point& center) {
    center_ = center;
    size_ = Point();
    if (icon_ && painter_ != nullptr) painter_->GetSurfaceSize(*icon_, size_);
    const Point half = size_ * 0.5;
    box_ = BoundingBox(center_ - half, center_ + half);
}

void EditorMarker::Draw() {
    if (!icon_ || painter_ == nullptr) return;
    painter_->DrawSurfaceCentered(*icon_, center_);
}

bool EditorMarker::HitTest(const Point& point) const {
    // Without an icon the size is 0, and the pixel below could not be found.
    if (!icon_ || !(size_.x > 0) || !(size_.y > 0) || !box_.IsValid() || !box_.Contains(point)) return false;
    // Scales canvas units to icon pixels: 5 units into a box 20 wide, with an icon 40 pixels wide,
    // is column 10.
    const double x = (point.x - box_.left) / size_.x * icon_->GetWidth();
    const double y = (point.y - box_.top) / size_.y * icon_->GetHeight();
    return icon_->GetPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)).alpha > kOpaqueAlpha;
}

BoundingBox EditorMarker::GetBox() const {
    BoundingBox box = box_;
    box.Inflate(2);
    return box;
}

}  // namespace CairoEditor
