/*
 * Creates device bitmaps and registers them as GDI handles. Both calls check their arguments, have
 * BitmapObject make the surface, and pass it through Register, which turns a null object into a
 * last error and a null handle.
 */
#include "platform/win/gdi_bitmap.h"

#include "platform/win/error.h"
#include "platform/win/gdi_bitmap_object.h"
#include "platform/win/gdi_dc_object.h"
#include "platform/win/gdi_stock_objects.h"

namespace {

// CreateDevice also gives null for a side above its size limit, so that case is reported as lack
// of memory too.
HBITMAP Register(std::shared_ptr<platform::BitmapObject> bitmap) {
    if (!bitmap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HBITMAP>(platform::RegisterGdiObject(std::move(bitmap)));
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    auto context = platform::LookupDc(dc);
    if (!context) return nullptr;
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Comes after the negative check, so 0 × -5 is an invalid parameter and not the stock bitmap.
    if (width == 0 || height == 0)
        return static_cast<HBITMAP>(platform::StockHandle(platform::StockObjectIndex::DefaultBitmap));
    const platform::BitmapObject* selected = context->SelectedBitmap();
    const WORD bits = context->IsMemory() && selected && selected->IsMonochrome() ? 1 : 32;
    return Register(platform::BitmapObject::CreateDevice(width, height, bits));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
    if (width <= 0 || height <= 0 || planes != 1 || (bitCount != 1 && bitCount != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = platform::BitmapObject::CreateDevice(width, height, static_cast<WORD>(bitCount));
    // Without bits the new surface stays zeroed, which is black at either depth.
    if (bitmap && bits) {
        const auto* rows = static_cast<const BYTE*>(bits);
        if (bitCount == 1) bitmap->LoadMonochromeRows(rows);
        else bitmap->Load32BitRows(rows);
    }
    return Register(std::move(bitmap));
}
