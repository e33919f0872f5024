#pragma once

#include "editor/bounding_box.h"
#include "editor/color.h"
#include "editor/path_element.h"
#include "editor/point.h"

#include <memory>
#include <vector>

namespace CairoEditor {

class PainterInterface;
class SimpleHitObject;

// A flat shape of absolute moves, lines, cubic curves and closes that is
// transformed as a whole and replayed into the painter's current path.
// Elements that are not one of these four, or whose number count doesn't
// match their type, are skipped by every operation.
class SimplePathObject {
public:
    SimplePathObject() = default;
    SimplePathObject(const SimplePathObject&) = default;
    SimplePathObject& operator=(const SimplePathObject&) = default;
    virtual ~SimplePathObject() = default;

    void AddMove(const Point& point, unsigned char flag = 0);
    void AddLine(const Point& point, unsigned char flag = 0);
    void AddCurve(const Point& control1, const Point& control2, const Point& end, unsigned char flag = 0);
    void AddClose(unsigned char flag = 0);
    // Raw records, for elements that came from elsewhere.
    void AddElement(const PathElement& element) { elements_.push_back(element); }

    // Leaves the shape, moved by the offset, as the painter's current path.
    void Replay(const Point& offset, PainterInterface& painter) const;

    void Translate(const Point& offset);
    void Scale(double sx, double sy);
    void Rotate(double angle, const Point& centre = {});
    // Moves the flagged elements by -dx along x: the part of a shape that
    // stretches when it is drawn longer than it was made.
    void ShiftFlagged(double dx);
    void MirrorY();

    // The width of the fill extents, measured once and cached; 0 without a
    // painter context, and then measured again at the next call.
    double GetLength(PainterInterface& painter);
    void SetLength(double value) { length_ = value; }
    double GetCachedLength() const { return length_; }

    // Extents of the shape at the origin; empty without a painter context.
    // The painter's current path is left empty.
    BoundingBox GetFillBounds(PainterInterface& painter) const;
    BoundingBox GetStrokeBounds(PainterInterface& painter) const;
    // Move the shape so that its tip, the right end of its stroke extents,
    // lies at the origin: centred vertically, or with its top on the axis.
    void AlignTipCentre(PainterInterface& painter);
    void AlignTip(PainterInterface& painter);

    // Fill (or stroke with round caps) at the offset; the returned hit
    // object remembers what was drawn.
    std::shared_ptr<SimpleHitObject> FillWithHit(const Point& offset, const Color& color, PainterInterface& painter) const;
    std::shared_ptr<SimpleHitObject> StrokeWithHit(const Point& offset, const Color& color, int lineWidth,
                                                   PainterInterface& painter) const;

    const std::vector<PathElement>& GetElements() const { return elements_; }
    bool IsEmpty() const { return elements_.empty(); }

private:
    template <typename Function>
    void ForEachPoint(Function function);
    template <typename Function>
    void ForEachUsable(Function function) const;
    BoundingBox MeasureAtOrigin(PainterInterface& painter, bool stroke) const;

    std::vector<PathElement> elements_;
    double length_ = 0.0;
};

}  // namespace CairoEditor
