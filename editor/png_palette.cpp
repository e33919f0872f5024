/*
 * Extends a palette so that the pixel indices used in the picture have entries.
 * CoverPaletteIndices first rules out other colour types, unsupported bit depths and rows too
 * short to read, then takes the maximum of LargestIndex over the rows. The palette grows only when
 * that maximum lies past its end.
 */
#include "editor/png_palette.h"

#include "editor/png_raster.h"

#include <algorithm>

namespace CairoEditor {
namespace {

// The largest palette index in one row of packed pixels.
unsigned LargestIndex(const unsigned char* row, uint32_t width, unsigned bitDepth) {
    unsigned largest = 0;
    if (bitDepth == 8) {
        for (uint32_t x = 0; x < width; ++x) largest = std::max<unsigned>(largest, row[x]);
        return largest;
    }
    const unsigned perByte = 8 / bitDepth;
    const unsigned mask = (1u << bitDepth) - 1;
    for (uint32_t x = 0; x < width; ++x) {
        // Pixels fill a byte from its high bits: at depth 2, pixel 5 is in byte 1 with shift 8 - 2
        // * 2 = 4.
        const unsigned shift = 8 - bitDepth * (x % perByte + 1);
        largest = std::max(largest, (row[x / perByte] >> shift) & mask);
    }
    return largest;
}

}  // namespace

void CoverPaletteIndices(PngRaster& raster) {
    if (raster.colorType != PNG_COLOR_TYPE_PALETTE) return;
    const unsigned bitDepth = raster.bitDepth;
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8) return;
    const size_t needed = (size_t{raster.width} * bitDepth + 7) / 8;
    if (raster.rows.RowBytes() < needed || raster.rows.Data() == nullptr) return;
    unsigned largest = 0;
    for (uint32_t y = 0; y < raster.rows.Count(); ++y)
        largest = std::max(largest, LargestIndex(raster.rows.Data()[y], raster.width, bitDepth));
    if (largest < raster.palette.size()) return;
    raster.palette.resize(largest + 1, png_color{0, 0, 0});
}

}  // namespace CairoEditor
