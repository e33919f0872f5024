/*
 * Both handlers drop the message text; PngLongJumpOnError leaves through png_longjmp.
 */
#include "editor/png_error.h"

namespace CairoEditor {

void PngLongJumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void PngIgnoreWarning(png_structp, png_const_charp) {}

}  // namespace CairoEditor
