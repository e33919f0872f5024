/*
 * Turns a list of SVG commands into absolute moves, lines, cubics and closes. The adding methods
 * only record commands; BuildPath later checks each one and hands the usable ones to a
 * PathBuilder, which writes into the resulting path. The builder carries the current point, the
 * start of the subpath and the last reflected control points from one command to the next, so the
 * order of commands matters.
 */
#include "editor/svg_path.h"

namespace CairoEditor {

namespace {

constexpr std::string_view kArcNotImplemented = "Not implemented";

// Relies on the numbering of the command types: the relative form has the even code.
bool IsRelative(int type) { return type % 2 == 0; }

// The walk over the commands: the current point and the control points
// that a smooth command reflects.
class PathBuilder {
public:
    explicit PathBuilder(SimplePathObject& out) : out_(out) {}

    void Apply(const PathElement& command);
    // Smooth commands reflect a control point only directly after a curve of their own kind;
    // anything else clears both flags.
    void Skip() { lastCubic_ = lastQuadratic_ = false; }

private:
    Point At(const PathElement& command, int index) const;
    Point Absolute(const PathElement& command, int index) const;
    void Move(const PathElement& command);
    void Line(const Point& point, unsigned char flag);
    void Cubic(const Point& control1, const Point& control2, const Point& end, unsigned char flag);
    void Quadratic(const Point& control, const Point& end, unsigned char flag);
    void Close(unsigned char flag);

