#pragma once

#include <vector>

namespace CairoEditor {

// Red, green, blue and alpha, each from 0 to 1; compared exactly.
struct Color {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 0.0;

    constexpr Color() = default;
    constexpr Color(double r, double g, double b, double a) : red(r), green(g), blue(b), alpha(a) {}
    constexpr bool operator==(const Color& other) const = default;
};

using ColorList = std::vector<Color>;

}  // namespace CairoEditor
