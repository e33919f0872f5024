#pragma once

#include <string_view>
#include <vector>

namespace CairoEditor {

// Command codes of SVG path data, shared by the command lists and the flat
// element lists built from them. The numbers are stored this way, so they
// stay as they are.
enum PathElementType : int {
    PathNone = 0,
    PathMoveTo = 1,
    PathRelMoveTo = 2,
    PathClose = 3,
    PathRelClose = 4,
    PathLineTo = 5,
    PathRelLineTo = 6,
    PathHorizontalTo = 7,
    PathRelHorizontal = 8,
    PathVerticalTo = 9,
    PathRelVertical = 10,
    PathCurveTo = 11,
    PathRelCurveTo = 12,
    PathSmoothCurveTo = 13,
    PathRelSmoothCurveTo = 14,
    PathQuadTo = 15,
    PathRelQuadTo = 16,
    PathSmoothQuadTo = 17,
    PathRelSmoothQuadTo = 18,
    PathArcTo = 19,
    PathRelArcTo = 20,
};

// One command or element: its code, its numbers in SVG order, and a flag
// that travels unchanged from a command to the element it produces.
struct PathElement {
    int type = PathNone;
    std::vector<double> numbers;
    unsigned char flag = 0;
};

// How many numbers a code takes; -1 for a code outside the table.
int PathElementNumberCount(int type);

// Why an SVG command can't be used: "Used 'none' type", "Used unknown type",
// "Invalid type params"; empty when it can.
std::string_view PathCommandProblem(const PathElement& command);

// The same for an element of a flat list, which may only move, close, draw a
// line or a cubic curve.
std::string_view PathElementProblem(const PathElement& element);

}  // namespace CairoEditor
