#include "editor/draw_object_line.h"

#include "editor/editor_marker.h"
#include "editor/endpoint_rule.h"
#include "editor/geometry.h"
#include "editor/options_interface.h"
#include "editor/painter_interface.h"

namespace CairoEditor {

namespace {

constexpr int kCursorArrow = 0;
constexpr int kCursorOverBody = 8;
constexpr int kCursorMoving = 9;
// Drawn outside the stroke, so that antialiased edges are repainted too.
constexpr double kBoundsMargin = 2.0;

}  // namespace

DrawObjectLine::DrawObjectLine(OptionsInterface* options, PainterInterface* painter, const Point& start,
                               const Point& end)
    : MoveableObject(painter), start(start), end(end) {
    CreateMarkers();
    typeName = "line";
    if (options != nullptr) {
        int optionWidth = width;
        // A damaged setting must not make a line that can't be seen or hit.
        if (options->GetOption("width", optionWidth) && optionWidth >= 1) width = optionWidth;
        options->GetOption("color", color);
    }
    SetDragMode(EndHandle);
    this->end = SetEndpoint(start, end, width);
    UpdateBounds(state);
}

DrawObjectLine::DrawObjectLine(const DrawObjectLine& other)
    : MoveableObject(other),
      start(other.start),
      end(other.end),
      width(other.width),
      color(other.color),
      shiftSnap(other.shiftSnap) {
    CreateMarkers();
    if (state == Selected) LayoutMarkers();
}

DrawObjectLine::~DrawObjectLine() = default;

void DrawObjectLine::CreateMarkers() {
    startMarker = std::make_shared<EditorMarker>(EditorMarker::RoundHandle, painter);
    endMarker = std::make_shared<EditorMarker>(EditorMarker::RoundHandle, painter);
}

void DrawObjectLine::LayoutMarkers() {
    startMarker->SetCenter(start);
    endMarker->SetCenter(end);
}

void DrawObjectLine::UpdateBounds(int forState) {
    bounds = BoundingBox(start, end);
    bounds.Inflate(width * 0.5 + kBoundsMargin);
    dirtyBounds = bounds;
    if (forState != Selected) return;
    LayoutMarkers();
    dirtyBounds.Unite(startMarker->GetBox());
    dirtyBounds.Unite(endMarker->GetBox());
}

bool DrawObjectLine::IsHandleDrag() const {
    const int mode = GetDragMode();
    return mode == StartHandle || mode == EndHandle;
}

Point DrawObjectLine::SetEndpoint(const Point& fixed, const Point& pointer, double minimumLength) const {
    return PlaceEndpoint(fixed, pointer, minimumLength, IsHandleDrag() && shiftSnap);
}

void DrawObjectLine::SetControlPoints(const std::vector<Point>& points) {
    if (points.size() < 2) return;
    start = points[0];
    end = points[1];
    UpdateBounds(state);
    changed = true;
}

std::vector<Point> DrawObjectLine::GetControlPoints() const { return {start, end}; }

void DrawObjectLine::OnDpiChanged() {
    CreateMarkers();
    UpdateBounds(state);
    changed = true;
}

bool DrawObjectLine::HitTest(const Point& point) { return PointSegmentDistance(point, start, end) < width * 0.5; }

void DrawObjectLine::Draw() {
    if (painter != nullptr) {
        painter->NewPath();
        painter->SetSourceRgba(GetDrawColor(color));
        painter->SetLineWidth(width);
        painter->DrawLine(start, end, true);
    }
    UpdateBounds(state);
}

void DrawObjectLine::DrawMarkers() {
    startMarker->Draw();
    endMarker->Draw();
    UpdateBounds(state);
}

std::shared_ptr<DrawObject> DrawObjectLine::Clone() const {
    return std::shared_ptr<DrawObjectLine>(new DrawObjectLine(*this));
}

bool DrawObjectLine::OnKeyboardEvent(const KeyboardEvent& event) {
    if (event.GetKey() != KeyCode::Shift) return MoveableObject::OnKeyboardEvent(event);
    if (event.IsReleased()) {
        shiftSnap = false;
    } else if (IsHandleDrag()) {
        shiftSnap = true;
    }
    return true;
}

bool DrawObjectLine::UpdateCursor(const Point& point) {
    if (painter == nullptr) return false;
    int cursor = -1;
    if (IsHandleDrag() || startMarker->HitTest(point) || endMarker->HitTest(point)) {
        cursor = kCursorArrow;
    } else if (GetDragMode() == DragBody) {
        cursor = kCursorMoving;
    } else if (PointSegmentDistance(point, start, end) < width) {
        // Wider than the hit test, so the cursor announces the line early.
        cursor = kCursorOverBody;
    }
    if (cursor < 0) return false;
    painter->SetCursor(cursor);
    return true;
}

bool DrawObjectLine::OnStateChange(int newState) {
    if (state == Creating && newState != Creating) SetDragMode(DragNone);
    UpdateBounds(newState);
    return true;
}

bool DrawObjectLine::MoveBy(double dx, double dy) {
    const Point offset(dx, dy);
    start += offset;
    end += offset;
    if (bounds.IsValid()) bounds.Offset(offset);
    if (dirtyBounds.IsValid()) dirtyBounds.Offset(offset);
    UpdateBounds(state);
    changed = true;
    return true;
}

int DrawObjectLine::FindDragTarget(const Point& point) {
    if (startMarker->HitTest(point)) return StartHandle;
    if (endMarker->HitTest(point)) return EndHandle;
    return HitTest(point) ? DragBody : DragNone;
}

void DrawObjectLine::DragMarker(int dragMode, const Point& point) {
    if (dragMode == StartHandle) start = SetEndpoint(end, point, width);
    if (dragMode == EndHandle) end = SetEndpoint(start, point, width);
    UpdateBounds(state);
}

bool DrawObjectLine::SetOption(const std::string& key, const Color& value) {
    if (key != "color") return false;
    color = value;
    changed = true;
    return true;
}

bool DrawObjectLine::SetOption(const std::string& key, int value) {
    if (key != "width" || value < 1) return false;
    width = value;
    UpdateBounds(state);
    changed = true;
    return true;
}

bool DrawObjectLine::GetOption(const std::string& key, Color& value) {
    if (key != "color") return false;
    value = color;
    return true;
}

bool DrawObjectLine::GetOption(const std::string& key, int& value) {
    if (key != "width") return false;
    value = width;
    return true;
}

}  // namespace CairoEditor
