#pragma once

#include "editor/path_element.h"
#include "editor/point.h"
#include "editor/simple_path_object.h"

#include <string>
#include <vector>

namespace CairoEditor {

// A shape written as SVG path-data commands, absolute or relative, built
// into a flat list of absolute elements before it is drawn.
class SvgPath {
public:
    virtual ~SvgPath() = default;

    void MoveTo(const Point& point, unsigned char flag = 0);
    void Close(unsigned char flag = 0);
    void LineTo(const Point& point, unsigned char flag = 0);
    void RelLineTo(const Point& offset, unsigned char flag = 0);
    void CurveTo(const Point& control1, const Point& control2, const Point& end, unsigned char flag = 0);
    void RelCurveTo(const Point& control1, const Point& control2, const Point& end, unsigned char flag = 0);
    void RelSmoothCurveTo(const Point& control2, const Point& end, unsigned char flag = 0);
    // Any other command, as a raw record.
    void Add(const PathElement& command) { commands_.push_back(command); }

    // Interprets the commands from (0, 0). Commands that can't be used
    // (unknown codes, wrong number counts, arcs) are left out; the reason of
    // each is appended to problems when given.
    SimplePathObject BuildPath(std::vector<std::string>* problems = nullptr) const;

    const std::vector<PathElement>& GetCommands() const { return commands_; }

private:
    void Push(int type, std::vector<double> numbers, unsigned char flag);

    std::vector<PathElement> commands_;
};

}  // namespace CairoEditor
