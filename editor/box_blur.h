#pragma once

#include <cairo.h>

#include <array>
#include <cstddef>

namespace CairoEditor {

// How many samples before and after a sample one box pass averages.
struct BoxWindow {
    int before = 0;
    int after = 0;
    constexpr bool operator==(const BoxWindow&) const = default;
};

// Splits a radius into three passes whose windows add up to the radius on
// each side; a negative radius counts as 0.
std::array<BoxWindow, 3> BoxSplit(int radius);

// One running-sum pass along a line of count samples that lie step bytes
// apart; samples beyond the ends repeat the edge samples. The cost does not
// depend on the window; negative sides count as 0 and sides beyond four
// million are cut to that.
void BoxPass(const unsigned char* in, unsigned char* out, size_t count, size_t step, BoxWindow window);

// Box-blurs every byte of the surface's rows as one sample: one pass along
// the rows with the window of the horizontal radius, one down the byte
// columns with that of the vertical radius. Marks the surface dirty; false
// when it is not an image surface.
bool BoxBlurImageSurface(cairo_surface_t* surface, int horizontalRadius, int verticalRadius);

}  // namespace CairoEditor