    SimplePathObject& out_;
    Point current_;
    Point subpathStart_;
    Point cubicReflection_;
    Point quadraticReflection_;
    bool lastCubic_ = false;
    bool lastQuadratic_ = false;
};

Point PathBuilder::At(const PathElement& command, int index) const {
    // Point 1 is read from numbers[2] and numbers[3]. The number count must have been checked
    // before, as BuildPath does.
    return {command.numbers[2 * index], command.numbers[2 * index + 1]};
}

Point PathBuilder::Absolute(const PathElement& command, int index) const {
    const Point point = At(command, index);
    // From a current point of (10, 5), the relative pair (3, -2) gives (13, 3). All pairs of one
    // command are measured from its starting point, since current_ changes only after they are
    // converted.
    return IsRelative(command.type) ? current_ + point : point;
}

void PathBuilder::Apply(const PathElement& command) {
    const unsigned char flag = command.flag;
    // A close carries no numbers, so the first one can't be read unconditionally.
    const double first = command.numbers.empty() ? 0.0 : command.numbers[0];
    switch (command.type) {
    case PathMoveTo:
    case PathRelMoveTo: Move(command); break;
    case PathLineTo:
    case PathRelLineTo: Line(Absolute(command, 0), flag); break;
    case PathHorizontalTo: Line({first, current_.y}, flag); break;
    case PathRelHorizontal: Line({current_.x + first, current_.y}, flag); break;
    case PathVerticalTo: Line({current_.x, first}, flag); break;
    case PathRelVertical: Line({current_.x, current_.y + first}, flag); break;
    case PathCurveTo:
    case PathRelCurveTo: Cubic(Absolute(command, 0), Absolute(command, 1), Absolute(command, 2), flag); break;
    case PathSmoothCurveTo:
    case PathRelSmoothCurveTo:
        // Without a preceding cubic the first control point falls on the current point.
        Cubic(lastCubic_ ? cubicReflection_ : current_, Absolute(command, 0), Absolute(command, 1), flag);
        break;
    case PathQuadTo:
    case PathRelQuadTo: Quadratic(Absolute(command, 0), Absolute(command, 1), flag); break;
    case PathSmoothQuadTo:
    case PathRelSmoothQuadTo:
        Quadratic(lastQuadratic_ ? quadraticReflection_ : current_, Absolute(command, 0), flag);
        break;
    case PathClose:
    case PathRelClose: Close(flag); break;
    default: Skip(); break;
    }
}

void PathBuilder::Move(const PathElement& command) {
    // A relative move is resolved against the old current point before both points are
    // overwritten.
    current_ = subpathStart_ = Absolute(command, 0);
    out_.AddMove(current_, command.flag);
    Skip();
}

void PathBuilder::Line(const Point& point, unsigned char flag) {
    current_ = point;
    out_.AddLine(point, flag);
    Skip();
}

void PathBuilder::Cubic(const Point& control1, const Point& control2, const Point& end, unsigned char flag) {
    out_.AddCurve(control1, control2, end, flag);
    // Mirrors the second control point through the end: end (10, 0) and control2 (8, 3) give (12,
    // -3).
    cubicReflection_ = end * 2.0 - control2;
    current_ = end;
    lastCubic_ = true;
    lastQuadratic_ = false;
}

// A quadratic curve is the cubic whose control points lie two thirds of the
// way from each end to the quadratic control point.
void PathBuilder::Quadratic(const Point& control, const Point& end, unsigned char flag) {
    // Needs the old current_, so it comes before the update. From (0, 0) with control (3, 3) and
    // end (6, 0), the cubic controls are (2, 2) and (4, 2).
    const Point control1 = current_ * (1.0 / 3.0) + control * (2.0 / 3.0);
    const Point control2 = end * (1.0 / 3.0) + control * (2.0 / 3.0);
    out_.AddCurve(control1, control2, end, flag);
    // The original quadratic control is reflected, not the derived cubic one, because a smooth
    // quadratic expects a quadratic control point.
    quadraticReflection_ = end * 2.0 - control;
    current_ = end;
    lastQuadratic_ = true;
    lastCubic_ = false;
}

// As in SVG, a close returns the current point to where the subpath began.
void PathBuilder::Close(unsigned char flag) {
    out_.AddClose(flag);
    // A relative command after the close therefore starts from the subpath's beginning, not from
    // the last drawn point.
    current_ = subpathStart_;
    Skip();
}

}  // namespace

void SvgPath::Push(int type, std::vector<double> numbers, unsigned char flag) {
    commands_.push_back({type, std::move(numbers), flag});
}

void SvgPath::MoveTo(const Point& point, unsigned char flag) { Push(PathMoveTo, {point.x, point.y}, flag); }

void SvgPath::Close(unsigned char flag) { Push(PathClose, {}, flag); }

void SvgPath::LineTo(const Point& point, unsigned char flag) { Push(PathLineTo, {point.x, point.y}, flag); }

void SvgPath::RelLineTo(const Point& offset, unsigned char flag) { Push(PathRelLineTo, {offset.x, offset.y}, flag); }

void SvgPath::CurveTo(const Point& control1, const Point& control2, const Point& end, unsigned char flag) {
    Push(PathCurveTo, {control1.x, control1.y, control2.x, control2.y, end.x, end.y}, flag);
}

void SvgPath::RelCurveTo(const Point& control1, const Point& control2, const Point& end, unsigned char flag) {
    Push(PathRelCurveTo, {control1.x, control1.y, control2.x, control2.y, end.x, end.y}, flag);
}

void SvgPath::RelSmoothCurveTo(const Point& control2, const Point& end, unsigned char flag) {
    Push(PathRelSmoothCurveTo, {control2.x, control2.y, end.x, end.y}, flag);
}

SimplePathObject SvgPath::BuildPath(std::vector<std::string>* problems) const {
    SimplePathObject path;
    PathBuilder builder(path);
    for (const PathElement& command : commands_) {
        std::string_view problem = PathCommandProblem(command);
        // Arcs can pass the command check but have no case in Apply, so they are turned away here.
        if (problem.empty() && (command.type == PathArcTo || command.type == PathRelArcTo)) problem = kArcNotImplemented;
        if (problem.empty()) {
            builder.Apply(command);
            continue;
        }
        // The current point stays put, so later relative commands continue from the last usable
        // command.
        builder.Skip();
        if (problems != nullptr) problems->emplace_back(problem);
    }
    return path;
}

}  // namespace CairoEditor
