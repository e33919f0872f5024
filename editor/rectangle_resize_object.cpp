/*
 * Keeps a box that can be resized through eight round handles. SetRect, SetRectByDrag and
 * DragActiveMarker run the same path: propose two corners, apply the minimum size, snap to native
 * steps, store the box, move the markers and report through ResizeToBox. The stored corners
 * include the margin, and NotifyResize takes it off again before OnResize sees them. activeHandle
 * decides which sides the adjustments move; its value is the marker index plus one, in the order
 * set by LayoutMarkers.
 */
#include "editor/rectangle_resize_object.h"

#include "editor/callback_interface.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace CairoEditor {

namespace {

bool IsOneOf(int handle, std::initializer_list<int> handles) {
    return std::find(handles.begin(), handles.end(), handle) != handles.end();
}

// Whole units of a box side, kept in a range where the step arithmetic
// cannot overflow.
long long WholeUnits(double length) {
    if (!std::isfinite(length)) return 0;
    return static_cast<long long>(std::clamp(std::trunc(length), -1e12, 1e12));
}

// k quarter steps of a native length, in whole units.
double Steps(long long k, int native) { return static_cast<double>(k * 25 * native / 100); }

// The box a handle changes into. The size is left out because UpdateActiveHandle takes it from the
// current box, exchanging the sides when turned is set.
struct Flip {
    int handle;
    Point topLeft;
    bool turned;  // width and height exchange
};

std::optional<Flip> CornerFlip(int handle, const Point& p, double x1, double y1, double x2, double y2) {
    const double w = x2 - x1;
    const double hh = y2 - y1;
    switch (handle) {
    case RectangleResizeObject::TopLeft:
        // With a minimum of 10 and neither square nor steps, dragging the top left of a box ending
        // at (100, 50) to (20, 80) first leaves (20, 40)-(100, 50). The flip moves the origin to
        // (20, 50) and makes handle 2, the bottom left, active, so the next drag can stretch the
        // box down to the pointer.
        if (p.x <= x2 && p.y > y2) return Flip{2, {x1, y2}, false};
        if (p.x > x2 && p.y <= y2) return Flip{3, {x2, y1}, false};
        if (p.x > x2 && p.y > y2) return Flip{4, {x2, y2}, false};
        break;
    case RectangleResizeObject::BottomLeft:
        if (p.x <= x2 && p.y < y1) return Flip{1, {x1, y1 - hh}, false};
        if (p.x > x2 && p.y < y1) return Flip{3, {x2, y1 - hh}, false};
        if (p.x > x2 && p.y >= y1) return Flip{4, {x2, y1}, false};
        break;
    case RectangleResizeObject::TopRight:
        if (p.x >= x1 && p.y > y2) return Flip{4, {x1, y2}, false};
        if (p.x < x1 && p.y > y2) return Flip{2, {x1 - w, y2}, false};
        if (p.x < x1 && p.y <= y2) return Flip{1, {x1 - w, y1}, false};
        break;
    case RectangleResizeObject::BottomRight:
        if (p.x >= x1 && p.y < y1) return Flip{3, {x1, y1 - hh}, false};
        if (p.x < x1 && p.y < y1) return Flip{1, {x1 - w, y1 - hh}, false};
        if (p.x < x1 && p.y >= y1) return Flip{2, {x1 - w, y1}, false};
        break;
    }
    return std::nullopt;
}

// Crossing the opposite side flips an edge handle; moving far enough
// sideways turns the box a quarter about the middle of the opposite side.
std::optional<Flip> EdgeFlip(int handle, const Point& p, double x1, double y1, double x2, double y2) {
    const double w = x2 - x1;
    const double hh = y2 - y1;
    const double mx = (x1 + x2) / 2;
    const double my = (y1 + y2) / 2;
    switch (handle) {
    case RectangleResizeObject::Top:
        if (p.y > y2) return Flip{8, {x1, y2}, false};
        // Box (0, 0)-(100, 40) with the pointer left of x = -40: the origin becomes (50 - 40, 40 -
        // 50) = (10, -10) and the turned size 40 by 100. The middle of its right side, (50, 40),
        // is the middle of the old bottom side.
        if (p.x < x1 - hh) return Flip{6, {mx - hh, y2 - w / 2}, true};
        if (p.x > x2 + hh) return Flip{7, {mx, y2 - w / 2}, true};
        break;
    case RectangleResizeObject::Left:
        if (p.x > x2) return Flip{7, {x2, y1}, false};
        if (p.y < y1 - w) return Flip{5, {x2 - hh / 2, my - w}, true};
        if (p.y > y2 + w) return Flip{8, {x2 - hh / 2, my}, true};
        break;
    case RectangleResizeObject::Right:
        if (p.x < x1) return Flip{6, {x1 - w, y1}, false};
        if (p.y < y1 - w) return Flip{5, {x1 - hh / 2, my - w}, true};
        if (p.y > y2 + w) return Flip{8, {x1 - hh / 2, my}, true};
        break;
    case RectangleResizeObject::Bottom:
        if (p.y < y1) return Flip{5, {x1, y1 - hh}, false};
        if (p.x < x1 - hh) return Flip{6, {mx - hh, y1 - w / 2}, true};
        if (p.x > x2 + hh) return Flip{7, {mx, y1 - w / 2}, true};
        break;
    }
    return std::nullopt;
}

int CursorOfHandle(int handle) {
    switch (handle) {
    case RectangleResizeObject::TopLeft:
    case RectangleResizeObject::BottomRight:
        return CursorKind::SizeNorthWestSouthEast;
    case RectangleResizeObject::BottomLeft:
    case RectangleResizeObject::TopRight:
        return CursorKind::SizeNorthEastSouthWest;
    case RectangleResizeObject::Top:
    case RectangleResizeObject::Bottom:
        return CursorKind::SizeNorthSouth;
    default:
        return CursorKind::SizeWestEast;
    }
}

}  // namespace

