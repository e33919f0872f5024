#pragma once

#include "editor/bounding_box.h"

namespace CairoEditor {

// The editor's crop services, as the crop frame reaches them.
class CropManagerInterface {
public:
    virtual ~CropManagerInterface() = default;
    // A click on the crop object, or a press with Shift: the editor may snap
    // the frame to the window under the mouse or apply the crop.
    virtual void OnCropFrameClick() = 0;
    // Crops the canvas to the rectangle (canvas units); true when the canvas
    // changed.
    virtual bool CropTo(const BoundingBox& rectangle) = 0;
    // Leaves crop mode without cropping.
    virtual void CancelCrop() = 0;
};

}  // namespace CairoEditor
