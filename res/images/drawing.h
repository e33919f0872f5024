// Shared pieces of the picture generator: colours, the drawing context and
// small path helpers. Every picture is drawn in its 96-dpi units (or, for
// icons, in a 32-unit grid) and scaled to the size being made.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pictures {

struct Rgb {
    double r, g, b;
};

constexpr Rgb Hex(unsigned value) {
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

void SetColor(cairo_t* cr, Rgb color, double alpha = 1.0);
void RoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius);
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points);
// The toy text interface is enough for a few letters drawn at build time.
void CenteredText(cairo_t* cr, const char* family, bool bold, double size, double cx, double cy,
                  const char* text);

using Drawer = std::function<void(cairo_t*)>;

// One picture at one pixel size: the drawer works in units of `unit`
// pixels (the 96-dpi pixel, or a 32nd of an icon's side).
struct Picture {
    int width = 0;
    int height = 0;
    double unit = 1.0;
    Drawer draw;
};

// PNG bytes of the picture; empty when cairo failed.
std::vector<unsigned char> RenderPng(const Picture& picture);
// An .ico file with one PNG entry per size, the picture drawn in a
// 32-unit grid at each.
std::vector<unsigned char> RenderIcon(const Drawer& draw, const std::vector<int>& sizes);

}  // namespace pictures
