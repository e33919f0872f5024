// Draws the editor's marker icons with cairo and writes them, as PNG bytes,
// into a C++ source that the build compiles in. The drawing here is the
// icons' source; the PNG files exist only inside the generated source.
//
// Usage: generate_marker_icons <output.cpp>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

struct IconSpec {
    int kind;
    bool large;
    int width;
    int height;
};

// Both density sets: the small icons for up to 130 dpi, the large ones above.
constexpr IconSpec kIcons[] = {
    {0, false, 14, 20}, {0, true, 28, 40}, {1, false, 18, 24}, {1, true, 38, 50}, {2, false, 18, 24},
    {2, true, 38, 50},  {3, false, 18, 24}, {3, true, 38, 34}, {4, false, 18, 24}, {4, true, 38, 34},
};

// The round handle: a blue disc with a white rim, with a faint shadow below
// it so that it stays visible on white.
void DrawRoundHandle(cairo_t* cr, const IconSpec& icon) {
    const double diameter = icon.large ? 20 : 10;
    const double radius = diameter / 2;
    const double rim = diameter / 8;
    const double cx = icon.width / 2.0;
    const double cy = icon.height / 2.0;
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    cairo_arc(cr, cx, cy + diameter / 20, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 52 / 255.0, 132 / 255.0, 250 / 255.0);
    cairo_arc(cr, cx, cy, radius - rim, 0, 2 * kPi);
    cairo_fill(cr);
}

// A crop corner: a thick white angle with a dark edge whose rounded vertex
// sits on the icon's centre, so that it lies on the frame's corner; the arms
// run along the frame's two sides.
void DrawCropCorner(cairo_t* cr, const IconSpec& icon) {
    // Directions of the arms from the vertex: 1 lower right, 2 lower left,
    // 3 upper right, 4 upper left.
    const double armX = (icon.kind == 1 || icon.kind == 3) ? -1 : 1;
    const double armY = (icon.kind == 1 || icon.kind == 2) ? -1 : 1;
    const double thickness = icon.large ? 6 : 3;
    const double arm = icon.large ? 12 : 6;
    const double edge = icon.large ? 1.5 : 1;
    const double cx = icon.width / 2.0;
    const double cy = icon.height / 2.0;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx + armX * arm, cy);
    cairo_line_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy + armY * arm);
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 0.6);
    cairo_set_line_width(cr, thickness + 2 * edge);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, thickness);
    cairo_stroke(cr);
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::vector<unsigned char>*>(closure)->insert(
        static_cast<std::vector<unsigned char>*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

bool RenderPng(const IconSpec& icon, std::vector<unsigned char>& png) {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon.width, icon.height),
                       cairo_surface_destroy);
    ContextPtr cr(cairo_create(surface.get()), cairo_destroy);
    if (icon.kind == 0) {
        DrawRoundHandle(cr.get(), icon);
    } else {
        DrawCropCorner(cr.get(), icon);
    }
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_flush(surface.get());
    return cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &png) == CAIRO_STATUS_SUCCESS;
}

std::string ArrayName(const IconSpec& icon) {
    return "kIcon" + std::to_string(icon.kind) + (icon.large ? "Large" : "Small");
}

void WriteArray(std::ofstream& out, const IconSpec& icon, const std::vector<unsigned char>& png) {
    out << "const unsigned char " << ArrayName(icon) << "[] = {";
    for (size_t i = 0; i < png.size(); ++i) {
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(png[i]) << ",";
    }
    out << "\n};\n\n";
}

void WriteTable(std::ofstream& out) {
    out << "}  // namespace\n\n"
        << "extern const Icon kGeneratedIcons[kKindCount][2];\n"
        << "const Icon kGeneratedIcons[kKindCount][2] = {\n";
    for (int kind = 0; kind < 5; ++kind) {
        out << "    {";
        for (const IconSpec& icon : kIcons) {
            if (icon.kind != kind) continue;
            out << "{" << ArrayName(icon) << ", sizeof " << ArrayName(icon) << ", " << icon.width << ", "
                << icon.height << "}" << (icon.large ? "" : ", ");
        }
        out << "},\n";
    }
    out << "};\n\n}  // namespace CairoEditor::MarkerIcons\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// Generated by res/markers/generate_marker_icons.cpp; do not edit.\n"
        << "#include \"res/markers/marker_icons.h\"\n\n"
        << "namespace CairoEditor::MarkerIcons {\n\nnamespace {\n\n";
    for (const IconSpec& icon : kIcons) {
        std::vector<unsigned char> png;
        if (!RenderPng(icon, png)) {
            std::fprintf(stderr, "generate_marker_icons: cannot draw icon %d\n", icon.kind);
            std::remove(argv[1]);
            return 1;
        }
        WriteArray(out, icon, png);
    }
    WriteTable(out);
    out.close();
    if (!out) {
        std::fprintf(stderr, "generate_marker_icons: cannot write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
