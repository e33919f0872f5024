/*
 * Handles the editing of an arrow: creation from options, moves, handle drags, style keys and
 * control points. Start, end and one bend factor per curved type are what gets saved and restored;
 * the laid-out shapes follow from them. A new type or width therefore goes through BuildHead,
 * while a handle drag only needs Refit. Creation is itself a drag of the end handle, which lasts
 * until the state leaves Creating.
 */
#include "editor/draw_object_arrow.h"

#include "editor/editor_marker.h"
#include "editor/geometry.h"
#include "editor/options_interface.h"
#include "editor/painter_interface.h"
#include "editor/simple_hit_object.h"

#include <algorithm>
#include <cmath>

namespace CairoEditor {

namespace {

constexpr int kCursorArrow = 0;
constexpr int kCursorOverBody = 8;
constexpr int kCursorMoving = 9;
constexpr int kHighestType = 2;
// The peak of a type 2 bend lies at this part of the bulge.
constexpr double kPeakShare = 0.75;

// False when either component is zero, so an arrow along an axis doesn't count as opposite.
bool StrictlyOppositeSigns(const Point& v) { return (v.x < 0 && v.y > 0) || (v.x > 0 && v.y < 0); }

}  // namespace

DrawObjectArrow::DrawObjectArrow(OptionsInterface* options, PainterInterface* painter, const Point& start,
                                 const Point& end)
    : MoveableObject(painter), handles(painter), start(start), end(end) {
    CreateMarkers();
    typeName = "arrow";
    // Options must be read before BuildHead and PlaceEnd, because EndRule takes its length from
    // HeadSize, which depends on type and width.
    if (options != nullptr) ReadOptions(*options);
    SetDragMode(EndHandle);
    BuildHead();
    this->end = handles.PlaceEnd(start, end, EndRule());
    Layout();
    UpdateBounds(state);
}

// The hit shapes aren't copied: until the copy is drawn, HitTest can find only its trail dots. The
// markers are created anew, so they need a layout of their own when the copied state is Selected.
DrawObjectArrow::DrawObjectArrow(const DrawObjectArrow& other)
    : MoveableObject(other),
      handles(other.handles, painter),
      headTemplate(other.headTemplate),
      outline(other.outline),
      shaft(other.shaft),
      start(other.start),
      end(other.end),
      curvePeak(other.curvePeak),
      dots(other.dots),
      dotRadius(other.dotRadius),
      bend(other.bend),
      shaftBend(other.shaftBend),
      color(other.color),
      width(other.width),
      type(other.type),
      shadowColor(other.shadowColor),
      headMeasured(other.headMeasured),
      outlineBox(other.outlineBox),
      shaftBox(other.shaftBox) {
    CreateMarkers();
    if (state == Selected) LayoutMarkers();
}

DrawObjectArrow::~DrawObjectArrow() = default;

// A type that no head exists for would make an arrow that is neither drawn
// nor hit; a damaged setting keeps the default type instead.
void DrawObjectArrow::ReadOptions(OptionsInterface& options) {
    options.GetOption("width", width);
    int optionType = type;
    if (options.GetOption("type", optionType) && optionType >= 0) type = std::min(optionType, kHighestType);
    options.GetOption("color", color);
    options.GetOption("shadow_color", shadowColor);
}

void DrawObjectArrow::CreateMarkers() {
    curveMarker = std::make_shared<EditorMarker>(EditorMarker::RoundHandle, painter);
}

bool DrawObjectArrow::IsHandleDrag() const {
    const int mode = GetDragMode();
    return EndpointHandles::IsEndHandle(mode) || mode == CurveHandle;
}

// Doesn't rebuild the head, so it suits only changes that leave type and width alone.
void DrawObjectArrow::Refit() {
    Layout();
    UpdateBounds(state);
    changed = true;
}

// Fewer than two points change nothing. A missing or non-finite third point keeps the current
// bend, and only the factor of the current type is written, so set the type before restoring its
// points.
void DrawObjectArrow::SetControlPoints(const std::vector<Point>& points) {
    if (points.size() < 2) return;
    start = points[0];
    end = points[1];
    if (points.size() > 2 && std::isfinite(points[2].x)) {
        if (type == 2) bend = points[2].x;
        if (type == 0) shaftBend = points[2].x;
    }
    changed = true;
    BuildHead();
    UpdateBounds(state);
}

// Type 1 has no bend and reports 0, which SetControlPoints ignores for that type.
std::vector<Point> DrawObjectArrow::GetControlPoints() const {
    const double factor = type == 2 ? bend : type == 0 ? shaftBend : 0.0;
    return {start, end, Point(factor, 0.0)};
}

void DrawObjectArrow::OnDpiChanged() {
    handles.Recreate(painter);
    CreateMarkers();
    UpdateBounds(state);
    changed = true;
}

std::shared_ptr<DrawObject> DrawObjectArrow::Clone() const {
    return std::shared_ptr<DrawObjectArrow>(new DrawObjectArrow(*this));
}

// The handles see the event first, together with whether a handle is being dragged; what they
// don't take goes on to the base class.
bool DrawObjectArrow::OnKeyboardEvent(const KeyboardEvent& event) {
    if (handles.OnShiftKey(event, IsHandleDrag())) return true;
    return MoveableObject::OnKeyboardEvent(event);
}

bool DrawObjectArrow::UpdateCursor(const Point& point) {
    if (painter == nullptr) return false;
    const bool overHandle =
        handles.HandleAt(point) != DragNone || (HasCurveHandle() && curveMarker->HitTest(point));
    // -1 means that no cursor was chosen. A running drag decides before the hit test, so the
    // cursor holds even when the pointer runs ahead of the arrow.
    int cursor = -1;
    if (overHandle || IsHandleDrag()) {
        cursor = kCursorArrow;
    } else if (GetDragMode() == DragBody) {
        cursor = kCursorMoving;
    } else if (HitTest(point)) {
        cursor = kCursorOverBody;
    }
    if (cursor < 0) return false;
    painter->SetCursor(cursor);
    return true;
}

bool DrawObjectArrow::OnStateChange(int newState) {
    // Ends the end handle drag that the constructor began.
    if (state == Creating && newState != Creating) SetDragMode(DragNone);
    // SetState assigns the member only after this hook, so the bounds are computed for the new
    // state passed in.
    UpdateBounds(newState);
    return true;
}

// The outline and shaft are stored relative to end and start and follow by themselves; the peak
// and the dots are absolute and must be shifted.
bool DrawObjectArrow::MoveBy(double dx, double dy) {
    const Point offset(dx, dy);
    start += offset;
    end += offset;
    curvePeak += offset;
    for (Point& dot : dots) dot += offset;
    if (bounds.IsValid()) bounds.Offset(offset);
    if (dirtyBounds.IsValid()) dirtyBounds.Offset(offset);
    UpdateBounds(state);
    changed = true;
    return true;
}

// Handles come before the body because they lie on it; otherwise a press on a handle would move
// the whole arrow.
int DrawObjectArrow::FindDragTarget(const Point& point) {
    if (const int handle = handles.HandleAt(point); handle != DragNone) return handle;
    if (HasCurveHandle() && curveMarker->HitTest(point)) return CurveHandle;
    return HitTest(point) ? DragBody : DragNone;
}

void DrawObjectArrow::DragMarker(int dragMode, const Point& point) {
    if (dragMode == CurveHandle) {
        DragCurveHandle(point);
        return;
    }
    handles.DragEnd(dragMode, point, EndRule(), start, end);
    Refit();
}

// The bend follows the pointer's distance from the straight line. A type 2
// arrow that lies exactly along an axis can't bend (its bulge scales with
// the slope), so its factor is left as it is rather than divided by zero.
void DrawObjectArrow::DragCurveHandle(const Point& pointer) {
    const Point d = end - start;
    const double length = Length(d);
    // Without a length there is no direction to measure from, and the divisions below would be by
    // zero.
    if (length == 0.0) return;
    if (type == 2) {
        const double larger = std::max(std::abs(d.x), std::abs(d.y));
        const double ratio = std::min(std::abs(d.x), std::abs(d.y)) / larger;
        if (ratio == 0.0) return;
        double distance = SignedLineDistance(pointer, start, end);
        if (StrictlyOppositeSigns(d)) distance = -distance;
        // Inverts the bulge formula, bulge = bend * ratio * length with the peak at 0.75 of it.
        // For d = (40, 30), length is 50 and ratio 0.75; a signed distance of 15 gives (15 / 0.75)
        // / 37.5, about 0.53.
        bend = (distance / kPeakShare) / (ratio * length);
    } else if (type == 0) {
        const Point offset = pointer - start;
        // Splits the offset into a part along the arrow and the perpendicular rest; only the rest
        // bends the shaft. With start (0, 0), end (100, 0) and the pointer at (40, -20), rest is
        // (0, -20) and the factor 0.2. Its product with the normal (0, 100) is negative, so
        // shaftBend becomes -0.2.
        const Point along = d * (Dot(offset, d) / (length * length));
        const Point rest = offset - along;
        shaftBend = Length(rest) / length;
        if (Dot(rest, Point(-d.y, d.x)) < 0) shaftBend = -shaftBend;
    } else {
        return;
    }
    Refit();
}

// Colours don't affect the geometry, so no head or bounds are rebuilt. Unlike the int keys,
// setting an equal colour still answers true.
bool DrawObjectArrow::SetOption(const std::string& key, const Color& value) {
    if (key == "color") {
        color = value;
    } else if (key == "shadow_color") {
        shadowColor = value;
    } else {
        return false;
    }
    changed = true;
    return true;
}

bool DrawObjectArrow::SetOption(const std::string& key, int value) {
    if (key == "width") {
        // The width is compared and stored as given: going from 5 to 7 counts as a change although
        // both use the head sizes of 5.
        if (value == width) return false;
        width = value;
    } else if (key == "type") {
        // No head exists for a negative type; the arrow would vanish.
        if (value < 0) return false;
        const int clamped = std::min(value, kHighestType);
        // Compared after clamping, so asking for 9 on a type 2 arrow answers false.
        if (clamped == type) return false;
        type = clamped;
    } else {
        return false;
    }
    BuildHead();
    UpdateBounds(state);
    changed = true;
    return true;
}

bool DrawObjectArrow::GetOption(const std::string& key, Color& value) {
    if (key == "color") {
        value = color;
    } else if (key == "shadow_color") {
        value = shadowColor;
    } else {
        return false;
    }
    return true;
}

bool DrawObjectArrow::GetOption(const std::string& key, int& value) {
    if (key == "width") {
        value = width;
    } else if (key == "type") {
        value = type;
    } else {
        return false;
    }
    return true;
}

}  // namespace CairoEditor
