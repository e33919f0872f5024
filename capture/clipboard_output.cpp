/*
 * Turns a picture, or a part of it, into a bitmap and hands that bitmap to the clipboard.
 * CopyImageToClipboard builds on CopyImageToBitmap, which blits from the picture's DC into a new
 * bitmap selected in a temporary memory DC. The bitmap belongs to this code until the clipboard
 * accepts it, so each failure path deletes it.
 */
#include "capture/clipboard_output.h"

#include "platform/win/clipboard.h"
#include "platform/win/gdi.h"

namespace Screenshot {
namespace {

// A rectangle such as {5, 5, 5, 5} is not all zero, so it counts as an empty part, not as the
// whole picture.
bool IsAllZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

class MemoryDC {
public:
    MemoryDC() : dc_(CreateCompatibleDC(nullptr)) {}
    ~MemoryDC() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace

HBITMAP CopyImageToBitmap(const Picture& picture, const RECT& part) {
    if (picture.IsNull()) return nullptr;
    const RECT area = IsAllZero(part) ? RECT{0, 0, picture.GetWidth(), picture.GetHeight()} : part;
    // For a part of {10, 20, 110, 70} this gives 100 by 50 pixels, copied from (10, 20) to the
    // bitmap's corner.
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return nullptr;
    PictureDC source(picture);
    MemoryDC memory;
    if (!source || !memory.Get()) return nullptr;
    // Compatible with the picture, not with the memory DC, whose first bitmap
    // is monochrome.
    HBITMAP bitmap = CreateCompatibleBitmap(source.Get(), width, height);
    if (!bitmap) return nullptr;
    HGDIOBJ previous = SelectObject(memory.Get(), bitmap);
    const bool copied = previous && BitBlt(memory.Get(), 0, 0, width, height, source.Get(), area.left, area.top, SRCCOPY);
    // The bitmap must leave the DC before it is deleted or handed on, since a selected bitmap
    // can't be deleted.
    if (previous) SelectObject(memory.Get(), previous);
    if (copied) return bitmap;
    DeleteObject(bitmap);
    return nullptr;
}

bool CopyImageToClipboard(const Picture& picture, const RECT& part) {
    HBITMAP bitmap = CopyImageToBitmap(picture, part);
    if (!bitmap) return false;
    if (!OpenClipboard(nullptr)) {
        DeleteObject(bitmap);
        return false;
    }
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    CloseClipboard();
    // Ownership passes only when SetClipboardData succeeds.
    if (!placed) DeleteObject(bitmap);
    return placed;
}

}  // namespace Screenshot
