#pragma once

// The view's drop target for pictures: PNG data, bitmaps, device-independent
// bitmaps and image files. A picture from the data is inserted at the drop
// point; failing that, every image file loads as its own picture, the next
// one 10 pixels further down and right. The editor's private object format
// is not taken from a drag.

#include "app/view/drop_target.h"
#include "app/view/image_drop_target_callback.h"

#include <string>
#include <vector>

class CImageDropTarget : public CDropTargetCallback {
public:
    // Not owned.
    explicit CImageDropTarget(CImageDropTargetCallback* imageCallback);
    CImageDropTarget(const CImageDropTarget&) = delete;
    CImageDropTarget& operator=(const CImageDropTarget&) = delete;

    void SetWindow(HWND window);
    IDropTarget* GetDropTarget() { return &dropTarget; }
    CDropTarget& GetTarget() { return dropTarget; }

    bool CanAccept(IDataObject* data) override;
    void Drop(IDataObject* data, POINTL point) override;

    // Pixels between the pictures of several dropped files.
    static constexpr int kCascadeStep = 10;

private:
    bool TakePicture(IDataObject* data, CImage& image);
    void DropFiles(IDataObject* data, POINT point);

    CImageDropTargetCallback* imageCallback;
    CDropTarget dropTarget;
    HWND targetWindow = nullptr;
};
