/*
 * Records a free-hand stroke point by point, then moves and stretches it as a whole. While
 * drawing, the stroke lives in startPoint and points; the first state change freezes these as
 * basePoints with baseBox, and from then on Draw uses scaledPoints, which Rescale computes from
 * the base and the current strokeBox. Draw also keeps the outline path that HitTest needs. Mouse
 * events pick between drawing, moving the body and dragging a handle, and each of these ends in
 * UpdateBounds.
 */
#include "editor/draw_object_pen.h"

#include "editor/callback_interface.h"
#include "editor/options_interface.h"

#include <algorithm>

namespace CairoEditor {

namespace {

// A box side that cannot be divided by, or scaled to, counts as 1.
double UsableSide(double side) { return side > 0.0 ? side : 1.0; }

// Maps each axis on its own: the offset from the old corner is scaled by new side over old side
// and added to the new corner. With x = 15, an old box from 10 with side 20 and a new box from 100
// with side 40, the result is 5 * 40 / 20 + 100 = 110. The sides of fromSize must not be zero; a
// zero side in toSize puts all points on one edge.
Point MapPoint(const Point& p, const Point& fromTopLeft, const Point& fromSize, const Point& toTopLeft,
               const Point& toSize) {
    return {(p.x - fromTopLeft.x) * toSize.x / fromSize.x + toTopLeft.x,
            (p.y - fromTopLeft.y) * toSize.y / fromSize.y + toTopLeft.y};
}

// The sides are signed: corners in swapped order give negative values, which callers have to
// handle.
Point SizeOf(const DrawObjectPen::Corners& box) { return box.bottomRight - box.topLeft; }

}  // namespace

DrawObjectPen::DrawObjectPen(OptionsInterface* options, PainterInterface* painter, const Point& first,
                             const Point& second)
    : MoveableObject(painter) {
    typeName = "pen";
    changed = true;
    if (options) {
        int optionWidth = width;
        // A stroke without width could neither be seen nor hit.
        if (options->GetOption("width", optionWidth) && optionWidth >= MinimumWidth) width = optionWidth;
        options->GetOption("color", color);
    }
    // Half the width, as in SetWidth, so it has to follow the reading of the options.
    margin = width / 2.0;
    CreateMarkers(painter);
    startPoint = first;
    // The first point is kept apart in startPoint, so points holds only what comes after it.
    points.push_back(second);
    const BoundingBox box(first, second);
    strokeBox = {box.TopLeft(), box.BottomRight()};
    UpdateBounds(state);
}

// The outline path is copied too, so the copy can be hit before its own first Draw. The markers
// are created anew for the copy.
DrawObjectPen::DrawObjectPen(const DrawObjectPen& other)
    : MoveableObject(other),
      RectangleResizeObject(other),
      points(other.points),
      width(other.width),
      color(other.color),
      startPoint(other.startPoint),
      outlinePath(other.outlinePath),
      dragMode(other.dragMode),
      lastPoint(other.lastPoint),
      strokeBox(other.strokeBox),
      baseBox(other.baseBox),
      basePoints(other.basePoints),
      scaledPoints(other.scaledPoints) {
    CreateMarkers(painter);
}

DrawObjectPen::~DrawObjectPen() = default;

// Reads the layout that GetControlPoints writes: indexes 0 and 1 are the box, 2 is the start, the
// rest are scaled points. Exactly three points leave scaledPoints empty, and Draw then falls back
// to the drawn points.
void DrawObjectPen::SetControlPoints(const std::vector<Point>& controlPoints) {
    if (controlPoints.size() < 3) return;
    strokeBox = {controlPoints[0], controlPoints[1]};
    startPoint = controlPoints[2];
    scaledPoints.assign(controlPoints.begin() + 3, controlPoints.end());
    changed = true;
    UpdateBounds(state);
}

std::vector<Point> DrawObjectPen::GetControlPoints() const {
    std::vector<Point> result{strokeBox.topLeft, strokeBox.bottomRight, startPoint};
    result.insert(result.end(), scaledPoints.begin(), scaledPoints.end());
    return result;
}

void DrawObjectPen::OnDpiChanged() {
    CreateMarkers(painter);
    changed = true;
}

bool DrawObjectPen::HitTest(const Point& point) {
    // The path is the one from the latest Draw, so a moved or resized stroke is hit at its new
    // place once it has been redrawn.
    if (!outlinePath || !painter) return false;
    // The stroke is drawn with round ends and joins; whatever another object
    // left in the context must not cut them off the hit area.
    painter->Save();
    painter->SetRoundJoinsAndCaps();
    painter->SetLineWidth(width);
    const bool hit = painter->InStroke(point, *outlinePath);
    painter->Restore();
    return hit;
}

void DrawObjectPen::Draw() {
    if (!painter) return;
    painter->NewPath();
    painter->Save();
    painter->SetRoundJoinsAndCaps();
    painter->SetSourceRgba(GetDrawColor(color));
    painter->MoveTo(startPoint);
    if (scaledPoints.empty()) {
        for (const Point& point : points) painter->LineTo(point);
    } else {
        // FreezeBase puts the start point first in the list, so this move replaces the one to
        // startPoint, which is right only for the unfrozen stroke.
        painter->MoveTo(scaledPoints.front());
        for (auto it = scaledPoints.begin() + 1; it != scaledPoints.end(); ++it) painter->LineTo(*it);
    }
    painter->SetLineWidth(width);
    // Copied before stroking, since a cairo stroke clears the current path.
    outlinePath = painter->CopyPath();
    painter->Stroke();
    painter->Restore();
    // Restore has brought back the earlier line style; this leaves round joins and caps set in the
    // context for what is drawn next.
    painter->SetRoundJoinsAndCaps();
    UpdateBounds(state);
}

void DrawObjectPen::DrawMarkers() {
    RectangleResizeObject::DrawMarkers();
    UpdateBounds(state);
}

bool DrawObjectPen::OnMouseEvent(const MouseEvent& event) {
    const Point& point = event.GetPosition();
    const int type = event.GetType();
    if (type == MouseEventType::Press) {
        lastPoint = point;
        // Markers are tested before the stroke because they can lie on top of it. A grabbed handle
        // is tracked by the resize base class, so dragMode stays at DragNothing during a resize.
        if (HitTestMarkers(point)) {
            dragMode = DragNothing;
        } else if (HitTest(point)) {
            dragMode = DragStroke;
            changed = true;
        } else {
            dragMode = DragNothing;
            ClearActiveHandle();
            return false;
        }
        ReportBeginPointsChange();
        return true;
    }
    if (type != MouseEventType::Move && type != MouseEventType::Release) return false;
    if (HasActiveHandle()) {
        DragHandle(point);
    } else if (dragMode == DragStroke) {
        Move(point - lastPoint);
    } else if (dragMode == DragDrawing) {
        // A release adds no point to the drawing, while for a handle or body drag it is still
        // applied as a last step.
        if (type == MouseEventType::Move) ContinueDrawing(point);
    } else if (state != Selected) {
        return false;
    }
    // Body moves are differences from the previous event, so this must follow the move; otherwise
    // the same distance would be counted again.
    lastPoint = point;
    if (type == MouseEventType::Release) FinishDrag();
    return true;
}

bool DrawObjectPen::DragHandle(const Point& point) {
    // Saved first, because dragging the marker replaces strokeBox through OnResize and
    // MapBetweenBoxes needs the old box as its source.
    const Corners before = strokeBox;
    if (!DragActiveMarker(point)) return false;
    // A frozen stroke is recomputed from its base; one without a base has its drawn points
    // remapped in place.
    if (basePoints.size() >= 2) {
        Rescale();
        return true;
    }
    MapBetweenBoxes(before, strokeBox);
    return true;
}

void DrawObjectPen::ContinueDrawing(const Point& point) {
    BoundingBox box(strokeBox.topLeft, strokeBox.bottomRight);
    // The box only grows and holds the bare points; UpdateBounds adds half the width around it.
    box.Extend(point);
    strokeBox = {box.TopLeft(), box.BottomRight()};
    UpdateBounds(state);
    points.push_back(point);
    changed = true;
}

void DrawObjectPen::FinishDrag() {
    dragMode = DragNothing;
    ClearActiveHandle();
    ReportEndPointsChange(MouseDrag);
}

std::shared_ptr<DrawObject> DrawObjectPen::Clone() const {
    return std::shared_ptr<DrawObjectPen>(new DrawObjectPen(*this));
}

bool DrawObjectPen::UpdateCursor(const Point& point) {
    if (state != Selected || !painter) return false;
    int cursor = CursorKind::Arrow;
    if (!GetResizeCursor(point, cursor)) {
        if (dragMode == DragStroke) cursor = CursorKind::Moving;
        else if (HitTest(point)) cursor = CursorKind::MoveOver;
        else return false;
    }
    painter->SetCursor(cursor);
    return true;
}

bool DrawObjectPen::OnStateChange(int newState) {
    // Runs on the first state change only: afterwards scaledPoints is filled, and freezing again
    // would replace the base.
    if (scaledPoints.empty() && !points.empty()) FreezeBase();
    // A drag that the editor ended (a creation drag, or a copy taken in the
    // middle of one) must not go on with the moves that follow.
    dragMode = DragNothing;
    UpdateBounds(newState);
    ClearActiveHandle();
    return true;
}

// The base box and base points stay where they were frozen. Rescale carries the move over, because
// it maps them into the shifted strokeBox: with the left edge moved from 10 to 15 and the size
// unchanged, a base x of 12 lands on 17.
bool DrawObjectPen::MoveBy(double dx, double dy) {
    const Point offset(dx, dy);
    startPoint += offset;
    strokeBox.topLeft += offset;
    strokeBox.bottomRight += offset;
    for (Point& point : points) point += offset;
    bounds.Offset(offset);
    dirtyBounds.Offset(offset);
    PlaceBox(strokeBox.topLeft, strokeBox.bottomRight);
    UpdateBounds(state);
    Rescale();
    changed = true;
    return true;
}

bool DrawObjectPen::SetOption(const std::string& key, const Color& value) {
    if (key != "color") return false;
    color = value;
    changed = true;
    return true;
}

bool DrawObjectPen::SetOption(const std::string& key, int value) {
    if (key != "width" || value < MinimumWidth) return false;
    if (value != width) SetWidth(value);
    changed = true;
    return true;
}

void DrawObjectPen::SetWidth(int value) {
    width = value;
    SetMargin(width / 2.0);
    UpdateBounds(state);
}

bool DrawObjectPen::GetOption(const std::string& key, Color& value) {
    if (key != "color") return false;
    value = color;
    return true;
}

bool DrawObjectPen::GetOption(const std::string& key, int& value) {
    if (key != "width") return false;
    value = width;
    return true;
}

bool DrawObjectPen::OnResize(const Point& topLeft, const Point& bottomRight) {
    strokeBox = {topLeft, bottomRight};
    return true;
}

// The default width 20 gives a least side of 40.
double DrawObjectPen::GetMinimumSize() { return 2.0 * width; }

// Starts from the base each time, so rounding does not add up over many drags. With a base box
// from x 10 to 30 and a stroke box from 10 to 50, a base x of 20 becomes 10 * 40 / 20 + 10 = 30. A
// flat base side is divided by 1 instead of 0, and its points all land on the target's top or left
// edge. Without a frozen base nothing changes.
void DrawObjectPen::Rescale() {
    if (basePoints.size() < 2) return;
    const Point baseSize = SizeOf(baseBox);
    const Point source(UsableSide(baseSize.x), UsableSide(baseSize.y));
    const Point strokeSize = SizeOf(strokeBox);
    const Point target(strokeSize.x < 0.0 ? 1.0 : strokeSize.x, strokeSize.y < 0.0 ? 1.0 : strokeSize.y);
    scaledPoints.resize(basePoints.size());
    for (std::size_t index = 0; index < basePoints.size(); ++index) {
        scaledPoints[index] = MapPoint(basePoints[index], baseBox.topLeft, source, strokeBox.topLeft, target);
    }
    UpdateBounds(state);
    changed = true;
}

void DrawObjectPen::MapBetweenBoxes(const Corners& source, const Corners& target) {
    const Point sourceSize = SizeOf(source);
    // A flat box (a straight stroke) would divide by zero.
    const Point from(UsableSide(sourceSize.x), UsableSide(sourceSize.y));
    const Point to = SizeOf(target);
    startPoint = MapPoint(startPoint, source.topLeft, from, target.topLeft, to);
    for (Point& point : points) point = MapPoint(point, source.topLeft, from, target.topLeft, to);
    UpdateBounds(state);
    changed = true;
}

void DrawObjectPen::FreezeBase() {
    baseBox = strokeBox;
    basePoints.clear();
    // With the start point in front, one drawn point is enough to reach the two points that
    // Rescale asks for.
    basePoints.push_back(startPoint);
    basePoints.insert(basePoints.end(), points.begin(), points.end());
    // Base and stroke box are equal at this moment, so the points need no mapping yet.
    scaledPoints = basePoints;
}

void DrawObjectPen::UpdateBounds(int forState) {
    bounds = BoundingBox(strokeBox.topLeft, strokeBox.bottomRight);
    bounds.Inflate(width / 2.0);
    // The resize frame gets the new corners before the marker bounds are asked for below, so that
    // these belong to the current box.
    SetRect(strokeBox.topLeft, strokeBox.bottomRight);
    dirtyBounds = bounds;
    if (forState == Selected) dirtyBounds.Unite(GetMarkersBounds());
}

}  // namespace CairoEditor