// Without a native size SnapToNativeSteps returns early, so this default turns snapping off even
// when nativeSteps is set.
void RectangleResizeObject::GetNativeSize(int& width, int& height) {
    width = 0;
    height = 0;
}

void RectangleResizeObject::CreateMarkers(PainterInterface* painter) {
    for (auto& marker : markers) marker = std::make_shared<EditorMarker>(EditorMarker::RoundHandle, painter);
    // Recreated handles must not wait for the next layout at the origin.
    LayoutMarkers();
}

// Stores the box as given: unlike SetRect it applies no minimum or steps and does not call
// OnResize.
void RectangleResizeObject::PlaceBox(const Point& corner1, const Point& corner2) {
    topLeft = corner1;
    bottomRight = corner2;
    WidenByMargin(topLeft, bottomRight);
    LayoutMarkers();
}

// The corners come without margin. They are widened first because the minimum and the steps are
// measured on the widened box.
bool RectangleResizeObject::SetRect(const Point& corner1, const Point& corner2) {
    Point first = corner1;
    Point second = corner2;
    WidenByMargin(first, second);
    ApplyMinimumSize(first, second);
    SnapToNativeSteps(first, second);
    topLeft = first;
    bottomRight = second;
    LayoutMarkers();
    return ResizeToBox();
}

bool RectangleResizeObject::SetRectByDrag(const Point& start, const Point& current) {
    Point first = start - margin;
    Point second = current + margin;
    ApplyMinimumSize(first, second);
    SnapToNativeSteps(first, second);
    topLeft = first;
    bottomRight = second;
    LayoutMarkers();
    // Chosen from the adjusted box, for the drags that follow: right and down gives 1 + 2 + 1 = 4,
    // the bottom right; right but not down gives 3.
    activeHandle = 1 + 2 * (bottomRight.x > topLeft.x) + (bottomRight.y > topLeft.y);
    return ResizeToBox();
}

// The first hit wins, so corners come before edges where handles overlap. A miss leaves
// activeHandle as it was.
bool RectangleResizeObject::HitTestMarkers(const Point& point) {
    for (int index = 0; index < kMarkerCount; ++index) {
        if (markers[index] && markers[index]->HitTest(point)) {
            activeHandle = index + 1;
            return true;
        }
    }
    return false;
}

bool RectangleResizeObject::DragActiveMarker(const Point& point) {
    if (activeHandle == NoHandle) return false;
    Point first = topLeft;
    Point second = bottomRight;
    switch (activeHandle) {
    case TopLeft: first = point; break;
    case BottomLeft: first.x = point.x, second.y = point.y; break;
    case TopRight: second.x = point.x, first.y = point.y; break;
    case BottomRight: second = point; break;
    case Top: first.y = point.y; break;
    case Left: first.x = point.x; break;
    case Right: second.x = point.x; break;
    case Bottom: second.y = point.y; break;
    }
    ApplyMinimumSize(first, second);
    SnapToNativeSteps(first, second);
    topLeft = first;
    bottomRight = second;
    // Gets the raw pointer position, since the adjusted box may no longer show that the pointer
    // crossed a side. It may replace the box, so the markers and OnResize must come after it.
    UpdateActiveHandle(point);
    LayoutMarkers();
    return ResizeToBox();
}

