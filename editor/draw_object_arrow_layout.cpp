// Building the head for the type and width, fitting it to the arrow's
// length and direction, and the arrow's extent.
#include "editor/cubic_bezier.h"
#include "editor/draw_object_arrow.h"
#include "editor/editor_marker.h"
#include "editor/geometry.h"
#include "editor/painter_interface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace CairoEditor {

namespace {

constexpr double kPi = std::numbers::pi;
// Heads are drawn at these sizes; the templates are scaled from them.
constexpr double kType1TemplateSize = 5.0;
constexpr double kType2TemplateSize = 15.0;
// The length of a whole type 2 arrow at the template size, and the offset
// that centres the head on the axis.
constexpr double kType2NominalLength = 112.0;
constexpr double kType2CentreOffset = 14.5;
constexpr double kDotRadiusShare = 0.3333333333333333;
constexpr double kPeakShare = 0.75;
// Dots are spaced between three radii and 3.375 radii apart.
constexpr double kDotSpacing = 3.0;
constexpr double kDotSpacingLimit = 3.0 * 4.5 * 0.25;
// The dot search halves its steps; this bounds it whatever the geometry.
constexpr int kDotSearchLimit = 200000;
constexpr int kShaftSteps = 700;
constexpr double kShaftStep = 0.001;

bool HasContext(PainterInterface* painter) { return painter != nullptr && painter->GetContext() != nullptr; }

double ShaftShortening(int width) {
    if (width < 4 || width == 6) return 11.0;
    if (width < 6 || width == 10) return 22.0;
    return 33.0;
}

Point Normalized(Point v) {
    Normalize(v);
    return v;
}

}  // namespace

void DrawObjectArrow::BuildHead() {
    headTemplate = SimplePathObject();
    headMeasured = HasContext(painter);
    switch (type) {
    case 0: BuildHeadType0(); break;
    case 1: BuildHeadType1(); break;
    case 2: BuildHeadType2(); break;
    default: break;
    }
    Layout();
}

void DrawObjectArrow::BuildHeadType0() {
    headTemplate = HeadTemplateType0().BuildPath();
    const double scale = HeadSizeType0(width) / 2.0;
    headTemplate.Scale(scale, scale);
}

// The tip goes to the origin on the x axis: the right end of the outline,
// half way down.
void DrawObjectArrow::BuildHeadType1() {
    headTemplate = HeadTemplateType1().BuildPath();
    if (!headMeasured) return;
    const BoundingBox extents = headTemplate.GetStrokeBounds(*painter);
    headTemplate.Translate(Point() - extents.TopLeft());
    headTemplate.Translate({-extents.Width(), -extents.Height() / 2.0});
    double length = headTemplate.GetLength(*painter);
    const double size = HeadSizeType1(width);
    if (size != kType1TemplateSize) {
        const double factor = size / kType1TemplateSize;
        headTemplate.Scale(factor, factor);
        length *= factor;
    }
    headTemplate.SetLength(length);
}

void DrawObjectArrow::BuildHeadType2() {
    headTemplate = HeadTemplateType2().BuildPath();
    if (headMeasured) {
        const BoundingBox extents = headTemplate.GetStrokeBounds(*painter);
        headTemplate.Translate(Point() - extents.TopLeft());
        headTemplate.Translate({-extents.Width(), -extents.top});
        headTemplate.Translate({kType2CentreOffset, 0.0});
    }
    double length = kType2NominalLength;
    const double size = HeadSizeType2(width);
    if (size != kType2TemplateSize) {
        const double factor = size / kType2TemplateSize;
        headTemplate.Scale(factor, factor);
        length = kType2NominalLength * factor;
    }
    headTemplate.SetLength(length);
}

void DrawObjectArrow::Layout() {
    dots.clear();
    const Point d = end - start;
    const double length = Length(d);
    const double larger = std::max(std::abs(d.x), std::abs(d.y));
    // Along an axis the arrow can't bend; a diagonal one bends most.
    const double slope = larger > 0.0 ? std::min(std::abs(d.x), std::abs(d.y)) / larger : 0.0;
    const double bulge = length * bend * slope;
    const double nominalLength = type == 0 ? 0.0 : headTemplate.GetCachedLength();
    double angle = VectorAngle(start, end);
    outline = headTemplate;
    if (type == 2) LayoutTrail(d, length, bulge, nominalLength);
    if (type == 0) angle = LayoutShaft(d, length);
    if ((type == 1 || type == 2) && nominalLength > 0.0) {
        if (length > nominalLength) {
            outline.ShiftFlagged(length - nominalLength);
        } else {
            const double factor = length / nominalLength;
            outline.Scale(factor, factor);
        }
    }
    outline.Rotate(angle);
    MeasureShapes();
}

void DrawObjectArrow::LayoutTrail(const Point& d, double length, double bulge, double nominalLength) {
    dotRadius = HeadSizeType2(width) * kDotRadiusShare;
    if (nominalLength > length) dotRadius *= length / nominalLength;
    Point unit = d;
    Normalize(unit);
    const bool sameSigns = (unit.x >= 0) == (unit.y >= 0);
    const Point normal = sameSigns ? Point(-unit.y, unit.x) : Point(unit.y, -unit.x);
    const bool mirrored = !sameSigns != (bend < 0);
    curvePeak = start + d * 0.5 + normal * (kPeakShare * bulge);
    PlaceTrailDots(normal, d, bulge);
    // A trail of one dot has no direction of its own; the head then follows
    // the arrow.
    const Point& first = dots.front();
    const Point& last = dots.back();
    const double turn = last == first ? 0.0 : AngleBetween(last - first, end - last);
    if (mirrored) {
        outline.MirrorY();
        outline.Rotate(turn - kPi / 2);
    } else {
        outline.Rotate(kPi / 2 - turn);
    }
}

