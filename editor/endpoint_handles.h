#pragma once

#include "editor/bounding_box.h"
#include "editor/moveable_object.h"
#include "editor/point.h"

#include <memory>

namespace CairoEditor {

class EditorMarker;
class KeyboardEvent;
class PainterInterface;

// The two round handles at the ends of a straight object (the line and the
// arrow) and the Shift snap of their drag, so both objects move their ends
// by one rule.
class EndpointHandles {
public:
    static constexpr int StartHandle = MoveableObject::FirstMarker;
    static constexpr int EndHandle = MoveableObject::FirstMarker + 1;

    // How a dragged end is placed against the other one.
    struct EndRule {
        // The shortest distance the ends keep.
        double minimumLength = 0.0;
        // An end exactly level with or above the other is put one unit off
        // the axis (the arrow's heads have no direction along an axis).
        bool offAxes = false;
    };

    explicit EndpointHandles(PainterInterface* painter);
    // A copy gets handles of its own, so moving them never moves the
    // original's; the snap state is copied.
    EndpointHandles(const EndpointHandles& other, PainterInterface* painter);
    ~EndpointHandles();
    EndpointHandles(const EndpointHandles&) = delete;
    EndpointHandles& operator=(const EndpointHandles&) = delete;

    // Anew, for the painter's current density.
    void Recreate(PainterInterface* painter);
    void Layout(const Point& start, const Point& end);
    void UniteBoxes(BoundingBox& box) const;
    void Draw();

    // StartHandle or EndHandle under the point, else DragNone.
    int HandleAt(const Point& point) const;
    static bool IsEndHandle(int dragMode) { return dragMode == StartHandle || dragMode == EndHandle; }

    // Moves the end that dragMode names towards the pointer, the other end
    // staying; Shift snaps the direction. Other modes move nothing.
    void DragEnd(int dragMode, const Point& pointer, const EndRule& rule, Point& start, Point& end) const;
    // Where an end dragged to the pointer goes while the other stays at fixed.
    Point PlaceEnd(const Point& fixed, const Point& pointer, const EndRule& rule) const;

    // A Shift press snaps only while a handle is dragged; a release always
    // ends the snap. Answers false for any other key.
    bool OnShiftKey(const KeyboardEvent& event, bool handleDragged);
    void SetSnap(bool held) { snap_ = held; }
    bool IsSnapping() const { return snap_; }

    const std::shared_ptr<EditorMarker>& GetStartMarker() const { return start_; }
    const std::shared_ptr<EditorMarker>& GetEndMarker() const { return end_; }

private:
    std::shared_ptr<EditorMarker> start_;
    std::shared_ptr<EditorMarker> end_;
    bool snap_ = false;
};

}  // namespace CairoEditor