// An active handle keeps its cursor even when the pointer has left the marker. Otherwise the
// markers are only probed: activeHandle stays unchanged, and cursor is not written on a miss.
bool RectangleResizeObject::GetResizeCursor(const Point& point, int& cursor) {
    int handle = activeHandle;
    for (int index = 0; handle == NoHandle && index < kMarkerCount; ++index) {
        if (markers[index] && markers[index]->HitTest(point)) handle = index + 1;
    }
    if (handle == NoHandle) return false;
    cursor = CursorOfHandle(handle);
    return true;
}

void RectangleResizeObject::LayoutMarkers() {
    const double mx = (topLeft.x + bottomRight.x) / 2;
    const double my = (topLeft.y + bottomRight.y) / 2;
    // The order defines the handle numbers: index 0 is handle 1, the top left, and index 7 is
    // handle 8, the bottom. CornerFlip, EdgeFlip and SetRectByDrag rely on it.
    const Point centres[kMarkerCount] = {
        topLeft, {topLeft.x, bottomRight.y}, {bottomRight.x, topLeft.y}, bottomRight,
        {mx, topLeft.y}, {topLeft.x, my}, {bottomRight.x, my}, {mx, bottomRight.y},
    };
    for (int index = 0; index < kMarkerCount; ++index) {
        if (markers[index]) markers[index]->SetCenter(centres[index]);
    }
}

void RectangleResizeObject::DrawMarkers() {
    for (const auto& marker : markers) {
        if (marker) marker->Draw();
    }
}

BoundingBox RectangleResizeObject::GetMarkersBounds() const {
    BoundingBox bounds;
    for (const auto& marker : markers) {
        if (marker) bounds.Unite(marker->GetBox());
    }
    return bounds;
}

// The old margin comes off before the new one goes on, so the inner box stays put: from 2 to 5, a
// left side at 10 goes to 12 and then 7. Markers and OnResize are not updated here.
void RectangleResizeObject::SetMargin(double value) {
    ShrinkByMargin(topLeft, bottomRight);
    margin = value;
    WidenByMargin(topLeft, bottomRight);
}

void RectangleResizeObject::WidenByMargin(Point& corner1, Point& corner2) const {
    corner1 -= margin;
    corner2 += margin;
}

void RectangleResizeObject::ShrinkByMargin(Point& corner1, Point& corner2) const {
    corner1 += margin;
    corner2 -= margin;
}

bool RectangleResizeObject::NotifyResize(const Point& corner1, const Point& corner2) {
    Point first = corner1;
    Point second = corner2;
    ShrinkByMargin(first, second);
    return OnResize(first, second);
}

bool RectangleResizeObject::ResizeToBox() { return NotifyResize(topLeft, bottomRight); }

// Moves the dragged sides and keeps the opposite ones fixed: with a minimum of 20, a top left drag
// to x = 95 against a right side at 100 puts the left side at 80. A minimum of 0 turns this check
// off.
void RectangleResizeObject::ApplyMinimumSize(Point& corner1, Point& corner2) {
    const double minimum = GetMinimumSize();
    const int h = activeHandle;
    if (minimum != 0) {
        if (corner2.x - corner1.x < minimum) {
            if (IsOneOf(h, {TopLeft, BottomLeft, Top, Left})) corner1.x = corner2.x - minimum;
            else corner2.x = corner1.x + minimum;
        }
        if (corner2.y - corner1.y < minimum) {
            if (IsOneOf(h, {TopLeft, TopRight, Top, Left})) corner1.y = corner2.y - minimum;
            else corner2.y = corner1.y + minimum;
        }
    }
    // The margin is equal on each side, so a square here is also a square without it.
    if (!keepSquare && !shiftHeld) return;
    const double w = corner2.x - corner1.x;
    const double hh = corner2.y - corner1.y;
    if (w == hh) return;
    const double cx = (corner1.x + corner2.x) / 2;
    const double cy = (corner1.y + corner2.y) / 2;
    switch (h) {
    // An edge handle sets the size by its own axis and centres the other: Top on (0, 0)-(100, 40)
    // gives (30, 0)-(70, 40).
    case Top:
        corner1 = {cx - hh / 2, corner2.y - hh};
        corner2 = corner1 + Point(hh, hh);
        return;
    case Left:
        corner1 = {corner2.x - w, cy - w / 2};
        corner2 = corner1 + Point(w, w);
        return;
    case Right:
        corner1 = {corner1.x, cy - w / 2};
        corner2 = corner1 + Point(w, w);
        return;
    case Bottom:
        corner1 = {cx - hh / 2, corner1.y};
        corner2 = corner1 + Point(hh, hh);
        return;
    }
    // Corners and no handle: the larger side wins, the dragged sides move.
    if (w > hh) {
        if (IsOneOf(h, {TopLeft, TopRight})) corner1.y = corner2.y - w;
        else corner2.y = corner1.y + w;
    } else {
        if (IsOneOf(h, {TopLeft, BottomLeft})) corner1.x = corner2.x - hh;
        else corner2.x = corner1.x + hh;
    }
}

