/*
 * Builds the object for a tool, works out where it goes when the user has not dragged it out, and
 * shows a preview of it while Shift is held. The points come from the window rectangle under the
 * mouse, or else from a default size at the mouse. A click and the preview use the same two point
 * functions, so the preview shows what a click would place. The preview fields carry over between
 * calls, which lets UpdatePreview move or keep an object instead of building it again.
 */
#include "editor/draw_object_arrow.h"
#include "editor/draw_object_circle.h"
#include "editor/draw_object_hide.h"
#include "editor/draw_object_line.h"
#include "editor/draw_object_pen.h"
#include "editor/draw_object_rectangle.h"
#include "editor/draw_object_star.h"
#include "editor/draw_object_text.h"
#include "editor/option_keys.h"
#include "editor/vector_editor.h"

#include <algorithm>
#include <numbers>

namespace CairoEditor {

// Gives an empty pointer for a tool without an object kind, which callers take as nothing to draw.
// Crop is such a tool here, since SetTool makes its object. A text uses only the end point.
std::shared_ptr<DrawObject> VectorEditor::CreateObject(const std::string& tool, const Point& start,
                                                       const Point& end) {
    if (tool == "line") return std::make_shared<DrawObjectLine>(this, &painter, start, end);
    if (tool == "arrow") return std::make_shared<DrawObjectArrow>(this, &painter, start, end);
    if (tool == "hide") return std::make_shared<DrawObjectHide>(this, &painter, start, end, this);
    if (tool == "text") {
        return std::make_shared<DrawObjectText>(this, &painter, end, &editControls, &viewport, host);
    }
    if (tool == "pen") return std::make_shared<DrawObjectPen>(this, &painter, start, end);
    if (tool == "rectangle") return std::make_shared<DrawObjectRectangle>(this, &painter, start, end);
    if (tool == "circle") return std::make_shared<DrawObjectCircle>(this, &painter, start, end);
    if (tool == "star") return std::make_shared<DrawObjectStar>(this, &painter, start, end);
    return {};
}

namespace {

// The window rectangle under the point, cut to the canvas; false when there
// is none worth fitting an object to.
bool FindWindowUnder(const std::vector<BoundingBox>& rects, const Point& point, double width, double height,
                     BoundingBox& found) {
    const BoundingBox canvasBox(0.0, 0.0, width, height);
    for (const BoundingBox& rect : rects) {
        if (!rect.IsValid()) continue;
        if (!(rect.right > 0.0 && rect.left < width && rect.bottom > 0.0 && rect.top < height)) continue;
        if (!rect.Contains(point) || rect == canvasBox) continue;
        BoundingBox cut;
        // A window that covers the whole canvas is passed over: on 800 by 600, one from (-10, -10)
        // to (900, 700) cuts down to the canvas itself. The first rectangle left over wins, so the
        // order of the list decides between overlapping windows.
        if (!rect.Intersection(canvasBox, cut) || cut == canvasBox) continue;
        found = cut;
        return true;
    }
    return false;
}

}  // namespace

// Fits the current tool's object to the window under the point. When it returns false, start and
// end are untouched, so callers can fill them with default points.
bool VectorEditor::DetectAutoStroke(const Point& point, Point& start, Point& end) {
    if (currentTool == "arrow" || windowRects.empty()) return false;
    const double width = canvas.GetWidth();
    const double height = canvas.GetHeight();
    if (point.x < 0.0 || point.y < 0.0 || point.x > width || point.y > height) return false;
    BoundingBox box;
    if (!FindWindowUnder(windowRects, point, width, height, box)) return false;
    if (box.Width() == 0.0 && box.Height() == 0.0) return false;
    start = box.TopLeft();
    end = box.BottomRight();
    int strokeWidth = 0;
    const bool hasWidth = defaultOptions.Find(OptionKey::Width, strokeWidth);
    const double w = strokeWidth;
    if (currentTool == "line") {
        if (hasWidth) {
            // The line runs below the window, half a stroke down: with the bottom at 400 and width
            // 4 it lies at 402, so the stroke meets the edge without covering it.
            start = Point(box.left, box.bottom + w * 0.5);
            end = Point(box.right, box.bottom + w * 0.5);
        }
    } else if (currentTool == "pen") {
        const double mid = (box.top + box.bottom) * 0.5;
        start = Point(box.left, mid);
        end = Point(box.right, mid);
    } else if (currentTool == "rectangle" || currentTool == "circle") {
        if (hasWidth) {
            // The corners move out by a full stroke width: a box from (100, 100) to (300, 200)
            // with width 4 becomes (96, 96) to (304, 204).
            start -= w;
            end += w;
        }
    } else if (currentTool == "star" && hasWidth) {
        const double r = 4.0 * w;
        const double s = 27.0 * w / std::numbers::pi + r;
        const double m = std::min(box.Width(), box.Height()) + 2.0 * r;
        // With width 4, r is 16 and s about 50.4. A box whose shorter side is 100 gives m = 132
        // and grows by the full 16; one of 10 gives m = 42 and grows by only about 6.7.
        const double grow = m >= s ? r : r * (m / s) * 0.5;
        start -= grow;
        end += grow;
    }
    return true;
}

// An arrow ends at the point, the others start there. With size 50 and the point (200, 100), an
// arrow starts at (150, 50), a line ends at (250, 100) and a rectangle at (250, 150). An unlisted
// tool leaves both points as they were.
void VectorEditor::GetDefaultObjectPoints(const Point& point, Point& start, Point& end) {
    double size = DefaultObjectSize;
    defaultOptions.Find(OptionKey::DefaultObjectSize, size);
    const std::string& tool = currentTool;
    if (tool == "arrow") {
        start = point - size;
        end = point;
    } else if (tool == "line" || tool == "pen") {
        start = point;
        end = point + Point(size, 0.0);
    } else if (tool == "hide" || tool == "svg" || tool == "text" || tool == "rectangle" || tool == "circle" ||
               tool == "star") {
        start = point;
        end = point + size;
    } else if (tool == "crop") {
        start = point;
        end = point;
    }
}

// First brings the highlight up to date, which the crop tool needs as well, then moves, rebuilds
// or drops an existing preview, and only without one starts a new one. It runs before and after
// each mouse event is dispatched, so a call with nothing new must change nothing.
void VectorEditor::UpdatePreview() {
    const bool ready = painter.HasContext() && !currentTool.empty();
    const bool free = !selectionEditor.GetObject() && !creationEditor.GetObject();
    const bool drawable = currentTool != "crop" && currentTool != "text";
    const bool still = mouseState == MouseIdle || mouseState == MousePressed;
    const std::shared_ptr<DrawObject>& selected = selectionEditor.GetObject();
    const bool cropSelected = selected && selected->GetTypeName() == "crop";
    const bool allow = still && ready && free && drawable;

    Point start;
    Point end;
    bool moved = false;
    const bool found = DetectAutoStroke(lastMousePoint, start, end);
    // Moving about inside one window gives the same points, so nothing counts as moved.
    if (found && (start != previewStart || end != previewEnd)) {
        highlight = BoundingBox(start, end);
        previewStart = start;
        previewEnd = end;
        moved = true;
    }

    const std::shared_ptr<DrawObject> preview = previewEditor.GetObject();
    bool rebuildExisting = preview != nullptr;
    if (preview && previewFollowsMouse && found) {
        // The mouse reached a window: the window-sized object replaces the
        // one that followed the mouse.
        previewEditor.SetObject(nullptr, false);
        MarkChanged();
        previewFollowsMouse = false;
        // Skips the update of the old preview and goes on to the creation code at the end.
        rebuildExisting = false;
    }

    if (rebuildExisting) {
        if (!allow) {
            ClearPreview();
            return;
        }
        const bool sameKind = preview->GetTypeName() == currentTool;
        if (previewFollowsMouse) {
            const Point delta = lastMousePoint - previewAnchor;
            // The anchor advances each time, so delta is only the latest step: from (10, 10) to
            // (13, 12) the preview moves by (3, 2).
            previewAnchor = lastMousePoint;
            if (sameKind && !optionsChanged) {
                preview->Move(delta);
                return;
            }
            GetDefaultObjectPoints(previewAnchor, previewStart, previewEnd);
        } else {
            // A fitted preview goes away with its window; the next call may start one that follows
            // the mouse.
            if (!found) {
                ClearPreview();
                return;
            }
            if (!moved && sameKind && !optionsChanged) return;
            previewFollowsMouse = false;
        }
        RebuildPreview(previewStart, previewEnd);
        return;
    }

    // Must come before the test of allow, which is false while anything is selected. The crop tool
    // has no preview object, only the highlight to repaint or clear.
    if (cropSelected) {
        if (!found) ClearPreview();
        else if (moved) MarkChanged();
        return;
    }
    if (!allow) return;
    if (found) {
        previewFollowsMouse = false;
    } else {
        previewFollowsMouse = true;
        previewAnchor = lastMousePoint;
        GetDefaultObjectPoints(previewAnchor, previewStart, previewEnd);
    }
    RebuildPreview(previewStart, previewEnd);
}

// Without Shift or an object kind it returns before touching the current preview. optionsChanged
// is cleared only after a successful build, so a pending option change is not lost.
bool VectorEditor::RebuildPreview(const Point& start, const Point& end) {
    if (!shiftDown) return false;
    const std::shared_ptr<DrawObject> object = CreateObject(currentTool, start, end);
    if (!object) return false;
    previewEditor.SetObject(object, false);
    object->SetState(DrawObject::Normal);
    object->SetPreview(true);
    optionsChanged = false;
    MarkChanged();
    return true;
}

void VectorEditor::ClearPreview() {
    // Reset before the early return, because the crop tool can have a highlight with no preview
    // object.
    highlight = BoundingBox();
    if (!previewEditor.GetObject()) return;
    previewEditor.SetObject(nullptr, false);
    MarkChanged();
}

}  // namespace CairoEditor
