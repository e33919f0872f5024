#pragma once

// cairo's PNG writer's view of an image surface's pixels: whether every
// pixel is opaque, and one row as 8-bit RGB, or as RGBA with the alpha
// divided out.

#include <cstddef>
#include <cstdint>

namespace CairoEditor {

bool IsOpaqueSurfaceData(const unsigned char* data, size_t stride, uint32_t width, uint32_t height);
void ConvertOpaqueRow(const unsigned char* source, uint32_t width, unsigned char* out);
void ConvertAlphaRow(const unsigned char* source, uint32_t width, unsigned char* out);

}  // namespace CairoEditor
