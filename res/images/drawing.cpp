/*
 * Turns drawing functions into PNG and .ico bytes in memory and supplies the paths and text they
 * share. RenderPng runs a drawer on a fresh surface scaled by the picture's unit, and cairo hands
 * the encoded bytes to AppendBytes piece by piece. RenderIcon calls RenderPng once per size and
 * puts the icon directory in front of the results. A cairo failure comes back as an empty vector.
 */
#include "drawing.h"

#include <cmath>
#include <numbers>

namespace pictures {

namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Low byte first: 118 in 4 bytes becomes 76 00 00 00 in hex.
void PutLittleEndian(std::vector<unsigned char>& out, unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void SetColor(cairo_t* cr, Rgb color, double alpha) { cairo_set_source_rgba(cr, color.r, color.g, color.b, alpha); }

void RoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
    constexpr double kQuarter = std::numbers::pi / 2;
    cairo_new_sub_path(cr);
    // The y axis points down, so these arcs run clockwise from the top right corner, and cairo
    // joins them with the straight sides. The radius must not exceed half the shorter side.
    cairo_arc(cr, x + width - radius, y + radius, radius, -kQuarter, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, kQuarter);
    cairo_arc(cr, x + radius, y + height - radius, radius, kQuarter, 2 * kQuarter);
    cairo_arc(cr, x + radius, y + radius, radius, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * points; ++i) {
        // Starts at the top and alternates outer and inner vertices: 5 points give 10 vertices, 36
        // degrees apart.
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        const double radius = i % 2 ? inner : outer;
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

void CenteredText(cairo_t* cr, const char* family, bool bold, double size, double cx, double cy,
                  const char* text) {
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    // Centres the inked box rather than the advance width. The bearings lead from the text origin
    // to the box's corner, so they are taken off as well.
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, cy - extents.height / 2 - extents.y_bearing);
    cairo_show_text(cr, text);
}

std::vector<unsigned char> RenderPng(const Picture& picture) {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height),
                       cairo_surface_destroy);
    ContextPtr cr(cairo_create(surface.get()), cairo_destroy);
    cairo_scale(cr.get(), picture.unit, picture.unit);
    picture.draw(cr.get());
    std::vector<unsigned char> png;
    // An error sticks to the context, so one check after the drawer covers the calls it made on
    // it.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return png;
    cairo_surface_flush(surface.get());
    if (cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &png) != CAIRO_STATUS_SUCCESS) png.clear();
    return png;
}

std::vector<unsigned char> RenderIcon(const Drawer& draw, const std::vector<int>& sizes) {
    std::vector<std::vector<unsigned char>> entries;
    for (int size : sizes) {
        entries.push_back(RenderPng(Picture{size, size, size / 32.0, draw}));
        if (entries.back().empty()) return {};
    }
    std::vector<unsigned char> ico;
    PutLittleEndian(ico, 0, 2);
    PutLittleEndian(ico, 1, 2);
    PutLittleEndian(ico, static_cast<unsigned>(sizes.size()), 2);
    // The 6-byte header and 16 bytes per entry come first: with seven sizes the first image starts
    // at 118, and each later one where the previous ends.
    unsigned offset = 6 + 16 * static_cast<unsigned>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // The side has a single byte, in which 0 stands for 256.
        const unsigned side = sizes[i] >= 256 ? 0 : static_cast<unsigned>(sizes[i]);
        PutLittleEndian(ico, side, 1);
        PutLittleEndian(ico, side, 1);
        PutLittleEndian(ico, 0, 2);  // no palette, reserved
        PutLittleEndian(ico, 1, 2);  // planes
        PutLittleEndian(ico, 32, 2);
        PutLittleEndian(ico, static_cast<unsigned>(entries[i].size()), 4);
        PutLittleEndian(ico, offset, 4);
        offset += static_cast<unsigned>(entries[i].size());
    }
    for (const auto& entry : entries) ico.insert(ico.end(), entry.begin(), entry.end());
    return ico;
}

}  // namespace pictures
