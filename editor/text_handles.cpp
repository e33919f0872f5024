/*
 * Lets the mouse move a text box, scale its font by dragging a corner, and open it for editing. A
 * press picks a corner or the text body and opens a points change; moves apply the drag, and the
 * release closes the change. During a resize, dragBox follows the pointer while the text receives
 * a box fitted to its measured size. The text's own bounds, font size and editing state are read
 * and changed directly.
 */
#include "editor/text_handles.h"

#include "editor/callback_interface.h"
#include "editor/draw_object_text.h"
#include "editor/painter_interface.h"

#include <algorithm>
#include <cmath>

namespace CairoEditor {

namespace {

constexpr double Padding = DrawObjectText::Padding;

// The inner size (the text block) of a box, in whole units.
Point InnerSize(const BoundingBox& box) {
    return {std::trunc(box.Width()) - 2.0 * Padding, std::trunc(box.Height()) - 2.0 * Padding};
}

double ScaledSize(double startSize, double from, double to) {
    // A start size of 20 scaled from 100 to 150 gives 30. A zero start length can't be divided by,
    // and a zero result would lose the text, so both keep the start size.
    if (from == 0.0) return startSize;
    const double size = startSize * to / from;
    return size == 0.0 ? startSize : size;
}

int CursorOfHandle(int handle) {
    if (handle == TextHandles::TopLeft || handle == TextHandles::BottomRight) {
        return CursorKind::SizeNorthWestSouthEast;
    }
    return CursorKind::SizeNorthEastSouthWest;
}

}  // namespace

TextHandles::TextHandles(DrawObjectText& owner, PainterInterface* painter) : text(&owner) { CreateMarkers(painter); }

void TextHandles::CreateMarkers(PainterInterface* painter) {
    for (auto& marker : markers) marker = std::make_shared<EditorMarker>(EditorMarker::RoundHandle, painter);
    // Layout dereferences every marker, so all of them must exist first.
    Layout();
}

void TextHandles::Layout() {
    const BoundingBox& box = text->bounds;
    // The order must match the handle constants, because FindMarker returns the array index plus
    // one.
    const Point centres[kMarkerCount] = {box.TopLeft(), {box.left, box.bottom}, {box.right, box.top},
                                         box.BottomRight()};
    // Rebuilt from the box each time, so that areas of earlier marker positions don't pile up.
    text->dirtyBounds = box;
    for (int index = 0; index < kMarkerCount; ++index) {
        markers[index]->SetCenter(centres[index]);
        text->dirtyBounds.Unite(markers[index]->GetBox());
    }
}

void TextHandles::Draw() {
    for (const auto& marker : markers) marker->Draw();
}

int TextHandles::FindMarker(const Point& point) const {
    for (int index = 0; index < kMarkerCount; ++index) {
        if (markers[index]->HitTest(point)) return index + 1;
    }
    return NoHandle;
}

bool TextHandles::OnMouseEvent(const MouseEvent& event) {
    const Point& point = event.GetPosition();
    switch (event.GetType()) {
    case MouseEventType::Press:
        return OnPress(point);
    case MouseEventType::Move:
    case MouseEventType::Release:
        OnDrag(event);
        break;
    case MouseEventType::DoubleClick:
        if (!text->IsEditing() && text->HitTest(point)) {
            text->BeginEditing();
            text->fresh = false;
        }
        break;
    default:
        return false;
    }
    return text->GetState() != DrawObject::Normal;
}

bool TextHandles::OnPress(const Point& point) {
    if (text->IsEditing()) {
        // A press during editing only ends the editing; it starts no drag.
        text->CommitIfEditing();
        text->changed = true;
        return true;
    }
    resizing = false;
    moving = false;
    activeHandle = FindMarker(point);
    // Handles are tried before the text body, so where the two overlap the press resizes instead
    // of moving.
    if (activeHandle != NoHandle) {
        resizing = true;
        // The box and font size at the press stay the reference for the whole drag, so repeated
        // moves don't compound scaling or rounding.
        startBox = text->bounds;
        dragBox = startBox;
        startFontSize = text->fontSize;
    } else if (text->HitTest(point)) {
        lastPoint = point;
        moving = true;
    } else {
        return false;
    }
    text->ReportBeginPointsChange();
    return true;
}

void TextHandles::OnDrag(const MouseEvent& event) {
    const Point& point = event.GetPosition();
    const bool release = event.GetType() == MouseEventType::Release;
    if (text->GetState() == DrawObject::Creating) {
        text->changed = true;
        if (release) return;
    }
    if (!text->IsEditing() && moving) {
        // Each event moves the text by the step since the last one, so lastPoint has to advance
        // with it.
        text->Move(point - lastPoint);
        lastPoint = point;
        if (release) {
            moving = false;
            text->ReportEndPointsChange(DrawObject::MouseDrag);
        }
        text->changed = true;
    }
    if (!text->IsEditing() && resizing) {
        // The corner goes first, because the font scale is derived from the resulting dragBox.
        DragCorner(point);
        ScaleFont();
        if (release) {
            resizing = false;
            text->ReportEndPointsChange(DrawObject::MouseDrag);
            activeHandle = NoHandle;
        }
        text->changed = true;
    }
    // Clearing fresh keeps later releases from opening the editor again.
    if (release && text->fresh) {
        text->BeginEditing();
        text->fresh = false;
    }
}

void TextHandles::DragCorner(const Point& point) {
    Point topLeft = dragBox.TopLeft();
    Point bottomRight = dragBox.BottomRight();
    // A corner carried onto or past the opposite one would turn the box
    // inside out; the box then stays as it was.
    switch (activeHandle) {
    case TopLeft:
        if (point.x >= bottomRight.x || point.y >= bottomRight.y) return;
        topLeft = point;
        break;
    case BottomLeft:
        if (point.x >= bottomRight.x || point.y <= topLeft.y) return;
        topLeft.x = point.x;
        bottomRight.y = point.y;
        break;
    case TopRight:
        if (point.x <= topLeft.x || point.y >= bottomRight.y) return;
        bottomRight.x = point.x;
        topLeft.y = point.y;
        break;
    case BottomRight:
        if (point.x <= topLeft.x || point.y <= topLeft.y) return;
        bottomRight = point;
        break;
    default:
        return;
    }
    // Only the working box changes here; the text gets its box from FitBoxToText.
    dragBox = BoundingBox(topLeft, bottomRight);
}

void TextHandles::ScaleFont() {
    const Point from = InnerSize(startBox);
    const Point to = InnerSize(dragBox);
    if (to.x != from.x || to.y != from.y) {
        const double byWidth = ScaledSize(startFontSize, from.x, to.x);
        const double byHeight = ScaledSize(startFontSize, from.y, to.y);
        // The smaller scale keeps the text within both dimensions. At size 20, an inner box going
        // from 100 x 40 to 150 x 50 offers 30 and 25, and 25 is used.
        text->SetFontSize(std::min(byWidth, byHeight));
    }
    FitBoxToText();
}

// The text at its new size keeps the corner opposite the dragged handle.
void TextHandles::FitBoxToText() {
    double width = 0.0;
    double height = 0.0;
    // Must follow the font change, since the box is built from the new measurements.
    text->MeasureText(width, height);
    const Point size(width, height);
    const Point innerTopLeft = startBox.TopLeft() + Padding;
    const Point innerBottomRight = startBox.BottomRight() - Padding;
    Point topLeft = innerTopLeft;
    // With an inner start box from (10, 10) to (110, 50) and text of 80 x 32, dragging the top
    // left handle puts the text at (30, 18), leaving the bottom right corner fixed. The default
    // serves the bottom right handle, which keeps the top left.
    switch (activeHandle) {
    case TopLeft: topLeft = innerBottomRight - size; break;
    case BottomLeft: topLeft = Point(innerBottomRight.x - width, innerTopLeft.y); break;
    case TopRight: topLeft = Point(innerTopLeft.x, innerBottomRight.y - height); break;
    default: break;
    }
    text->SetBox(BoundingBox(topLeft - Padding, topLeft + size + Padding));
}

bool TextHandles::UpdateCursor(const Point& point) {
    int cursor = CursorKind::Arrow;
    if (text->fresh) {
        cursor = CursorKind::TextBeam;
    } else if (text->IsEditing()) {
        // While editing, the handles are left out of the choice: outside the text the arrow shows.
        cursor = text->HitTest(point) ? CursorKind::TextBeam : CursorKind::Arrow;
    } else if (activeHandle != NoHandle) {
        // The active handle comes before the marker search, so the cursor holds even when the
        // pointer leaves the corner during a drag.
        cursor = CursorOfHandle(activeHandle);
    } else if (const int marker = FindMarker(point); marker != NoHandle) {
        cursor = CursorOfHandle(marker);
    } else if (moving) {
        cursor = CursorKind::Moving;
    } else if (text->HitTest(point)) {
        cursor = CursorKind::MoveOver;
    } else {
        // Nothing here claims the point, and the painter's cursor is left as it was.
        return false;
    }
    if (text->painter) text->painter->SetCursor(cursor);
    return true;
}

}  // namespace CairoEditor
