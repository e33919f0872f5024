/*
 * Keeps a rectangle as four edges plus a flag that tells an unset box from a point at the origin.
 * Growing an unset box starts it from the first input, while inflating or moving one does nothing.
 */
#include "editor/bounding_box.h"

#include <algorithm>

namespace CairoEditor {

void BoundingBox::Assign(const Point& a, const Point& b) {
    left = std::min(a.x, b.x);
    top = std::min(a.y, b.y);
    right = std::max(a.x, b.x);
    bottom = std::max(a.y, b.y);
    valid = true;
}

bool BoundingBox::operator==(const BoundingBox& other) const {
    return valid == other.valid && left == other.left && top == other.top && right == other.right &&
           bottom == other.bottom;
}

// A single point is empty, but a horizontal or vertical line is not, since both sides must be
// zero.
bool BoundingBox::IsEmpty() const { return !valid || (left == right && top == bottom); }

void BoundingBox::Extend(const Point& p) {
    if (!valid) {
        Assign(p, p);
        return;
    }
    // The else relies on left <= right: a point beyond one edge cannot then be beyond the other.
    if (p.x < left) left = p.x;
    else if (p.x > right) right = p.x;
    if (p.y < top) top = p.y;
    else if (p.y > bottom) bottom = p.y;
}

void BoundingBox::Unite(const BoundingBox& other) {
    // The zero edges of an unset box would otherwise pull this one towards the origin.
    if (!other.valid) return;
    if (!valid) {
        *this = other;
        return;
    }
    Extend(other.TopLeft());
    Extend(other.BottomRight());
}

void BoundingBox::Inflate(double distance) {
    if (!valid) return;
    left -= distance;
    top -= distance;
    right += distance;
    bottom += distance;
}

void BoundingBox::Offset(const Point& p) {
    if (!valid) return;
    left += p.x;
    right += p.x;
    top += p.y;
    bottom += p.y;
}

bool BoundingBox::Contains(const Point& p) const {
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

bool BoundingBox::Intersects(const BoundingBox& other) const {
    // With strict comparisons, x ranges 0 to 5 and 5 to 9 only touch and do not intersect.
    return other.right > left && right > other.left && other.bottom > top && bottom > other.top;
}

bool BoundingBox::Intersection(const BoundingBox& other, BoundingBox& out) const {
    if (!Intersects(other)) return false;
    // Both corners are computed before Assign writes, so out may be one of the two input boxes.
    out.Assign({std::max(left, other.left), std::max(top, other.top)},
               {std::min(right, other.right), std::min(bottom, other.bottom)});
    return true;
}

}  // namespace CairoEditor