void RectangleResizeObject::SnapToNativeSteps(Point& corner1, Point& corner2) {
    if (!nativeSteps) return;
    int width = 0;
    int height = 0;
    GetNativeSize(width, height);
    if (width <= 0 || height <= 0) return;
    // A native side below 4 has a quarter step of 0: that axis is left as it
    // is instead of dividing by the step.
    const int quarterWidth = width / 4;
    const int quarterHeight = height / 4;
    const bool snapX = quarterWidth > 0;
    const bool snapY = quarterHeight > 0;
    if (!snapX && !snapY) return;
    const long long nx = snapX ? WholeUnits(corner2.x - corner1.x) / quarterWidth : 0;
    const long long ny = snapY ? WholeUnits(corner2.y - corner1.y) / quarterHeight : 0;
    // Corners use the larger count on both axes to keep the native proportions: native 200 by 100
    // with a 130 by 30 box counts 2 and 1, so k is 2 and the result 100 by 50. At least one step
    // remains.
    const long long k = std::max({nx, ny, 1LL});
    // Steps multiplies before dividing, so four steps give the exact native side: native 10 yields
    // 2, 5, 7 and 10.
    const double stepsX = Steps(k, width);
    const double stepsY = Steps(k, height);
    // Edge handles count their own axis alone; dragging Right in a 130 by 30 box of native 200 by
    // 100 gives width 100 and leaves height 30.
    const double edgeX = Steps(std::max(nx, 1LL), width);
    const double edgeY = Steps(std::max(ny, 1LL), height);
    switch (activeHandle) {
    case TopLeft:
        if (snapX) corner1.x = corner2.x - stepsX;
        if (snapY) corner1.y = corner2.y - stepsY;
        break;
    case BottomLeft:
        if (snapX) corner1.x = corner2.x - stepsX;
        if (snapY) corner2.y = corner1.y + stepsY;
        break;
    case TopRight:
        if (snapY) corner1.y = corner2.y - stepsY;
        if (snapX) corner2.x = corner1.x + stepsX;
        break;
    case BottomRight:
        if (snapX) corner2.x = corner1.x + stepsX;
        if (snapY) corner2.y = corner1.y + stepsY;
        break;
    case Top:
        if (snapY) corner1.y = corner2.y - edgeY;
        break;
    case Left:
        if (snapX) corner1.x = corner2.x - edgeX;
        break;
    case Right:
        if (snapX) corner2.x = corner1.x + edgeX;
        break;
    case Bottom:
        if (snapY) corner2.y = corner1.y + edgeY;
        break;
    }
}

void RectangleResizeObject::UpdateActiveHandle(const Point& point) {
    const double x1 = topLeft.x, y1 = topLeft.y, x2 = bottomRight.x, y2 = bottomRight.y;
    std::optional<Flip> flip = CornerFlip(activeHandle, point, x1, y1, x2, y2);
    if (!flip) flip = EdgeFlip(activeHandle, point, x1, y1, x2, y2);
    if (!flip) return;
    // Without a minimum size the dragged side has crossed the other one and
    // the extent is negative; the flipped box must reach from the fixed side
    // to the point, not away from it.
    const double w = std::fabs(x2 - x1);
    const double hh = std::fabs(y2 - y1);
    activeHandle = flip->handle;
    topLeft = flip->topLeft;
    bottomRight = topLeft + (flip->turned ? Point(hh, w) : Point(w, hh));
}

}  // namespace CairoEditor
