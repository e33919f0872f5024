#pragma once

namespace CairoEditor {

class PngRaster;

// libpng reads a palette picture whose pixels use indices past its palette
// (with a warning; such pixels show black) but refuses to write one back.
// Grows the palette with opaque black entries up to the largest index used,
// so the picture reads and writes the same. Does nothing for other colour types.
void CoverPaletteIndices(PngRaster& raster);

}  // namespace CairoEditor
