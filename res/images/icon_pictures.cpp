/*
 * Builds the drawers for the program's icons, in a 32-unit grid whose y axis points down. Each
 * public function only returns a lambda, which holds its colours by value because it runs later,
 * once for each size being made. Inside, Pen sets colour and line style, and strokes and filled
 * shapes follow. The order matters, since later shapes cover earlier ones and the colour stays in
 * the context until it is set again.
 */
#include "icon_pictures.h"

#include <cmath>
#include <numbers>

namespace pictures {

namespace {

constexpr double kPi = std::numbers::pi;

// Sets the source colour as well as the line, so a fill that follows the stroke, such as an
// arrowhead, has the same ink.
void Pen(cairo_t* cr, Rgb ink, double width) {
    SetColor(cr, ink);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Only adds the path; the caller fills it.
void Triangle(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
}

// The crop marks of the program's emblem, in white.
void EmblemMarks(cairo_t* cr) {
    // Two corners, the second being the first turned half round the centre (16, 16): (8, 12.5)
    // becomes (24, 19.5).
    Pen(cr, Hex(0xFFFFFF), 2.6);
    cairo_move_to(cr, 8, 12.5);
    cairo_line_to(cr, 8, 8);
    cairo_line_to(cr, 12.5, 8);
    cairo_move_to(cr, 24, 19.5);
    cairo_line_to(cr, 24, 24);
    cairo_line_to(cr, 19.5, 24);
    cairo_stroke(cr);
}

}  // namespace

// A blue tile with crop marks and a red arrow: the program's emblem.
Drawer ProgramIcon() {
    return [](cairo_t* cr) {
        RoundedRectangle(cr, 1, 1, 30, 30, 7);
        // The gradient runs from y 1 to y 31, the top and bottom edges of the tile.
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 1, 0, 31);
        cairo_pattern_add_color_stop_rgb(fill, 0, 0x4A / 255.0, 0x9B / 255.0, 0xF5 / 255.0);
        cairo_pattern_add_color_stop_rgb(fill, 1, 0x22 / 255.0, 0x5F / 255.0, 0xD6 / 255.0);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        // Drops only our reference; the context holds its own while the pattern is its source.
        cairo_pattern_destroy(fill);
        EmblemMarks(cr);
        Pen(cr, Hex(0xFF5A4A), 2.8);
        cairo_move_to(cr, 11, 21);
        // The shaft runs past the middle of the head's base, (17.3, 14.7), so its round end is
        // hidden inside the head.
        cairo_line_to(cr, 18.5, 13.5);
        cairo_stroke(cr);
        Triangle(cr, 23, 9, 14.8, 12.2, 19.8, 17.2);
        cairo_fill(cr);
    };
}

Drawer ArrowToolIcon(Rgb ink) {
    return [=](cairo_t* cr) {
        Pen(cr, ink, 3);
        cairo_move_to(cr, 6.5, 25.5);
        cairo_line_to(cr, 19, 13);
        cairo_stroke(cr);
        Triangle(cr, 26.5, 5.5, 13.5, 9.5, 22.5, 18.5);
        cairo_fill(cr);
    };
}

// A pixelated patch: a grid of cells of uneven shade.
Drawer BlurToolIcon(Rgb ink) {
    return [=](cairo_t* cr) {
        const double shades[4][4] = {
            {1.0, 0.55, 0.8, 0.35}, {0.45, 0.9, 0.3, 0.7}, {0.75, 0.3, 1.0, 0.5}, {0.4, 0.65, 0.45, 0.95}};
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Cells of 5 units every 5.75 leave gaps of 0.75; the last one ends at 27.25,
                // which keeps the patch nearly centred.
                RoundedRectangle(cr, 5 + column * 5.75, 5 + row * 5.75, 5, 5, 1);
                SetColor(cr, ink, shades[row][column]);
                cairo_fill(cr);
            }
        }
    };
}

Drawer CropToolIcon(Rgb ink) {
    return [=](cairo_t* cr) {
        Pen(cr, ink, 3);
        // Two L shapes that cross at (9, 9) and (23, 23) and enclose the square between those
        // points.
        cairo_move_to(cr, 9, 3.5);
        cairo_line_to(cr, 9, 23);
        cairo_line_to(cr, 28.5, 23);
        cairo_move_to(cr, 3.5, 9);
        cairo_line_to(cr, 23, 9);
        cairo_line_to(cr, 23, 28.5);
        cairo_stroke(cr);
    };
}

// A marker pen over the stroke it drew.
Drawer MarkerToolIcon(Rgb ink) {
    return [=](cairo_t* cr) {
        Pen(cr, kAccent, 3);
        cairo_move_to(cr, 4, 28);
        cairo_curve_to(cr, 9, 24, 13, 29, 18, 27);
        cairo_stroke(cr);
        // The pen is drawn upright around its own origin, then turned 45 degrees so that its tip,
        // (0, 13), lands near (26.2, 23.2). Saving and restoring keeps the turn from affecting
        // anything drawn afterwards.
        cairo_save(cr);
        cairo_translate(cr, 17, 14);
        cairo_rotate(cr, -kPi / 4);
        SetColor(cr, ink);
        RoundedRectangle(cr, -4, -11, 8, 17, 1.5);
        cairo_fill(cr);
        // The body ends at 6 and the tip starts at 7, which leaves a thin gap between them.
        Triangle(cr, -4, 7, 4, 7, 0, 13);
        cairo_fill(cr);
        cairo_restore(cr);
    };
}

