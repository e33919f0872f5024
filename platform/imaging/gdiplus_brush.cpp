#include "platform/imaging/gdiplus_brush.h"

namespace Gdiplus {

Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags, ColorAdjustType type) {
    if (!matrix) return InvalidParameter;
    // Grey-skipping and the other adjustment targets are not used here.
    if (flags != ColorMatrixFlagsDefault) return NotImplemented;
    if (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap) return NotImplemented;
    matrix_ = *matrix;
    return Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType) {
    matrix_.reset();
    return Ok;
}

}  // namespace Gdiplus
