// The context panel's buttons, the crop buttons' pieces, the panel strip
// and the other RCDATA pictures, each a drawer in 96-dpi units.
#pragma once

#include "drawing.h"

namespace pictures {

// A colour swatch: a disc, with a light ring when selected.
Drawer ColorSwatch(Rgb color, bool selected);
Drawer WidthButton(double thickness, bool selected);
// kind 0 plain, 1 tapered, 2 dotted and curved.
Drawer ArrowTypeButton(int kind, bool selected);
Drawer FontButton(const char* family, bool selected);
// kind 0 black, 1 white, 2 transparent.
Drawer TextBackgroundButton(int kind, bool selected);
// kind 0 rectangle, 1 circle, 2 star, 3 line.
Drawer ShapeButton(int kind, bool selected);
// The whole crop button, 13 x 24 units, cut into caps and middle by the caller.
Drawer CropButton(bool apply, bool pressed);
// The panel's one-pixel strip: dark grey with a darker bottom edge of `edge` rows.
Drawer PanelStrip(int height, int edge);
Drawer TaskDialogSave();
Drawer ZoomGlyph(bool zoomIn);

}  // namespace pictures
