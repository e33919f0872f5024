/*
 * Each function returns a drawer that captures its arguments by value and paints only when it is
 * called with a cairo context. The context panel's button drawers lay down the selection plate
 * first, then set their own colour and pen, because the plate leaves its white ink and line width
 * behind in the context. The arrow helpers set no colour and paint with the source their caller
 * has chosen. Coordinates are fixed units with y growing downwards, so scaling to a density must
 * already be in the context.
 */
#include "panel_pictures.h"

#include <cmath>
#include <numbers>

namespace pictures {

namespace {

constexpr Rgb kGlyph = Hex(0xDADADA);
constexpr Rgb kGlyphSelected = Hex(0xFFFFFF);
// The plate and the centring of "Aa" follow these two sizes, but the other glyphs use literal
// coordinates and would stay put if the sizes changed.
constexpr double kButtonWidth = 30;
constexpr double kButtonHeight = 24;

Rgb GlyphColor(bool selected) { return selected ? kGlyphSelected : kGlyph; }

// The selected button stands on a light, rounded plate.
void SelectionPlate(cairo_t* cr, bool selected, double width = kButtonWidth) {
    if (!selected) return;
    // The inset of 1 leaves room for the outline: a 1-unit stroke reaches half a unit outwards, so
    // it stays inside the button.
    RoundedRectangle(cr, 1, 1, width - 2, kButtonHeight - 2, 4);
    SetColor(cr, Hex(0xFFFFFF), 0.18);
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0xFFFFFF), 0.28);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void RoundPen(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Steps back from the tip by length along the angle (radians), then goes halfWidth to each side
// along the normal. With tip (23, 7.5), angle 0, length 7 and halfWidth 4, the base centre is (16,
// 7.5) and the corners are (16, 11.5) and (16, 3.5).
void ArrowHead(cairo_t* cr, double tipX, double tipY, double angle, double length, double halfWidth) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double baseX = tipX - c * length, baseY = tipY - s * length;
    cairo_move_to(cr, tipX, tipY);
    cairo_line_to(cr, baseX - s * halfWidth, baseY + c * halfWidth);
    cairo_line_to(cr, baseX + s * halfWidth, baseY - c * halfWidth);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void PlainArrow(cairo_t* cr) {
    const double angle = std::atan2(-9.0, 14.0);
    RoundPen(cr, 2);
    cairo_move_to(cr, 8, 17);
    // The shaft runs past the head's base, near (17.1, 11.3), so the head covers its round end.
    cairo_line_to(cr, 19, 10);
    cairo_stroke(cr);
    ArrowHead(cr, 23, 7.5, angle, 7, 4);
}

void TaperedArrow(cairo_t* cr) {
    const double angle = std::atan2(-9.0, 14.0);
    const double c = std::cos(angle), s = std::sin(angle);
    // A wedge from a point at the tail to the width of the head's base.
    const double baseX = 23 - c * 7, baseY = 7.5 - s * 7;
    cairo_move_to(cr, 8, 17);
    cairo_line_to(cr, baseX - s * 1.6, baseY + c * 1.6);
    cairo_line_to(cr, baseX + s * 1.6, baseY - c * 1.6);
    cairo_close_path(cr);
    cairo_fill(cr);
    ArrowHead(cr, 23, 7.5, angle, 7, 4.2);
}

void CurvedDottedArrow(cairo_t* cr) {
    const double dots[][2] = {{7, 18}, {9.6, 14.6}, {12.8, 12.2}, {16.2, 10.8}};
    for (const auto& dot : dots) {
        cairo_arc(cr, dot[0], dot[1], 1.25, 0, 2 * std::numbers::pi);
        // Filling each dot clears the path; otherwise cairo would join the next arc to it with a
        // line.
        cairo_fill(cr);
    }
    ArrowHead(cr, 24, 9.5, std::atan2(-0.6, 1.0), 6.5, 3.8);
}

}  // namespace

Drawer ColorSwatch(Rgb color, bool selected) {
    return [=](cairo_t* cr) {
        constexpr double kCentre = 12;
        if (selected) {
            // The ring covers radii 8.8 to 10.4 and the disc with its rim ends at 7.3, so a gap of
            // panel shows between them.
            cairo_arc(cr, kCentre, kCentre, 9.6, 0, 2 * std::numbers::pi);
            SetColor(cr, kGlyphSelected);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
        cairo_arc(cr, kCentre, kCentre, 6.8, 0, 2 * std::numbers::pi);
        SetColor(cr, color);
        cairo_fill_preserve(cr);
        // A faint rim keeps dark and light swatches apart from the panel.
        SetColor(cr, Hex(0xFFFFFF), 0.22);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

Drawer WidthButton(double thickness, bool selected) {
    return [=](cairo_t* cr) {
        SelectionPlate(cr, selected);
        SetColor(cr, GlyphColor(selected));
        RoundPen(cr, thickness);
        // Round caps add half the thickness at each end, so the ends are pulled in and the ink
        // spans x 8 to 22 at every width. At thickness 12 the line itself runs only from 14 to 16.
        cairo_move_to(cr, 8 + thickness / 2, 12);
        cairo_line_to(cr, 22 - thickness / 2, 12);
        cairo_stroke(cr);
    };
}

Drawer ArrowTypeButton(int kind, bool selected) {
    return [=](cairo_t* cr) {
        SelectionPlate(cr, selected);
        SetColor(cr, GlyphColor(selected));
        // Any other kind leaves just the plate, if selected.
        if (kind == 0) PlainArrow(cr);
        if (kind == 1) TaperedArrow(cr);
        if (kind == 2) CurvedDottedArrow(cr);
    };
}

// Only the pointer is captured, so the family string must outlive the drawer.
Drawer FontButton(const char* family, bool selected) {
    return [=](cairo_t* cr) {
        SelectionPlate(cr, selected);
        SetColor(cr, GlyphColor(selected));
        CenteredText(cr, family, false, 14, kButtonWidth / 2, kButtonHeight / 2, "Aa");
    };
}

Drawer TextBackgroundButton(int kind, bool selected) {
    return [=](cairo_t* cr) {
        SelectionPlate(cr, selected);
        // The half-unit offsets make the 1-unit outline cover whole pixels at 96 dpi.
        RoundedRectangle(cr, 7.5, 4.5, 15, 15, 3);
        if (kind == 2) {
            const double dash[] = {2, 2};
            cairo_set_dash(cr, dash, 2, 0);
            SetColor(cr, GlyphColor(selected));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // Dashes persist in the context, so they are switched off before anything else is
            // stroked.
            cairo_set_dash(cr, nullptr, 0, 0);
        } else {
            SetColor(cr, kind == 1 ? Hex(0xFFFFFF) : Hex(0x1A1A1A));
            cairo_fill_preserve(cr);
            // The white box gets a fully transparent outline, while the black one needs a light
            // rim to show on the dark panel.
            SetColor(cr, Hex(0xFFFFFF), kind == 1 ? 0.0 : 0.45);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        SetColor(cr, kind == 1 ? Hex(0x1A1A1A) : GlyphColor(selected));
        CenteredText(cr, "Liberation Sans", true, 11, 15, 12, "T");
    };
}

Drawer ShapeButton(int kind, bool selected) {
    return [=](cairo_t* cr) {
        SelectionPlate(cr, selected);
        SetColor(cr, GlyphColor(selected));
        RoundPen(cr, 1.8);
        if (kind == 0) RoundedRectangle(cr, 8, 6, 14, 12, 1.5);
        if (kind == 1) {
            cairo_save(cr);
            cairo_translate(cr, 15, 12);
            cairo_scale(cr, 7.5, 6.5);
            cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
            // The path keeps its stretched shape, 15 by 13 units, but the scale must be undone
            // before the stroke or the pen would be stretched too.
            cairo_restore(cr);
        }
        if (kind == 2) StarPath(cr, 15, 12.6, 7.6, 3.3, 5);
        if (kind == 3) {
            cairo_move_to(cr, 9, 17);
            cairo_line_to(cr, 21, 7);
        }
        cairo_stroke(cr);
    };
}

Drawer CropButton(bool apply, bool pressed) {
    return [=](cairo_t* cr) {
        // With its 1-unit outline the shape fills exactly 13 by 24 units.
        RoundedRectangle(cr, 0.5, 0.5, 12, 23, 4);
        if (apply) {
            SetColor(cr, pressed ? Hex(0xE0B826) : Hex(0xFFDB4A));
            cairo_fill(cr);
            return;
        }
        SetColor(cr, pressed ? Hex(0x3C3C3C) : Hex(0x4A4A4A));
        cairo_fill_preserve(cr);
        SetColor(cr, pressed ? Hex(0xC8C8C8) : Hex(0x9A9A9A));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

Drawer PanelStrip(int height, int edge) {
    return [=](cairo_t* cr) {
        SetColor(cr, Hex(0x535353));
        // The two bands meet at height - edge, so edge must not exceed height. For height 40 and
        // edge 2, the grey covers rows 0 to 38 and the darker band 38 to 40.
        cairo_rectangle(cr, 0, 0, 1, height - edge);
        cairo_fill(cr);
        SetColor(cr, Hex(0x383838));
        cairo_rectangle(cr, 0, height - edge, 1, edge);
        cairo_fill(cr);
    };
}

// A picture with a question badge: "keep this picture?".
Drawer TaskDialogSave() {
    return [](cairo_t* cr) {
        RoundedRectangle(cr, 2, 5, 24, 20, 3);
        SetColor(cr, Hex(0x2F7FE6));
        cairo_fill(cr);
        SetColor(cr, Hex(0xFFFFFF));
        cairo_move_to(cr, 5, 22);
        cairo_line_to(cr, 11, 14);
        cairo_line_to(cr, 15, 19);
        cairo_line_to(cr, 18, 16);
        cairo_line_to(cr, 23, 22);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_arc(cr, 19, 10.5, 2.2, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        // The badge comes after the picture so that it overlaps the lower right corner.
        cairo_arc(cr, 24, 22, 7, 0, 2 * std::numbers::pi);
        SetColor(cr, Hex(0xFFFFFF));
        cairo_fill_preserve(cr);
        SetColor(cr, Hex(0xF2A516));
        cairo_set_line_width(cr, 0.01);
        cairo_arc(cr, 24, 22, 6, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        SetColor(cr, Hex(0xFFFFFF));
        CenteredText(cr, "Liberation Sans", true, 9.5, 24, 22, "?");
    };
}

Drawer ZoomGlyph(bool zoomIn) {
    return [=](cairo_t* cr) {
        SetColor(cr, Hex(0x000000));
        cairo_rectangle(cr, 3, 7, 10, 2);
        // Both bars go into one path and are filled once, so their crossing is solid.
        if (zoomIn) cairo_rectangle(cr, 7, 3, 2, 10);
        cairo_fill(cr);
    };
}

}  // namespace pictures