Drawer ShapesToolIcon(Rgb ink) {
    return [=](cairo_t* cr) {
        Pen(cr, ink, 2.6);
        RoundedRectangle(cr, 4, 4, 15, 15, 1.5);
        cairo_stroke(cr);
        // The disc spans 12 to 28 and so covers the lower right corner of the outlined square.
        cairo_arc(cr, 20, 20, 8, 0, 2 * kPi);
        SetColor(cr, ink);
        cairo_fill(cr);
    };
}

Drawer TextToolIcon(Rgb ink) {
    return [=](cairo_t* cr) {
        SetColor(cr, ink);
        // The bar and the stem overlap, but both run the same way round, so the winding rule fills
        // them as one shape.
        cairo_rectangle(cr, 6, 5, 20, 4);
        cairo_rectangle(cr, 14, 5, 4, 22);
        cairo_fill(cr);
        cairo_rectangle(cr, 11, 24, 10, 3);
        cairo_fill(cr);
    };
}

Drawer SettingsIcon(Rgb ink) {
    return [=](cairo_t* cr) {
        SetColor(cr, ink);
        constexpr int kTeeth = 8;
        for (int i = 0; i < kTeeth; ++i) {
            cairo_save(cr);
            cairo_translate(cr, 16, 16);
            cairo_rotate(cr, i * 2 * kPi / kTeeth);
            // A tooth reaches from 13 down to 7 units from the centre: deep enough to join the
            // ring, whose edge is at 9.5, and short of the hole, whose radius is 4.
            RoundedRectangle(cr, -2.6, -13, 5.2, 6, 1);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        // Both circles run the same way, so the winding rule would fill the hole; even-odd leaves
        // it open. The new sub-path below stops cairo from drawing a line between the circles.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_arc(cr, 16, 16, 9.5, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 16, 16, 4, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    };
}

Drawer UndoIcon(Rgb ink, bool redo) {
    return [=](cairo_t* cr) {
        if (redo) {
            // Mirrors the undo drawing, x becoming 32 - x: the arrow's tip moves from 4 to 28.
            cairo_translate(cr, 32, 0);
            cairo_scale(cr, -1, 1);
        }
        Pen(cr, ink, 3);
        cairo_move_to(cr, 11, 12);
        cairo_line_to(cr, 19, 12);
        cairo_curve_to(cr, 24.5, 12, 27, 15.5, 27, 19);
        cairo_curve_to(cr, 27, 22.5, 24.5, 26, 19, 26);
        cairo_line_to(cr, 13, 26);
        cairo_stroke(cr);
        Triangle(cr, 4, 12, 12.5, 5.5, 12.5, 18.5);
        cairo_fill(cr);
    };
}

Drawer CopyIcon(Rgb ink) {
    return [=](cairo_t* cr) {
        Pen(cr, ink, 2.4);
        RoundedRectangle(cr, 11, 10, 15, 18, 2.5);
        cairo_stroke(cr);
        // Only the left and top edges of the sheet behind are drawn. The front sheet is an
        // unfilled outline, so a complete one would show through it.
        cairo_move_to(cr, 6, 21);
        cairo_line_to(cr, 6, 6.5);
        cairo_curve_to(cr, 6, 5, 7, 4, 8.5, 4);
        cairo_line_to(cr, 19, 4);
        cairo_stroke(cr);
    };
}

// A downward arrow into a tray.
Drawer SaveIcon(Rgb ink) {
    return [=](cairo_t* cr) {
        Pen(cr, ink, 2.6);
        cairo_move_to(cr, 5, 19);
        cairo_line_to(cr, 5, 26);
        cairo_line_to(cr, 27, 26);
        cairo_line_to(cr, 27, 19);
        // The shaft ends at 16, inside the head that starts at 14.5, and the tip at 22 stays clear
        // of the tray's floor at 26.
        cairo_move_to(cr, 16, 4);
        cairo_line_to(cr, 16, 16);
        cairo_stroke(cr);
        Triangle(cr, 16, 22, 9.5, 14.5, 22.5, 14.5);
        cairo_fill(cr);
    };
}

// A cloud with an upward arrow.
Drawer UploadIcon(Rgb ink) {
    return [=](cairo_t* cr) {
        Pen(cr, ink, 2.4);
        // The outline runs clockwise and stays open at the bottom, from x 21 to x 11, so that the
        // arrow's shaft at 16 passes through the gap without crossing a line.
        cairo_move_to(cr, 11, 25);
        cairo_line_to(cr, 8.5, 25);
        cairo_curve_to(cr, 5, 25, 2.5, 22.5, 2.5, 19.5);
        cairo_curve_to(cr, 2.5, 16.5, 4.8, 14.3, 7.6, 14.1);
        cairo_curve_to(cr, 8.3, 9.6, 11.8, 6.5, 16, 6.5);
        cairo_curve_to(cr, 20.6, 6.5, 24.2, 9.9, 24.6, 14.3);
        cairo_curve_to(cr, 27.3, 14.8, 29.5, 16.9, 29.5, 19.8);
        cairo_curve_to(cr, 29.5, 22.7, 27.2, 25, 24.3, 25);
        cairo_line_to(cr, 21, 25);
        cairo_move_to(cr, 16, 28);
        cairo_line_to(cr, 16, 19);
        cairo_stroke(cr);
        Triangle(cr, 16, 13, 10.5, 19.5, 21.5, 19.5);
        cairo_fill(cr);
    };
}

}  // namespace pictures
