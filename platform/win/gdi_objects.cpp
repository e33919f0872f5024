/*
 * Implements selecting, deleting and describing GDI objects by handle. SelectObject picks the slot
 * of the DC state from the object's type and returns the handle that was there, which the caller
 * can select again later. Bitmaps take a separate path because they also record which DC holds
 * them, and slot and record must change together. DeleteObject depends on the selection counts
 * that the slots maintain. GetObjectW fills a record on the stack and passes it to CopyOut, which
 * applies the caller's size.
 */
#include "platform/win/gdi_objects.h"

#include "platform/win/error.h"
#include "platform/win/font_types.h"
#include "platform/win/gdi_bitmap_object.h"
#include "platform/win/gdi_brush_pen.h"
#include "platform/win/gdi_brush_pen_object.h"
#include "platform/win/gdi_dc_object.h"
#include "platform/win/gdi_dib.h"
#include "platform/win/gdi_font_object.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace platform;

HGDIOBJ SelectBitmap(DeviceContextObject& dc, HGDIOBJ handle, const std::shared_ptr<GdiObject>& object) {
    auto* bitmap = static_cast<BitmapObject*>(object.get());
    DcState& state = dc.State();
    // Selecting the bitmap that is already here succeeds without change. This must come before the
    // next test, which would refuse it for being in a DC, namely this one.
    if (state.bitmap.Handle() == handle) return handle;
    // Only memory DCs hold bitmaps, and a bitmap lives in one DC at a time.
    if (!dc.IsMemory() || bitmap->SelectedInto() != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HGDIOBJ previous = state.bitmap.Handle();
    // The old bitmap is reached through the slot, so its record is cleared before the slot is
    // overwritten. Otherwise it would still name this DC and could not be selected anywhere else.
    if (BitmapObject* old = dc.SelectedBitmap()) old->SetSelectedInto(nullptr);
    state.bitmap = SelectionRef(handle, object);
    bitmap->SetSelectedInto(&dc);
    return previous;
}

// Filling the slot releases the old object's selection, so it can be deleted once no other state
// holds it. The result is a bare handle that keeps nothing alive, and is null if the slot was
// empty.
HGDIOBJ Swap(SelectionRef& slot, HGDIOBJ handle, const std::shared_ptr<GdiObject>& object) {
    HGDIOBJ previous = slot.Handle();
    slot = SelectionRef(handle, object);
    return previous;
}

// A null buffer asks for the size needed. Otherwise at most size bytes are copied and their number
// returned, so a short buffer gets the start of the record and a size of 0 or less gets nothing
// and returns 0.
template <typename T>
int CopyOut(const T& value, int size, LPVOID buffer) {
    if (!buffer) return static_cast<int>(sizeof(T));
    const int count = std::min<int>(size, static_cast<int>(sizeof(T)));
    if (count <= 0) return 0;
    std::memcpy(buffer, &value, static_cast<std::size_t>(count));
    return count;
}

BITMAP DescribeBitmap(BitmapObject& bitmap) {
    BITMAP description;
    description.bmWidth = bitmap.Width();
    description.bmHeight = bitmap.Height();
    description.bmWidthBytes = bitmap.WidthBytes();
    description.bmPlanes = 1;
    description.bmBitsPixel = bitmap.BitsPixel();
    description.bmBits = bitmap.Bits();
    return description;
}

int DescribeBitmapObject(BitmapObject& bitmap, int size, LPVOID buffer) {
    // A DIB is described by the longer DIBSECTION if the buffer has room for it or is null, so a
    // size query on a DIB returns sizeof(DIBSECTION). With a smaller buffer, or for other bitmaps,
    // the record is a BITMAP.
    if (!bitmap.IsDib() || (buffer && size < static_cast<int>(sizeof(DIBSECTION))))
        return CopyOut(DescribeBitmap(bitmap), size, buffer);
    bitmap.Flush();
    DIBSECTION section;
    section.dsBm = DescribeBitmap(bitmap);
    const DibLayout& layout = bitmap.Layout();
    section.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    section.dsBmih.biWidth = layout.width;
    // The layout stores a positive height and a flag; the sign is put back here, so a top-down
    // section of 20 rows reports -20.
    section.dsBmih.biHeight = layout.topDown ? -layout.height : layout.height;
    section.dsBmih.biPlanes = 1;
    section.dsBmih.biBitCount = layout.bitCount;
    section.dsBmih.biCompression = layout.compression;
    section.dsBmih.biSizeImage = static_cast<DWORD>(layout.ImageSize());
    for (int i = 0; i < 3; ++i) section.dsBitfields[i] = layout.masks[i];
    return CopyOut(section, size, buffer);
}

int DescribePen(const PenObject& pen, int size, LPVOID buffer) {
    LOGPEN description;
    description.lopnStyle = static_cast<UINT>(pen.Style());
    // The width goes in x; y is set to 0.
    description.lopnWidth = POINT{pen.Width(), 0};
    description.lopnColor = pen.Color();
    return CopyOut(description, size, buffer);
}

int DescribeBrush(const BrushObject& brush, int size, LPVOID buffer) {
    LOGBRUSH description;
    // Any kind other than Null is reported as solid with the brush's colour.
    description.lbStyle = brush.GetKind() == BrushObject::Kind::Null ? BS_NULL : BS_SOLID;
    description.lbColor = brush.Color();
    return CopyOut(description, size, buffer);
}

}  // namespace

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    auto context = LookupDc(dc);
    if (!context) return nullptr;
    std::shared_ptr<GdiObject> selected = LookupGdiObject(object);
    if (!selected) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DcState& state = context->State();
    switch (selected->Type()) {
    case OBJ_BITMAP: return SelectBitmap(*context, object, selected);
    case OBJ_BRUSH: return Swap(state.brush, object, selected);
    case OBJ_PEN:
    case OBJ_EXTPEN: return Swap(state.pen, object, selected);
    case OBJ_FONT: return Swap(state.font, object, selected);
    // Regions and DCs are live objects too, but have no slot in the state, so they end here.
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object) {
    std::shared_ptr<GdiObject> target = LookupGdiObject(object);
    // DCs share the handle table but are refused here as if the handle were not live.
    if (!target || target->Type() == OBJ_DC || target->Type() == OBJ_MEMDC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (target->IsStock()) return TRUE;
    // Saved states count as well: a brush that was selected at SaveState stays undeletable after
    // another replaces it, until that saved state goes. No error code is set for this case.
    if (target->IsSelected()) return FALSE;
    // The local reference keeps the object alive until return. The result can still be false if
    // another thread removed the handle after the lookup above.
    return UnregisterGdiObject(object) ? TRUE : FALSE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    std::shared_ptr<GdiObject> target = LookupGdiObject(object);
    if (!target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // The type stored in the object decides the cast, so the static casts below rely on each
    // object being registered with the type that fits its class.
    switch (target->Type()) {
    case OBJ_BITMAP: return DescribeBitmapObject(static_cast<BitmapObject&>(*target), size, buffer);
    case OBJ_FONT: return CopyOut(static_cast<FontObject&>(*target).LogFont(), size, buffer);
    case OBJ_PEN:
    case OBJ_EXTPEN: return DescribePen(static_cast<PenObject&>(*target), size, buffer);
    case OBJ_BRUSH: return DescribeBrush(static_cast<BrushObject&>(*target), size, buffer);
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    auto context = LookupDc(dc);
    if (!context) return nullptr;
    const DcState& state = context->State();
    // Extended pens are asked for as OBJ_PEN, since they share its slot; OBJ_EXTPEN itself is
    // refused. An empty slot, such as the bitmap of a surface DC, gives null without setting an
    // error.
    switch (type) {
    case OBJ_BRUSH: return state.brush.Handle();
    case OBJ_PEN: return state.pen.Handle();
    case OBJ_FONT: return state.font.Handle();
    case OBJ_BITMAP: return state.bitmap.Handle();
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}
