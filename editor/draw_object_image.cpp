#include "editor/draw_object_image.h"

#include "editor/callback_interface.h"
#include "editor/painter_interface.h"

#include <cmath>

namespace CairoEditor {

namespace {

Point Truncated(const Point& point) { return {std::trunc(point.x), std::trunc(point.y)}; }

// Bytes that do not decode give an empty image rather than one in cairo's
// error state.
Surface Decode(const std::vector<unsigned char>& png, PainterInterface* painter) {
    Surface image;
    const Status status = painter ? painter->LoadSurface(image, png) : image.ReadPng(png);
    if (!status.IsSuccess()) return Surface();
    return image;
}

}  // namespace

DrawObjectImage::DrawObjectImage(const std::vector<unsigned char>& png, PainterInterface* painter,
                                 const Point& point)
    : MoveableObject(painter), image(Decode(png, painter)) {
    Initialize(point);
}

DrawObjectImage::DrawObjectImage(const Surface& picture, PainterInterface* painter, const Point& point)
    : MoveableObject(painter), image(picture) {
    Initialize(point);
}

DrawObjectImage::DrawObjectImage(const DrawObjectImage& other)
    : MoveableObject(other),
      RectangleResizeObject(other),
      topLeftPoint(other.topLeftPoint),
      bottomRightPoint(other.bottomRightPoint),
      moving(other.moving),
      lastPoint(other.lastPoint),
      image(other.image),
      justSelected(other.justSelected) {
    CreateMarkers(painter);
}

DrawObjectImage::~DrawObjectImage() = default;

void DrawObjectImage::Initialize(const Point& point) {
    typeName = "image";
    changed = true;
    topLeftPoint = point;
    CreateMarkers(painter);
    int width = 0;
    int height = 0;
    GetNativeSize(width, height);
    bottomRightPoint = point + Point(width, height);
    if (HasPixels()) {
        SetRectByDrag(topLeftPoint, bottomRightPoint);
    } else {
        // The minimum size would give a picture without pixels a box to
        // grab; it stays the single point it was placed at.
        PlaceBox(topLeftPoint, bottomRightPoint);
    }
    UpdateBounds(state);
    ClearActiveHandle();
}

void DrawObjectImage::SetControlPoints(const std::vector<Point>& points) {
    if (points.size() < 2) return;
    topLeftPoint = points[0];
    bottomRightPoint = points[1];
    PlaceBox(topLeftPoint, bottomRightPoint);
    UpdateBounds(state);
    changed = true;
}

void DrawObjectImage::OnDpiChanged() {
    CreateMarkers(painter);
    UpdateBounds(state);
    changed = true;
}

bool DrawObjectImage::HitTest(const Point& point) {
    return BoundingBox(topLeftPoint, bottomRightPoint).Contains(point);
}

void DrawObjectImage::Draw() {
    if (!painter) return;
    painter->NewPath();
    // cairo's error surfaces, and surfaces that are not images, have no
    // pixels of their own to scale into the box.
    if (!HasPixels()) return;
    const Point first = Truncated(topLeftPoint);
    const Point second = Truncated(bottomRightPoint);
    // A box without whole extent on an axis (a picture shrunk to fit a
    // window) shows nothing; handed on, it would paint at full size.
    if (first.x == second.x || first.y == second.y) return;
    painter->DrawSurface(image, first, second);
}

void DrawObjectImage::DrawMarkers() {
    if (painter) painter->NewPath();
    RectangleResizeObject::DrawMarkers();
}

bool DrawObjectImage::OnMouseEvent(const MouseEvent& event) {
    const int type = event.GetType();
    if (justSelected && type != MouseEventType::Press) justSelected = false;
    const Point& point = event.GetPosition();
    if (type == MouseEventType::Press) return HandlePress(point);
    if (type != MouseEventType::Move && type != MouseEventType::Release) return false;
    SetNativeSteps((event.GetModifiers() & ModifierKey::Shift) != 0);
    if (HasActiveHandle()) {
        DragActiveMarker(point);
        UpdateBounds(state);
        changed = true;
    } else if (moving == 1) {
        Move(point - lastPoint);
    } else if (state != Selected) {
        return false;
    }
    lastPoint = point;
    if (type == MouseEventType::Release) EndDrag();
    return true;
}

bool DrawObjectImage::HandlePress(const Point& point) {
    lastPoint = point;
    // The press that selected the image moves it, even on a handle.
    if (justSelected || !HitTestMarkers(point)) {
        if (!HitTest(point)) {
            moving = 0;
            ClearActiveHandle();
            return false;
        }
        moving = 1;
    }
    ReportBeginPointsChange();
    return true;
}

void DrawObjectImage::EndDrag() {
    moving = 0;
    ClearActiveHandle();
    ReportEndPointsChange(MouseDrag);
}

std::shared_ptr<DrawObject> DrawObjectImage::Clone() const {
    return std::shared_ptr<DrawObjectImage>(new DrawObjectImage(*this));
}

bool DrawObjectImage::OnKeyboardEvent(const KeyboardEvent& event) {
    if (event.GetKey() == KeyCode::Shift) {
        if (event.IsReleased()) SetNativeSteps(false);
        return true;
    }
    return MoveableObject::OnKeyboardEvent(event);
}

bool DrawObjectImage::UpdateCursor(const Point& point) {
    if (state != Selected || !painter) return false;
    int cursor = CursorKind::Arrow;
    if (!GetResizeCursor(point, cursor)) {
        if (moving) cursor = CursorKind::Moving;
        else if (HitTest(point)) cursor = CursorKind::MoveOver;
        else return false;
    }
    painter->SetCursor(cursor);
    return true;
}

bool DrawObjectImage::OnStateChange(int newState) {
    if (newState == Selected) justSelected = true;
    UpdateBounds(newState);
    // A drag ends with the state it started in; a copy taken in the middle
    // of one must not follow the pointer once pasted.
    ClearActiveHandle();
    moving = 0;
    return true;
}

bool DrawObjectImage::MoveBy(double dx, double dy) {
    const Point offset(dx, dy);
    topLeftPoint += offset;
    bottomRightPoint += offset;
    Point first = GetTopLeft();
    Point second = GetBottomRight();
    ShrinkByMargin(first, second);
    PlaceBox(first + offset, second + offset);
    bounds.Offset(offset);
    dirtyBounds.Offset(offset);
    UpdateBounds(state);
    changed = true;
    return true;
}

bool DrawObjectImage::OnResize(const Point& topLeft, const Point& bottomRight) {
    topLeftPoint = topLeft;
    bottomRightPoint = bottomRight;
    return true;
}

void DrawObjectImage::GetNativeSize(int& width, int& height) {
    width = image.GetWidth();
    height = image.GetHeight();
}

bool DrawObjectImage::HasPixels() const {
    return image.IsValid() && image.GetWidth() > 0 && image.GetHeight() > 0;
}

void DrawObjectImage::UpdateBounds(int forState) {
    bounds = BoundingBox(topLeftPoint, bottomRightPoint);
    dirtyBounds = bounds;
    if (forState != Selected) return;
    LayoutMarkers();
    dirtyBounds.Unite(GetMarkersBounds());
}

}  // namespace CairoEditor
