/*
 * Plane geometry on points, with no state kept between calls. The cross product is the base for
 * the signed line distance and the triangle test, and the quad test is built from two triangle
 * tests. Angles are in radians.
 */
#include "editor/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace CairoEditor {

double Distance(const Point& a, const Point& b) { return Length(b - a); }

double PointSegmentDistance(const Point& p, const Point& a, const Point& b) {
    const Point direction = b - a;
    const double squared = SquaredLength(direction);
    // A zero-length segment is its start point; dividing would give NaN.
    if (squared == 0.0) return Distance(p, a);
    // Clamping keeps the nearest point on the segment: for a (0, 0), b (10, 0) and p (13, 4), t
    // drops from 1.3 to 1 and the distance is 5, measured from b.
    const double t = std::clamp(Dot(p - a, direction) / squared, 0.0, 1.0);
    return Length(a + direction * t - p);
}

// Twice the signed area of the triangle o, a, b; swapping a and b flips the sign.
double Cross(const Point& o, const Point& a, const Point& b) {
    const Point u = a - o;
    const Point v = b - o;
    return u.x * v.y - u.y * v.x;
}

// The sign tells the side of the line. The points a and b must differ, as their distance is the
// divisor.
double SignedLineDistance(const Point& p, const Point& a, const Point& b) {
    return Cross(a, b, p) / Length(b - a);
}

double VectorAngle(const Point& from, const Point& to) {
    Point v = to - from;
    Normalize(v);
    const double angle = std::acos(v.x);
    // The arc cosine covers only 0 to pi, so the sign of y selects the half: (0, -5) gives -pi/2.
    return v.y < 0.0 ? -angle : angle;
}

double AngleBetween(const Point& u, const Point& v) {
    Point a = u;
    Point b = v;
    Normalize(a);
    Normalize(b);
    return std::acos(std::clamp(Dot(a, b), -1.0, 1.0));
}

void RotateAround(const Point& centre, double angle, Point& p) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Both offsets are taken before p is written, since the new y still needs the old x.
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    p.x = dx * c - dy * s + centre.x;
    p.y = dy * c + dx * s + centre.y;
}

void LineIntersection(Point& out, const Point& p1, const Point& p2, const Point& p3, const Point& p4) {
    // Lines (0, 0)-(4, 4) and (0, 4)-(4, 0) give d = -32 and cross at (2, 2).
    const double d = (p1.x - p2.x) * (p3.y - p4.y) - (p1.y - p2.y) * (p3.x - p4.x);
    if (d == 0.0) {
        out.x = out.y = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    const double a = p1.x * p2.y - p1.y * p2.x;
    const double b = p3.x * p4.y - p3.y * p4.x;
    out.x = (a * (p3.x - p4.x) - (p1.x - p2.x) * b) / d;
    out.y = (a * (p3.y - p4.y) - (p1.y - p2.y) * b) / d;
}

bool PointInTriangle(const Point& p, const Point& a, const Point& b, const Point& c) {
    const bool s1 = Cross(c, p, b) < 0.0;
    const bool s2 = Cross(b, p, a) < 0.0;
    const bool s3 = Cross(a, p, c) < 0.0;
    // Equal signs mean p is on the same side of all three edges, whichever way the corners run.
    return s1 == s2 && s2 == s3;
}

bool PointInQuad(const Point& p, const Point& a, const Point& b, const Point& c, const Point& d) {
    // Splits along the diagonal a-c, so the corners must be given in order around the outline.
    return PointInTriangle(p, a, b, c) || PointInTriangle(p, a, c, d);
}

}  // namespace CairoEditor
