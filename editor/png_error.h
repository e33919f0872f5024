#pragma once

#include <png.h>

namespace CairoEditor {

// libpng error and warning handlers shared by the decoder and the encoder:
// errors long-jump back to the setjmp of the calling function (value 1),
// warnings are ignored.
[[noreturn]] void PngLongJumpOnError(png_structp png, png_const_charp message);
void PngIgnoreWarning(png_structp png, png_const_charp message);

}  // namespace CairoEditor
