/*
 * Helpers that read and write single pixels of cairo image surfaces, together with a painter
 * already attached to a surface of its own and a maker of one-colour pictures. PixelAt and AlphaAt
 * both go through PixelWord, which flushes the surface before touching its memory. Coordinates are
 * device pixels and must lie within the surface.
 */
#pragma once

#include "editor/painter.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace CairoEditor::Testing {

// One pixel of an ARGB32 image surface as stored (premultiplied bytes).
struct Argb {
    int a = 0, r = 0, g = 0, b = 0;
    bool operator==(const Argb&) const = default;
};

inline uint32_t PixelWord(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    uint32_t word;
    // Rows are stride bytes apart and pixels 4; copying the bytes avoids reading them through a
    // pointer of another type.
    std::memcpy(&word, data + y * cairo_image_surface_get_stride(surface) + 4 * x, sizeof word);
    return word;
}

inline Argb PixelAt(cairo_surface_t* surface, int x, int y) {
    const uint32_t w = PixelWord(surface, x, y);
    // ARGB32 is a native-endian word with alpha in the top byte, so shifts work on any byte order.
    return {int(w >> 24), int((w >> 16) & 0xFF), int((w >> 8) & 0xFF), int(w & 0xFF)};
}

inline int AlphaAt(cairo_surface_t* surface, int x, int y) { return PixelAt(surface, x, y).a; }

inline void SetPixelWord(cairo_surface_t* surface, int x, int y, uint32_t word) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    std::memcpy(data + y * cairo_image_surface_get_stride(surface) + 4 * x, &word, sizeof word);
    // Cairo must be told that its memory was changed directly, or it may go on using stale
    // content.
    cairo_surface_mark_dirty(surface);
}

// A painter attached to a transparent ARGB32 surface, at a zoom with an
// optional origin, as the editor attaches it to the scene cache.
class PainterOnSurface {
public:
    explicit PainterOnSurface(int width = 64, int height = 64, double zoom = 1.0, double originX = 0.0,
                              double originY = 0.0)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, zoom, 0, 0, zoom, originX, originY);
        painter.AttachTarget(surface, matrix, nullptr);
    }
    // This runs before painter is destroyed, but the painter's context holds its own reference to
    // the surface.
    ~PainterOnSurface() { cairo_surface_destroy(surface); }
    PainterOnSurface(const PainterOnSurface&) = delete;
    PainterOnSurface& operator=(const PainterOnSurface&) = delete;

    cairo_t* Context() { return painter.GetContext(); }
    bool ContextIsSound() { return cairo_status(Context()) == CAIRO_STATUS_SUCCESS; }

    cairo_surface_t* surface;
    Painter painter;
};

// An opaque ARGB32 surface filled with one colour.
inline Surface SolidSurface(int width, int height, double r, double g, double b) {
    Surface image(width, height);
    cairo_t* context = cairo_create(image.GetCairoSurface());
    cairo_set_source_rgb(context, r, g, b);
    cairo_paint(context);
    cairo_destroy(context);
    return image;
}

}  // namespace CairoEditor::Testing
