/*
 * Checks that a path entry has a known type and the right amount of numbers for it; an empty
 * result means no problem was found.
 */
#include "editor/path_element.h"

namespace CairoEditor {

namespace {

// Indexed by the type value from PathNone to PathRelArcTo, so the entries must follow the order of
// those types.
constexpr int kNumberCounts[] = {0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 1, 6, 6, 4, 4, 4, 4, 2, 2, 7, 7};

constexpr std::string_view kNoneType = "Used 'none' type";
constexpr std::string_view kUnknownType = "Used unknown type";
constexpr std::string_view kInvalidParams = "Invalid type params";

}  // namespace

int PathElementNumberCount(int type) {
    if (type < PathNone || type > PathRelArcTo) return -1;
    return kNumberCounts[type];
}

std::string_view PathCommandProblem(const PathElement& command) {
    if (command.type == PathNone) return kNoneType;
    const int count = PathElementNumberCount(command.type);
    if (count < 0) return kUnknownType;
    if (static_cast<int>(command.numbers.size()) != count) return kInvalidParams;
    return {};
}

std::string_view PathElementProblem(const PathElement& element) {
    if (element.type == PathNone) return kNoneType;
    const int count = PathElementNumberCount(element.type);
    // An unknown type passes this test with -1 and is caught by the switch. PathRelArcTo reports
    // invalid params for a wrong count, but unknown type for a right one.
    if (count >= 0 && static_cast<int>(element.numbers.size()) != count) return kInvalidParams;
    switch (element.type) {
    case PathMoveTo:
    case PathClose:
    case PathLineTo:
    case PathCurveTo: return {};
    default: return kUnknownType;
    }
}

}  // namespace CairoEditor
