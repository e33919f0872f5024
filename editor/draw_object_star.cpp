/*
 * Builds a closed zigzag band inside a box, fills it and tests points against it. BuildOutline
 * derives two equally long point lists from the box corners and the width, and Draw and HitTest
 * read nothing else for the shape. Entry i of the inner list is the inset of entry i of the outer
 * list, so both must be rebuilt or shifted together. A new width or box therefore leads to
 * BuildOutline, while a plain move adds the offset to the stored points.
 */
#include "editor/draw_object_star.h"

#include "editor/options_interface.h"
#include "editor/painter_interface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace CairoEditor {

namespace {

constexpr double kPi = std::numbers::pi;
// No canvas cairo can hold has a border this long; beyond it the badge is
// not built rather than allocating without bound.
constexpr double kMaxTeeth = 1 << 20;

double Cross(const Point& a, const Point& b) { return a.x * b.y - a.y * b.x; }

// Edges count as inside.
bool PointInTriangle(const Point& p, const Point& a, const Point& b, const Point& c) {
    // Each cross product tells on which side of an edge p lies. Mixed signs mean outside, and
    // comparing signs rather than demanding one of them makes the test work for either winding.
    const double d1 = Cross(b - a, p - a);
    const double d2 = Cross(c - b, p - b);
    const double d3 = Cross(a - c, p - c);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// Split along the diagonal a-c, so the corners must be passed in order around the quad.
bool PointInQuad(const Point& p, const Point& a, const Point& b, const Point& c, const Point& d) {
    return PointInTriangle(p, a, b, c) || PointInTriangle(p, a, c, d);
}

DrawObjectStar::BorderSegment Line(const Point& start, const Point& direction, double length) {
    DrawObjectStar::BorderSegment segment;
    segment.start = start;
    segment.direction = direction;
    segment.length = length;
    return segment;
}

// Covers a quarter turn from startAngle. With y pointing down, growing angles run clockwise on
// screen, and -pi/2 is the top of the circle.
DrawObjectStar::BorderSegment Arc(const Point& centre, double radius, double startAngle) {
    DrawObjectStar::BorderSegment segment;
    segment.arc = true;
    segment.centre = centre;
    segment.radius = radius;
    segment.startAngle = startAngle;
    segment.endAngle = startAngle + kPi / 2;
    segment.length = radius * kPi / 2;
    return segment;
}

// The rounded rectangle of size (w, h) at the origin with corner radius r,
// clockwise from the left end of the top side.
std::vector<DrawObjectStar::BorderSegment> Border(double w, double h, double r) {
    const double a = w - 2 * r;
    const double b = h - 2 * r;
    std::vector<DrawObjectStar::BorderSegment> segments = {
        Line({r, 0}, {1, 0}, a),           Arc({r + a, r}, r, -kPi / 2),
        Line({w, r}, {0, 1}, b),           Arc({r + a, r + b}, r, 0),
        Line({r + a, h}, {-1, 0}, a),      Arc({r, r + b}, r, kPi / 2),
        Line({0, r + b}, {0, -1}, b),      Arc({r, r}, r, kPi),
    };
    // Running sum of the lengths: for w = h = 80 and r = 21.49 the top side takes 37.03 and the
    // first arc 33.75, so the right side begins at 70.78.
    double from = 0.0;
    for (auto& segment : segments) {
        segment.from = from;
        from += segment.length;
    }
    return segments;
}

Point BorderPoint(const std::vector<DrawObjectStar::BorderSegment>& segments, double distance) {
    for (const auto& segment : segments) {
        // Pieces without length are skipped, as when the box leaves no straight part between two
        // corners. A distance that rounding puts past the last piece falls through to the start of
        // the border.
        if (segment.length > 0 && distance <= segment.from + segment.length) return segment.At(distance);
    }
    return segments.front().start;
}

}  // namespace

Point DrawObjectStar::BorderSegment::At(double distance) const {
    const double along = std::clamp(distance - from, 0.0, length);
    if (!arc) return start + direction * along;
    const double angle = startAngle + (endAngle - startAngle) * (length > 0 ? along / length : 0.0);
    return centre + Point(std::cos(angle), std::sin(angle)) * radius;
}

DrawObjectStar::DrawObjectStar(OptionsInterface* options, PainterInterface* painter, const Point& first,
                               const Point& second)
    : BoxDrawObject(painter, first, second) {
    typeName = "star";
    // The options are read before the outline is built, because the width sets the tooth spacing.
    if (options) {
        options->GetOption("width", width);
        options->GetOption("color", color);
    }
    BeginCreationDrag(first, second);
    BuildOutline();
    UpdateBounds(state);
}

std::shared_ptr<DrawObject> DrawObjectStar::Clone() const {
    return std::shared_ptr<DrawObjectStar>(new DrawObjectStar(*this));
}

void DrawObjectStar::BuildOutline() {
    outerPoints.clear();
    innerPoints.clear();
    // A width below 1 would leave no tooth spacing to divide the border by.
    const double f = std::max(width, 1);
    const Point size = corner2 - corner1;
    const double c = std::min(size.x, size.y);
    // A box without extent (or not finite) has no badge to draw.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !(c > 0)) return;
    // The smallest side that takes the burst at full size: two corner radii of 27f / (2 pi) plus a
    // margin of 2f at each end. For width 5 that is 62.97, so a 40 x 40 box is laid out at 62.97
    // and scaled by k = 0.635 at the end.
    const double threshold = f * 27 / kPi + 4 * f;
    const double k = c < threshold ? c / threshold : 1.0;
    const Point working = c < threshold ? size * (threshold / c) : size;
    const Point innerOrigin = corner1 + Point(2 * f, 2 * f);
    const Point inner = working - Point(4 * f, 4 * f);
    // Four quarter arcs of this radius measure 27f together, exactly nine teeth of 3f.
    const double toothRadius = 27 * f / (2 * kPi);
    const double half = std::min(inner.x, inner.y) / 2;
    // The working size keeps half at about toothRadius or more. Taking the smaller of the two
    // keeps the straight sides from getting a negative length.
    const double r = half > toothRadius / 2 ? std::min(toothRadius, half) : toothRadius / 2;
    const std::vector<BorderSegment> segments = Border(inner.x, inner.y, r);
    const double perimeter = segments.back().from + segments.back().length;
    // Rounds to the nearest whole number of teeth so that the zigzag closes without a gap. A 100 x
    // 100 box at width 5 has a perimeter of 283.1, which gives 18.87, hence 19 teeth 14.9 apart.
    const double teeth = std::trunc(perimeter / (3 * f) + 0.5);
    // Written as a negation so that NaN stops here too; the upper limit also keeps the cast to int
    // in range.
    if (!(teeth >= 1) || teeth > kMaxTeeth) return;
    const int n = static_cast<int>(teeth);
    const double step = perimeter / n;
    // Half a step before the middle of the top side.
    const double start = (inner.x - 2 * r) / 2 - step / 2;
    std::vector<Point> samples;
    samples.reserve(n);
    for (int j = 0; j < n; ++j) {
        // The start is negative when the top side is shorter than one step. Adding a whole
        // perimeter first keeps the argument of fmod, and so its result, from going below zero.
        const double distance = std::fmod(start + perimeter * j / n + perimeter, perimeter);
        samples.push_back(BorderPoint(segments, distance) + innerOrigin);
    }
    outerPoints.reserve(2 * n);
    for (int j = 0; j < n; ++j) {
        const Point& p = samples[j];
        Point d = samples[(j + 1) % n] - p;
        const double length = Normalize(d);
        outerPoints.push_back(p);
        // Even entries are the valleys on the border, odd entries the tips, raised 2f from the
        // middle of the chord. For d = (1, 0) the normal is (0, -1), which points up and out of
        // the top side.
        outerPoints.push_back(p + d * (length / 2) + Point(d.y, -d.x) * (2 * f));
    }
    const size_t count = outerPoints.size();
    innerPoints.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        innerPoints.push_back(
            InsetCorner(outerPoints[(i + count - 1) % count], outerPoints[i], outerPoints[(i + 1) % count], f));
    }
    // Scaling about corner1 keeps the burst anchored to the box, and it thins the band along with
    // the teeth.
    if (k == 1.0) return;
    for (auto* list : {&outerPoints, &innerPoints}) {
        for (auto& point : *list) point = corner1 + (point - corner1) * k;
    }
}

