/*
 * Duplicates a bitmap by blitting between two memory DCs. The size is read from the given bitmap,
 * a new bitmap compatible with the screen is created, and the blit runs only when both could be
 * selected. A failure after creation deletes the new bitmap, so a non-null result is a finished
 * copy.
 */
#include "app/bitmap_copy.h"

#include "platform/win/gdi_bitmap.h"
#include "platform/win/gdi_blit.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_dib.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/paint.h"

namespace {

// A memory DC that gives its bitmap back and goes away with the holder.
class MemoryDc {
public:
    explicit MemoryDc(HDC reference) : dc_(CreateCompatibleDC(reference)) {}
    ~MemoryDc() {
        if (!dc_) return;
        if (previous_) SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    bool Select(HBITMAP bitmap) {
        if (!dc_) return false;
        HGDIOBJ previous = SelectObject(dc_, bitmap);
        if (!previous) return false;
        // Only the first displaced object is kept, since that is the DC's original one. The
        // destructor puts it back before DeleteDC, which takes our bitmap out of the DC.
        if (!previous_) previous_ = previous;
        return true;
    }
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace

HBITMAP CopyBitmap(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || GetObjectW(bitmap, sizeof info, &info) == 0) return nullptr;
    if (info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP copy = screen ? CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight) : nullptr;
    if (screen) ReleaseDC(nullptr, screen);
    if (!copy) return nullptr;
    bool copied = false;
    {
        // The inner scope ends both DCs before the code below, because DeleteObject fails on a
        // bitmap that is still selected into a DC.
        MemoryDc source(nullptr);
        MemoryDc target(nullptr);
        copied = source.Select(bitmap) && target.Select(copy) &&
                 BitBlt(target.Get(), 0, 0, info.bmWidth, info.bmHeight, source.Get(), 0, 0, SRCCOPY);
    }
    if (copied) return copy;
    DeleteObject(copy);
    return nullptr;
}
