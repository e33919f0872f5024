/*
 * Adds pictures to image lists, with one colour of each picture made transparent. Both public
 * functions get hold of a bitmap, let EnsureList make the list if there is none yet, and hand the
 * bitmap to ImageList_AddMasked. The first picture thus fixes the image size of the whole list.
 */
#include "app/images/image_list_images.h"

#include "app/images/gdi_holders.h"
#include "app/images/gdiplus_image_helpers.h"
#include "app/images/image_resource.h"

namespace {

SIZE SizeOf(HBITMAP bitmap) {
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof(info), &info) == 0) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

COLORREF TopLeftPixel(HBITMAP bitmap) {
    ScreenDC screen;
    MemoryDC dc(screen.Get(), bitmap);
    return dc.Ready() ? GetPixel(dc.Get(), 0, 0) : 0;
}

// An existing list is used as it is: size and flags count only when the list is made here.
bool EnsureList(HIMAGELIST& list, SIZE size, UINT flags) {
    if (list) return true;
    if (size.cx <= 0 || size.cy <= 0) return false;
    list = ImageList_Create(size.cx, size.cy, flags, 1, 1);
    return list != nullptr;
}

}  // namespace

bool AddResourceImageToImageList(UINT id, HIMAGELIST& list) {
    const auto image = LoadImageResource(id);
    if (!image) return false;
    GdiObjectHolder bitmap(CreateHBitmapFromImage(image.get()));
    if (!bitmap.Get()) return false;
    const auto handle = static_cast<HBITMAP>(bitmap.Get());
    if (!EnsureList(list, SizeOf(handle), ILC_COLOR32 | ILC_MASK)) return false;
    // The list copies the pixels, so the bitmap need not outlive this call.
    return ImageList_AddMasked(list, handle, TopLeftPixel(handle)) != -1;
}

bool AddBitmapToImageList(HBITMAP bitmap, HIMAGELIST& list) {
    if (!bitmap) return false;
    if (!EnsureList(list, SizeOf(bitmap), ILC_COLOR24)) return false;
    return ImageList_AddMasked(list, bitmap, 0x000000) != -1;
}
