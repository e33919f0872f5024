#pragma once

#include "editor/point.h"

namespace CairoEditor {

// One cubic Bezier segment from P0 to P3 with the control points P1 and P2.
class CubicBezier {
public:
    CubicBezier(const Point& p0, const Point& p1, const Point& p2, const Point& p3) : p0_(p0), p1_(p1), p2_(p2), p3_(p3) {}
    virtual ~CubicBezier() = default;

    double X(double t) const { return Evaluate(p0_.x, p1_.x, p2_.x, p3_.x, t); }
    double Y(double t) const { return Evaluate(p0_.y, p1_.y, p2_.y, p3_.y, t); }
    Point PointAt(double t) const { return {X(t), Y(t)}; }

    static double Evaluate(double a, double b, double c, double d, double t);

private:
    Point p0_;
    Point p1_;
    Point p2_;
    Point p3_;
};

}  // namespace CairoEditor
