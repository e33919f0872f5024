#pragma once

// The image data of a PNG (every row with its filter byte, compressed as
// one zlib stream) made on several threads. The rows are cut into units
// of about the same size, each compressed on its own and ended by a full
// flush, so the pieces join into one ordinary stream whose Adler-32 is
// combined from the units'. When several row filters are allowed, each row
// gets the one whose output looks smallest (the sum of its bytes taken as
// signed, as libpng's adaptive filtering chooses) and the unit is
// compressed by runs, which suits filtered gradients; a unit that a quick
// trial shows to do better unfiltered, as flat interface pictures and text
// do, is compressed unfiltered at the level asked, with the end of the unit
// before it as its dictionary.

#include "editor/png_raster.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace CairoEditor {

// The rows to compress: stored rows, or, when `rows` is null, rows that
// `convert` writes from `source` on demand (so no copy of all of them is
// ever made).
struct PngImageRows {
    unsigned char* const* rows = nullptr;
    uint32_t count = 0;
    size_t rowBytes = 0;
    size_t bytesPerPixel = 1;  // filters compare bytes this far apart (at least 1)
    void (*convert)(const void* source, uint32_t row, unsigned char* out) = nullptr;
    const void* source = nullptr;
    // Optional, with `convert`: the rows are made a band at a time, so that
    // no more than a band of them ever exists. Before any row of
    // [first, end) is read, `prepare(closure, first, end)` runs on the
    // calling thread while no other row is being read; rows outside the
    // band last prepared are not read. False stops the encoding.
    bool (*prepare)(void* closure, uint32_t first, uint32_t end) = nullptr;
    // Optional, with `prepare`: the source holds two bands, so the next
    // one is made while the rows of the one before are still read. Then
    // `prepare` makes a band that is not read yet, and `publish(closure)`,
    // on the calling thread while no row is being read, makes the band
    // prepared last the one that is read.
    void (*publish)(void* closure) = nullptr;
    void* closure = nullptr;
};

// Bytes per complete pixel of a colour type and bit depth, at least 1.
size_t PngFilterDistance(uint8_t colorType, uint8_t bitDepth);

// Replaces `out` with the zlib stream of the filtered rows. `threads` 0
// uses what the machine offers (at most 8). False, with `out` empty, when
// memory runs out or zlib refuses the settings.
[[nodiscard]] bool DeflatePngImage(const PngImageRows& image, const PngCompression& compression,
                                   std::vector<unsigned char>& out);

}  // namespace CairoEditor
