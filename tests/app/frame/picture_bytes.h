#pragma once

// PNG bytes of pictures made in the test, as a capture hands them over.

#include "support/imaging_samples.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace frame_testing {

inline std::vector<std::uint8_t> PngOf(cairo_surface_t* surface) {
    std::vector<std::uint8_t> bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    return bytes;
}

// A picture in four solid quadrants.
inline std::vector<std::uint8_t> QuadrantsPng(int width, int height) {
    return PngOf(testing_support::MakeQuadrants(width, height).get());
}

}  // namespace frame_testing
