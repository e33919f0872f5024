/*
 * Computes lengths from the dot product; SquaredLength avoids the square root.
 */
#include "editor/point.h"

#include <cmath>

namespace CairoEditor {

double Dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y; }

double SquaredLength(const Point& v) { return Dot(v, v); }

double Length(const Point& v) { return std::sqrt(SquaredLength(v)); }

double Normalize(Point& v) {
    const double length = Length(v);
    // Only an exact zero is caught, which would otherwise divide 0 by 0.
    if (length == 0.0) return 0.0;
    v.x /= length;
    v.y /= length;
    return length;
}

}  // namespace CairoEditor