// Walks along the trail curve from the tail, each next dot found by
// widening or narrowing the parameter step until it lies at the spacing
// from the dot before.
void DrawObjectArrow::PlaceTrailDots(const Point& normal, const Point& d, double bulge) {
    const CubicBezier curve(start, start + d * 0.33333 + normal * bulge, start + d * 0.66666 + normal * bulge, end);
    dots.push_back(start);
    const double low = kDotSpacing * dotRadius;
    const double high = kDotSpacingLimit * dotRadius;
    double base = 0.0;
    double step = 0.001;
    double lower = 0.001;
    for (int i = 0; i < kDotSearchLimit && base + step < 1.0; ++i) {
        const double t = base + step;
        const Point point = curve.PointAt(t);
        const double distance = Distance(point, dots.back());
        if (distance > low && distance < high) {
            if (Distance(point, end) < low) break;
            dots.push_back(point);
            base = t;
        } else if (distance > low) {
            if (step - lower < 1e-6) lower /= 2;
            step = (step + lower) / 2;
        } else {
            lower = step;
            step *= 2;
        }
    }
}

// The type 0 shaft: a quadratic bend through its peak, shortened at the tip
// so that its round end stays under the head. Answers the head's angle,
// which follows the end of the shaft.
double DrawObjectArrow::LayoutShaft(const Point& d, double length) {
    const Point side = Normalized(Point(-d.y, d.x));
    const Point peak = d * 0.5 + side * (length * shaftBend);
    const Point control = peak * 2.0 - d * 0.5;
    const Point control1 = control * (2.0 / 3.0);
    const Point control2 = d * (1.0 / 3.0) + control * (2.0 / 3.0);
    const CubicBezier curve(Point(), control1, control2, d);
    const double limit = ShaftShortening(width);
    Point shaftEnd = d;
    Point previous = d;
    double walked = 0.0;
    for (int k = 1; k <= kShaftSteps; ++k) {
        const Point point = curve.PointAt(1.0 - k * kShaftStep);
        walked += Distance(point, previous);
        if (walked >= limit) break;
        shaftEnd = point;
        previous = point;
    }
    shaft = SimplePathObject();
    shaft.AddMove(Point());
    shaft.AddCurve(control1, control2, shaftEnd);
    curvePeak = start + peak;
    // A shaft too long to be shortened ends at the tip; the head then follows
    // the curve's end tangent.
    if (shaftEnd != d) return VectorAngle(shaftEnd, d);
    if (control2 != d) return VectorAngle(control2, d);
    return VectorAngle(Point(), d);
}

// The extents of the outline and the shaft are kept around their own
// origins, so moving the arrow needs no new measure.
void DrawObjectArrow::MeasureShapes() {
    outlineBox = BoundingBox();
    shaftBox = BoundingBox();
    if (!HasContext(painter)) return;
    if (!outline.IsEmpty()) outlineBox = outline.GetFillBounds(*painter);
    if (type != 0 || shaft.IsEmpty()) return;
    // The shaft is stroked with round caps, which reach beyond its ends.
    painter->Save();
    painter->SetRoundJoinsAndCaps();
    painter->ClearPath();
    shaft.Replay(Point(), *painter);
    Point topLeft;
    Point bottomRight;
    painter->GetStrokeExtents(topLeft, bottomRight, HeadSizeType0(width));
    painter->ClearPath();
    painter->Restore();
    shaftBox = BoundingBox(topLeft, bottomRight);
}

void DrawObjectArrow::UpdateBounds(int forState) {
    if (!outlineBox.IsValid()) MeasureShapes();
    bounds = BoundingBox(start, end);
    if (outlineBox.IsValid() && !outlineBox.IsEmpty()) {
        BoundingBox placed = outlineBox;
        placed.Offset(end);
        bounds.Unite(placed);
    }
    if (type == 1) {
        bounds.right += ShadowOffset.x;
        bounds.bottom += ShadowOffset.y;
    } else if (type == 2) {
        for (const Point& dot : dots) bounds.Unite(BoundingBox(dot - dotRadius, dot + dotRadius + ShadowOffset));
        bounds.right += ShadowOffset.x;
        bounds.bottom += ShadowOffset.y;
    } else if (type == 0 && shaftBox.IsValid()) {
        BoundingBox placed = shaftBox;
        placed.Offset(start);
        bounds.Unite(placed);
    }
    dirtyBounds = bounds;
    if (forState != Selected) return;
    LayoutMarkers();
    handles.UniteBoxes(dirtyBounds);
    if (HasCurveHandle()) dirtyBounds.Unite(curveMarker->GetBox());
}

void DrawObjectArrow::LayoutMarkers() {
    handles.Layout(start, end);
    if (HasCurveHandle()) curveMarker->SetCenter(curvePeak);
}

}  // namespace CairoEditor
