#pragma once

#include "editor/point.h"

namespace CairoEditor {

// The unit vector of the nearest of the eight 45-degree directions to an
// angle against the x axis (y grows downwards).
Point SnapDirection(double angle);

// Where a dragged end goes when the other end stays at fixed: at the pointer,
// but at least minimumLength away along the same direction, and with snap on
// along the nearest 45-degree direction at that distance. A pointer on the
// fixed end leaves the end there, as no direction can be told.
Point PlaceEndpoint(const Point& fixed, const Point& pointer, double minimumLength, bool snap);

}  // namespace CairoEditor
