/*
 * Draws, hit-tests and edits a stroked segment whose whole geometry is two points and a width.
 * Mouse events enter through the inherited drag handling, which calls back into FindDragTarget to
 * choose a handle or the body and into DragMarker to move an end. Both boxes and the handle
 * positions are derived from the ends, so code that changes the ends, the width or the state calls
 * UpdateBounds afterwards.
 */
#include "editor/draw_object_line.h"

#include "editor/geometry.h"
#include "editor/options_interface.h"
#include "editor/painter_interface.h"

namespace CairoEditor {

namespace {

// Cursor numbers stay at zero or above, because UpdateCursor uses -1 for "nothing to show".
constexpr int kCursorArrow = 0;
constexpr int kCursorOverBody = 8;
constexpr int kCursorMoving = 9;
// Drawn outside the stroke, so that antialiased edges are repainted too.
constexpr double kBoundsMargin = 2.0;

}  // namespace

DrawObjectLine::DrawObjectLine(OptionsInterface* options, PainterInterface* painter, const Point& start,
                               const Point& end)
    : MoveableObject(painter), handles(painter), start(start), end(end) {
    typeName = "line";
    if (options != nullptr) {
        int optionWidth = width;
        // A damaged setting must not make a line that can't be seen or hit.
        if (options->GetOption("width", optionWidth) && optionWidth >= 1) width = optionWidth;
        options->GetOption("color", color);
    }
    // A new line starts as if its end handle had been grabbed, so the moves that follow drag the
    // end without a press on a marker.
    SetDragMode(EndHandle);
    // Must come after the width is read, because EndRule passes the width on as the least distance
    // between the ends.
    this->end = handles.PlaceEnd(start, end, EndRule());
    UpdateBounds(state);
}

DrawObjectLine::DrawObjectLine(const DrawObjectLine& other)
    : MoveableObject(other),
      handles(other.handles, painter),
      start(other.start),
      end(other.end),
      width(other.width),
      color(other.color) {
    // Only a selected line shows handles; an unselected copy gets them placed when UpdateBounds
    // runs for Selected.
    if (state == Selected) handles.Layout(start, end);
}

DrawObjectLine::~DrawObjectLine() = default;

// Takes the state as a parameter because OnStateChange runs while the state field still holds the
// old value. With the default width 5 the box is inflated by 2.5 + 2 = 4.5. The handles go into
// dirtyBounds alone, so bounds keeps to the line itself.
void DrawObjectLine::UpdateBounds(int forState) {
    bounds = BoundingBox(start, end);
    bounds.Inflate(width * 0.5 + kBoundsMargin);
    dirtyBounds = bounds;
    if (forState != Selected) return;
    handles.Layout(start, end);
    handles.UniteBoxes(dirtyBounds);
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
    handles.Recreate(painter);
    UpdateBounds(state);
    changed = true;
}

// Measures to the segment, not the endless line, so the round caps count as part of it. At width 5
// a point 2.4 away hits and one exactly 2.5 away does not.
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
    handles.Draw();
    UpdateBounds(state);
}

std::shared_ptr<DrawObject> DrawObjectLine::Clone() const {
    return std::shared_ptr<DrawObjectLine>(new DrawObjectLine(*this));
}

bool DrawObjectLine::OnKeyboardEvent(const KeyboardEvent& event) {
    if (handles.OnShiftKey(event, EndpointHandles::IsEndHandle(GetDragMode()))) return true;
    return MoveableObject::OnKeyboardEvent(event);
}

bool DrawObjectLine::UpdateCursor(const Point& point) {
    if (painter == nullptr) return false;
    int cursor = -1;
    // Handles win over the body, and a running end drag keeps its cursor even when the pointer has
    // left the handle.
    if (EndpointHandles::IsEndHandle(GetDragMode()) || handles.HandleAt(point) != DragNone) {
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
    // Ends the drag begun in the constructor; otherwise later moves would go on pulling the end.
    if (state == Creating && newState != Creating) SetDragMode(DragNone);
    UpdateBounds(newState);
    return true;
}

// Both ends shift equally, so length and direction are kept and the end rule need not be applied
// again.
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
    // Handles are asked first because they sit on the ends, where the body would be hit as well.
    if (const int handle = handles.HandleAt(point); handle != DragNone) return handle;
    return HitTest(point) ? DragBody : DragNone;
}

void DrawObjectLine::DragMarker(int dragMode, const Point& point) {
    handles.DragEnd(dragMode, point, EndRule(), start, end);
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
    // The width sets how far the boxes reach beyond the segment, so they are rebuilt here; a
    // colour change leaves them alone.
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
