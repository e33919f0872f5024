#pragma once

#include "editor/bounding_box.h"
#include "editor/editor_marker.h"
#include "editor/mouse_event.h"
#include "editor/point.h"

#include <array>
#include <memory>

namespace CairoEditor {

class DrawObjectText;
class PainterInterface;

// The selection handles of one text object: a round handle on each corner of
// its box that scales the font, and the body drag that moves the text.
// Exists while its text is selected.
class TextHandles {
public:
    // Handle numbers; the markers are held in this order.
    enum Handle : int {
        NoHandle = 0,
        TopLeft = 1,
        BottomLeft = 2,
        TopRight = 3,
        BottomRight = 4,
    };
    static constexpr int kMarkerCount = 4;

    TextHandles(DrawObjectText& text, PainterInterface* painter);
    TextHandles(const TextHandles&) = delete;
    TextHandles& operator=(const TextHandles&) = delete;

    // New markers for the painter's density, laid out at once.
    void CreateMarkers(PainterInterface* painter);
    // Centres the markers on the box corners; the text's dirty bounds become
    // its bounds with the markers.
    void Layout();
    void Draw();
    // True when the event was taken.
    bool OnMouseEvent(const MouseEvent& event);
    // True when a cursor was chosen for the point.
    bool UpdateCursor(const Point& point);

    int GetActiveHandle() const { return activeHandle; }
    bool IsMoving() const { return moving; }
    bool IsResizing() const { return resizing; }
    const BoundingBox& GetDragBox() const { return dragBox; }
    const std::shared_ptr<EditorMarker>& GetMarker(int index) const { return markers[index]; }

private:
    bool OnPress(const Point& point);
    void OnDrag(const MouseEvent& event);
    int FindMarker(const Point& point) const;
    void DragCorner(const Point& point);
    void ScaleFont();
    void FitBoxToText();

    DrawObjectText* text;
    std::array<std::shared_ptr<EditorMarker>, kMarkerCount> markers;
    Point lastPoint;
    bool resizing = false;
    bool moving = false;
    int activeHandle = NoHandle;
    BoundingBox dragBox;
    double startFontSize = 0.0;
    BoundingBox startBox;
};

}  // namespace CairoEditor
