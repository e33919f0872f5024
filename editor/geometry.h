#pragma once

#include "editor/bounding_box.h"
#include "editor/point.h"

namespace CairoEditor {

double Distance(const Point& a, const Point& b);
// Distance from p to the segment a-b; a segment of zero length measures to a.
double PointSegmentDistance(const Point& p, const Point& a, const Point& b);
double Cross(const Point& o, const Point& a, const Point& b);
double SignedLineDistance(const Point& p, const Point& a, const Point& b);
// Angle of to - from against the x axis, in (-pi, pi]; pi/2 for a zero vector.
double VectorAngle(const Point& from, const Point& to);
// Angle between u and v in [0, pi]; the cosine is clamped so that rounding
// never yields NaN.
double AngleBetween(const Point& u, const Point& v);
void RotateAround(const Point& centre, double angle, Point& p);
// Intersection of the infinite lines p1-p2 and p3-p4; NaN in both coordinates
// for parallel lines.
void LineIntersection(Point& out, const Point& p1, const Point& p2, const Point& p3, const Point& p4);
bool PointInTriangle(const Point& p, const Point& a, const Point& b, const Point& c);
bool PointInQuad(const Point& p, const Point& a, const Point& b, const Point& c, const Point& d);

}  // namespace CairoEditor
