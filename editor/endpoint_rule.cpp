/*
 * Computes where a dragged end lands from the fixed end, the pointer, a shortest distance and the
 * snap flag. Without snap the pointer's own direction is kept. With snap the angle selects one of
 * eight sectors, and that sector's unit vector is scaled to the distance.
 */
#include "editor/endpoint_rule.h"

#include "editor/geometry.h"

#include <algorithm>
#include <cmath>

namespace CairoEditor {

namespace {

// Odd multiples of pi/8 are the sector borders, so each 45-degree sector is centred on its
// direction.
constexpr double kEighth = 0.39269908169872414;
constexpr double kThreeEighths = 1.1780972450961724;
constexpr double kFiveEighths = 1.9634954084936207;
constexpr double kSevenEighths = 2.748893571891069;

Point Normalized(Point v) {
    Normalize(v);
    return v;
}

Point RawSnapDirection(double angle) {
    if (angle > kEighth && angle <= kThreeEighths) return {1, 1};
    if (angle > kThreeEighths && angle <= kFiveEighths) return {0, 1};
    if (angle > kFiveEighths && angle <= kSevenEighths) return {-1, 1};
    if (angle > kSevenEighths || angle < -kSevenEighths) return {-1, 0};
    if (angle >= -kSevenEighths && angle < -kFiveEighths) return {-1, -1};
    if (angle >= -kFiveEighths && angle < -kThreeEighths) return {0, -1};
    if (angle >= -kThreeEighths && angle < -kEighth) return {1, -1};
    return {1, 0};
}

}  // namespace

Point SnapDirection(double angle) { return Normalized(RawSnapDirection(angle)); }

Point PlaceEndpoint(const Point& fixed, const Point& pointer, double minimumLength, bool snap) {
    const Point offset = pointer - fixed;
    const double distance = Length(offset);
    Point result = pointer;
    // With fixed at (0, 0), pointer (3, 4) and minimum 10, the distance 5 gives factor 2 and the
    // end (6, 8). The zero test avoids dividing by 0.
    if (distance < minimumLength) result = distance == 0.0 ? fixed : fixed + offset * (minimumLength / distance);
    if (!snap) return result;
    const double length = std::max(distance, minimumLength);
    return fixed + SnapDirection(VectorAngle(fixed, pointer)) * length;
}

}  // namespace CairoEditor
