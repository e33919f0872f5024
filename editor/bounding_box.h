#pragma once

#include "editor/point.h"

namespace CairoEditor {

// An axis-aligned rectangle in canvas units; a default box holds nothing yet.
class BoundingBox {
public:
    BoundingBox() = default;
    BoundingBox(const Point& a, const Point& b) { Assign(a, b); }
    BoundingBox(double left, double top, double right, double bottom)
        : BoundingBox(Point(left, top), Point(right, bottom)) {}

    // Normalises the two corners, given in any order; the box becomes valid.
    void Assign(const Point& a, const Point& b);

    bool operator==(const BoundingBox& other) const;
    bool operator!=(const BoundingBox& other) const { return !(*this == other); }

    bool IsValid() const { return valid; }
    bool IsEmpty() const;
    Point TopLeft() const { return {left, top}; }
    Point BottomRight() const { return {right, bottom}; }
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    Point Size() const { return {Width(), Height()}; }

    void Extend(const Point& p);
    void Unite(const BoundingBox& other);
    void Inflate(double distance);
    void Offset(const Point& p);
    bool Contains(const Point& p) const;
    bool Intersects(const BoundingBox& other) const;
    // Writes the overlap to out and answers true when the boxes overlap
    // strictly; otherwise out is left unchanged.
    bool Intersection(const BoundingBox& other, BoundingBox& out) const;

    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    bool valid = false;
};

}  // namespace CairoEditor