// For a = (0, 0), b = (10, 0), c = (10, 10) and distance 1, the shifted edges start at (0, 1) and
// (9, 0), t is 9 and the result is (9, 1).
Point DrawObjectStar::InsetCorner(const Point& a, const Point& b, const Point& c, double distance) {
    Point d1 = b - a;
    Point d2 = c - b;
    Normalize(d1);
    Normalize(d2);
    const Point n1(-d1.y, d1.x);
    const Point n2(-d2.y, d2.x);
    const Point a1 = a + n1 * distance;
    const Point a2 = b + n2 * distance;
    const double denominator = Cross(d1, d2);
    // Edges in one line (or without length) have no corner to cut.
    if (std::fabs(denominator) < 1e-12) return Length(n2) > 0 ? a2 : b + n1 * distance;
    const double t = Cross(a2 - a1, d2) / denominator;
    return a1 + d1 * t;
}

void DrawObjectStar::InsetBox(Point& first, Point& second, int width) {
    double d = 4.0 * width;
    const double e = std::min(first.x - second.x, first.y - second.y) + 8.0 * width;
    const double g = 27.0 * width / kPi + 4.0 * width;
    if (e < g && g != 0) d = d * e / (2 * g);
    first += d;
    second -= d;
}

bool DrawObjectStar::HitTest(const Point& point) {
    const size_t count = outerPoints.size();
    if (count < 2 || innerPoints.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        const size_t next = (i + 1) % count;
        // One quad for each outline edge, from the outer edge to its inset copy; the hole in the
        // middle belongs to none of them.
        if (PointInQuad(point, outerPoints[i], outerPoints[next], innerPoints[next], innerPoints[i])) return true;
    }
    return false;
}

