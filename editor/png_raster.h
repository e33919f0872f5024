#pragma once

#include "editor/png_rows.h"

#include <png.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace CairoEditor {

class Surface;
struct PngImageRows;

// How the encoder compresses: zlib's level and strategy, and the row
// filters allowed (libpng's PNG_FILTER_* flags). With several filters each
// row gets the one that looks best, and a band of rows goes unfiltered
// when that compresses better, as flat interface pictures and text often
// do while gradients need the filters. `threads` 0 uses the machine's.
struct PngCompression {
    int level = 6;
    int filters = PNG_ALL_FILTERS;
    int strategy = 0;  // Z_DEFAULT_STRATEGY
    int threads = 0;
};

// The texts written after the image data; an empty text writes no chunk.
struct PngTexts {
    std::string_view software;  // "tEXt" chunk, keyword "Software"
    std::string_view comment;   // "iTXt" chunk, keyword "Comment", UTF-8
};

// Receives encoded bytes in order; false stops the encoding as a failure.
using PngSink = bool (*)(void* closure, const unsigned char* data, size_t length);

// A PNG decoded without any libpng transformation: the rows keep the file's
// colour type, bit depth and channel order, so encoding repeats them.
class PngRaster {
public:
    // cairo can hold no picture larger than this on either side, nor a
    // pixel buffer above 2^31 - 1 bytes; larger headers are rejected before
    // any row is allocated.
    static constexpr uint32_t kMaxDimension = 32767;
    static constexpr uint64_t kMaxDecodedBytes = 0x7fffffffu;

    // Decodes a complete PNG file; nullopt for a wrong signature, truncated
    // or corrupt data, dimensions beyond the limits, or memory running out.
    [[nodiscard]] static std::optional<PngRaster> Decode(const unsigned char* data, size_t size);
    // The pixels of an ARGB32 or RGB24 image surface as cairo's PNG writer
    // stores them: 8-bit RGBA with alpha divided out, or RGB when every pixel
    // is opaque. nullopt for any other surface or when memory runs out.
    static std::optional<PngRaster> FromSurface(const Surface& surface);
    // Whether a picture of this size may be decoded (64-bit arithmetic).
    static bool WithinLimits(uint32_t width, uint32_t height, size_t rowBytes);

    // Writes a non-interlaced PNG: signature, IHDR (PLTE and tRNS when the
    // input had them), IDAT, the text chunks, IEND. False on any libpng
    // error, a text too long for a chunk, or a sink failure; the sink may
    // then hold a partial file.
    [[nodiscard]] bool Encode(const PngTexts& texts, const PngCompression& compression, PngSink sink,
                              void* closure) const;
    // The same with this raster's header and the given rows instead of its
    // own (which may then be empty).
    [[nodiscard]] bool EncodeRows(const PngImageRows& image, const PngTexts& texts, const PngCompression& compression,
                                  PngSink sink, void* closure) const;

    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t colorType = 0;
    uint8_t bitDepth = 0;
    int passes = 1;  // 7 for an interlaced input
    PngRows rows;
    std::vector<png_color> palette;
    std::vector<png_byte> transparency;  // tRNS alpha per palette entry
    std::optional<png_color_16> transparentColor;  // tRNS colour key of grey or RGB images
};

}  // namespace CairoEditor
