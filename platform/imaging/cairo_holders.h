#pragma once

// Owning holders for cairo objects, so no code path has to remember a
// destroy call.

#include <cairo.h>

#include <memory>

namespace platform {

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct CairoPatternDeleter {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, CairoContextDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;

// Takes a new reference for a holder of its own.
inline SurfacePtr ShareSurface(cairo_surface_t* surface) {
    return SurfacePtr(surface ? cairo_surface_reference(surface) : nullptr);
}

}  // namespace platform
