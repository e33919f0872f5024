/*
 * Sums the Bernstein terms; t = 0 gives a, t = 1 gives d.
 */
#include "editor/cubic_bezier.h"

namespace CairoEditor {

double CubicBezier::Evaluate(double a, double b, double c, double d, double t) {
    const double u = 1.0 - t;
    return u * u * (u * a + 3.0 * t * b) + t * t * (3.0 * u * c + t * d);
}

}  // namespace CairoEditor