void DrawObjectStar::Draw() {
    if (painter == nullptr) return;
    painter->NewPath();
    painter->SetDeviceLineWidth(1.0);
    painter->SetSourceRgba(GetDrawColor(color));
    if (outerPoints.size() < 2) return;
    // Both outlines go into one path, and the even-odd rule leaves the area within the inner one
    // unfilled.
    for (const auto* list : {&outerPoints, &innerPoints}) {
        painter->MoveTo(list->front());
        for (size_t i = 1; i < list->size(); ++i) painter->LineTo((*list)[i]);
        painter->ClosePath();
    }
    painter->FillEvenOdd();
}

void DrawObjectStar::OnBoxMoved(const Point& offset) {
    for (auto* list : {&outerPoints, &innerPoints}) {
        for (auto& point : *list) point += offset;
    }
}

bool DrawObjectStar::SetOption(const std::string& key, const Color& value) {
    if (key != "color") return false;
    color = value;
    changed = true;
    return true;
}

bool DrawObjectStar::SetOption(const std::string& key, int value) {
    if (key != "width") return false;
    // The value is stored as given and read back unchanged; BuildOutline applies the lower limit
    // of 1 itself.
    width = value;
    PlaceBox(corner1, corner2);
    BuildOutline();
    UpdateBounds(state);
    changed = true;
    return true;
}

bool DrawObjectStar::GetOption(const std::string& key, Color& value) {
    if (key != "color") return false;
    value = color;
    return true;
}

bool DrawObjectStar::GetOption(const std::string& key, int& value) {
    if (key != "width") return false;
    value = width;
    return true;
}

}  // namespace CairoEditor
