/*
 * Keeps image lists in one process-wide table and hands out opaque handles to them. Public calls
 * resolve the handle through Find, whose shared pointer keeps a list alive until the call ends,
 * even if the list is destroyed meanwhile. Bitmaps go through AddStrip, which has Cut copy one
 * cell at a time and settle its transparency by a MaskRule; icons are scaled to fit instead.
 * Drawing then relies on the surfaces' own alpha. The table's mutex covers the map and the handle
 * counter, not a list's contents, so callers must serialise changes to one list.
 */
#include "platform/controls/image_list.h"

#include "platform/controls/control_paint.h"
#include "platform/win/cairo_dc_surface.h"
#include "platform/win/cairo_holder.h"
#include "platform/win/cursor.h"
#include "platform/win/cursor_object.h"
#include "platform/win/error.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace {

constexpr int kMaximumSide = 32767;

// Each surface in images measures cx by cy, which is why a size change empties the vector. An
// image's index is its position there.
struct ImageList {
    int cx = 0;
    int cy = 0;
    // Stored as given at creation; WantsAlpha reads the colour depth from it.
    UINT flags = 0;
    // CLR_NONE means that nothing is filled behind a picture drawn with CLR_DEFAULT.
    COLORREF background = CLR_NONE;
    std::vector<CairoSurfaceHolder> images;
};

struct ListTable {
    std::mutex mutex;
    std::map<HIMAGELIST, std::shared_ptr<ImageList>> lists;
    // Handles are counted up in steps of 0x10 and not reused, so a stale handle is not found
    // instead of reaching a newer list. Starting above zero keeps null out of the map.
    ULONG_PTR next = 0x1000;
};

// The table is never deleted, so destructors of other static objects can still use image lists
// while the process exits.
ListTable& Table() {
    static ListTable* table = new ListTable;
    return *table;
}

// The shared pointer is copied under the lock and used after it is released. An unknown or null
// handle sets the last error and gives null.
std::shared_ptr<ImageList> Find(HIMAGELIST handle) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.lists.find(handle);
    if (it != table.lists.end()) return it->second;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

// The mask drops the ILC_MASK bit: ILC_COLOR32 | ILC_MASK is 0x21, which leaves 0x20 and matches,
// while ILC_COLORDDB stays 0xFE and does not.
bool WantsAlpha(const ImageList& list) { return (list.flags & 0xFE) == ILC_COLOR32; }

// Reads one 32-bit pixel as 0xAARRGGBB. The coordinates are not checked, so callers must stay
// inside the surface.
std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::uint32_t pixel;
    std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4, 4);
    return pixel;
}

// A bitmap whose alpha bytes are all zero counts as having no alpha; keeping that alpha would make
// the whole picture invisible. One non-zero byte is enough to end the search.
bool AlphaInUse(cairo_surface_t* surface) {
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return false;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (PixelAt(surface, x, y) >> 24) return true;
        }
    }
    return false;
}

// Turns cairo's red-high order into COLORREF's blue-high order and drops alpha: 0xFF112233 becomes
// 0x00332211.
COLORREF ColorOf(std::uint32_t pixel) {
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

// How the pixels of one added bitmap become the list's alpha.
struct MaskRule {
    bool keepAlpha = false;
    // CLR_NONE stands for no key. It can't match a pixel by accident, as ColorOf leaves the top
    // byte zero.
    COLORREF key = CLR_NONE;
    // Borrowed: the caller of AddStrip keeps the surface alive until the strip is added.
    cairo_surface_t* mask = nullptr;  // white = transparent
};

// A mask bitmap takes precedence over the colour key. Its coordinates are those of the whole
// strip, and pixels beyond its edges are kept. The channel sum must exceed 381, so grey 128 (384)
// is transparent and grey 127 (381) is not.
bool MaskedOut(const MaskRule& rule, std::uint32_t pixel, int x, int y) {
    if (rule.mask) {
        if (x >= cairo_image_surface_get_width(rule.mask) || y >= cairo_image_surface_get_height(rule.mask))
            return false;
        const COLORREF m = ColorOf(PixelAt(rule.mask, x, y));
        return GetRValue(m) + GetGValue(m) + GetBValue(m) > 3 * 127;
    }
    return rule.key != CLR_NONE && ColorOf(pixel) == rule.key;
}

// Copies one cell of the strip. The caller must ensure that left + cx fits the source width; only
// the height is limited here. Rows missing from a shorter bitmap stay transparent, since a new
// cairo surface starts cleared.
CairoSurfaceHolder Cut(cairo_surface_t* source, int left, int cx, int cy, const MaskRule& rule) {
    CairoSurfaceHolder image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy));
    if (cairo_surface_status(image.Get()) != CAIRO_STATUS_SUCCESS) return {};
    cairo_surface_flush(image.Get());
    unsigned char* out = cairo_image_surface_get_data(image.Get());
    const int outStride = cairo_image_surface_get_stride(image.Get());
    const int height = std::min(cy, cairo_image_surface_get_height(source));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < cx; ++x) {
            std::uint32_t pixel = PixelAt(source, left + x, y);
            if (!rule.keepAlpha) pixel |= 0xFF000000u;
            // The colour is cleared along with the alpha, because premultiplied pixels may not
            // have colour above their alpha.
            if (MaskedOut(rule, pixel, left + x, y)) pixel = 0;
            std::memcpy(out + static_cast<std::ptrdiff_t>(y) * outStride + x * 4, &pixel, 4);
        }
    }
    // Cairo must be told about pixels written behind its back, just as it was flushed before the
    // writing began.
    cairo_surface_mark_dirty(image.Get());
    return image;
}

// Cuts as many whole cells as fit and appends them: with cx 16, a bitmap 50 wide gives three
// images and its last two columns are ignored. Takes the rule by value because it completes it
// here.
int AddStrip(HIMAGELIST handle, HBITMAP bitmap, MaskRule rule, bool colourKeyed) {
    auto list = Find(handle);
    if (!list) return -1;
    CairoSurfaceHolder source(CreateCairoSurfaceForBitmap(bitmap));
    if (cairo_surface_status(source.Get()) != CAIRO_STATUS_SUCCESS) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    const int width = cairo_image_surface_get_width(source.Get());
    if (width < list->cx) return -1;
    rule.keepAlpha = WantsAlpha(*list) && AlphaInUse(source.Get());
    // Only the colour key gives way to real alpha; a mask bitmap still applies on top of it.
    if (rule.keepAlpha && colourKeyed) rule.key = CLR_NONE;
    const int first = static_cast<int>(list->images.size());
    for (int left = 0; left + list->cx <= width; left += list->cx) {
        CairoSurfaceHolder image = Cut(source.Get(), left, list->cx, list->cy, rule);
        // Images cut before a failure stay in the list, and the index of the first is still
        // returned.
        if (!image.IsValid()) break;
        list->images.push_back(std::move(image));
    }
    return static_cast<int>(list->images.size()) > first ? first : -1;
}

CairoSurfaceHolder ScaledCopy(cairo_surface_t* source, int cx, int cy) {
    CairoSurfaceHolder image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy));
    if (cairo_surface_status(image.Get()) != CAIRO_STATUS_SUCCESS) return {};
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    // An empty source yields a transparent image and avoids the division by zero below.
    if (width <= 0 || height <= 0) return image;
    CairoContextHolder cr(cairo_create(image.Get()));
    cairo_scale(cr.Get(), static_cast<double>(cx) / width, static_cast<double>(cy) / height);
    cairo_set_source_surface(cr.Get(), source, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr.Get()), CAIRO_FILTER_GOOD);
    cairo_paint(cr.Get());
    return image;
}

// The surface stays owned by the list; it is valid while the caller holds the list and leaves its
// images alone.
cairo_surface_t* ImageAt(const ImageList& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.images.size())) return nullptr;
    return list.images[static_cast<std::size_t>(index)].Get();
}

// The picture's alpha serves as the mask, so the tint follows its shape and leaves transparent
// parts untouched.
void Tint(cairo_t* cr, cairo_surface_t* image, double x, double y, double amount) {
    SetSourceColor(cr, look::kAccent, amount);
    cairo_mask_surface(cr, image, x, y);
}

}  // namespace

bool PaintImageListImage(cairo_t* cr, HIMAGELIST handle, int index, double x, double y, double alpha) {
    auto list = Find(handle);
    if (!list || !cr) return false;
    cairo_surface_t* image = ImageAt(*list, index);
    if (!image) return false;
    cairo_save(cr);
    cairo_set_source_surface(cr, image, x, y);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    return true;
}

}  // namespace platform

using namespace platform;

// The list starts empty whatever initial says; that value is only checked for being negative.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    (void)grow;
    if (cx < 1 || cy < 1 || cx > kMaximumSide || cy > kMaximumSide || initial < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto list = std::make_shared<ImageList>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto handle = reinterpret_cast<HIMAGELIST>(table.next);
    table.next += 0x10;
    table.lists.emplace(handle, std::move(list));
    return handle;
}

// Removes the table's reference only. A call that already found the list can finish with it.
BOOL ImageList_Destroy(HIMAGELIST handle) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    return table.lists.erase(handle) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
    auto list = Find(handle);
    return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
    auto list = Find(handle);
    if (!list || !cx || !cy) return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

// The images are dropped even when the new size equals the old one.
BOOL ImageList_SetIconSize(HIMAGELIST handle, int cx, int cy) {
    auto list = Find(handle);
    if (!list || cx < 1 || cy < 1 || cx > kMaximumSide || cy > kMaximumSide) return FALSE;
    list->cx = cx;
    list->cy = cy;
    list->images.clear();
    return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
    MaskRule rule;
    // Declared outside the block so that the surface rule.mask points to outlives AddStrip.
    CairoSurfaceHolder maskSurface;
    if (mask) {
        maskSurface = CairoSurfaceHolder(CreateCairoSurfaceForBitmap(mask));
        if (cairo_surface_status(maskSurface.Get()) == CAIRO_STATUS_SUCCESS) rule.mask = maskSurface.Get();
    }
    return AddStrip(handle, image, rule, false);
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF mask) {
    MaskRule rule;
    // ColorOf yields no top byte, so the key must have none either. CLR_NONE passed here therefore
    // becomes white, not "no key".
    rule.key = mask & 0xFFFFFF;
    return AddStrip(handle, image, rule, true);
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
    auto list = Find(handle);
    if (!list) return -1;
    auto object = LookupCursor(icon);
    if (!object || !object->pixels) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    if (index < -1 || index >= static_cast<int>(list->images.size())) return -1;
    // The new image is made before the list is touched, so a failure leaves the list as it was.
    CairoSurfaceHolder image = ScaledCopy(object->pixels, list->cx, list->cy);
    if (!image.IsValid()) return -1;
    if (index == -1) {
        list->images.push_back(std::move(image));
        return static_cast<int>(list->images.size()) - 1;
    }
    list->images[static_cast<std::size_t>(index)] = std::move(image);
    return index;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index) {
    auto list = Find(handle);
    if (!list) return FALSE;
    if (index == -1) {
        list->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
    // Later images move down by one: after removing index 1, the former index 2 is found at 1.
    list->images.erase(list->images.begin() + index);
    return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST handle, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style) {
    (void)foreground;
    auto list = Find(handle);
    if (!list) return FALSE;
    cairo_surface_t* image = ImageAt(*list, index);
    if (!image) return FALSE;
    DcCairo drawing(dc);
    cairo_t* cr = drawing.Cr();
    if (!cr) return FALSE;
    const int width = dx > 0 ? dx : list->cx;
    const int height = dy > 0 ? dy : list->cy;
    // CLR_DEFAULT is resolved first, as the list's own background may be CLR_NONE and then nothing
    // is filled.
    if (background == CLR_DEFAULT) background = list->background;
    if (background != CLR_NONE && !(style & ILD_TRANSPARENT)) {
        SetSourceColor(cr, background);
        cairo_rectangle(cr, x, y, width, height);
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Scaling happens after moving to (x, y), so the position itself is not scaled. A 16 wide list
    // drawn with dx 32 gets a factor of 2.
    cairo_scale(cr, static_cast<double>(width) / list->cx, static_cast<double>(height) / list->cy);
    // Paints the picture's silhouette in black through its alpha; the blend styles have no effect
    // here.
    if (style & ILD_MASK) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_mask_surface(cr, image, 0, 0);
    } else {
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        // With both blend bits set, the stronger tint wins.
        if (style & ILD_BLEND50) Tint(cr, image, 0, 0, 0.5);
        else if (style & ILD_BLEND25) Tint(cr, image, 0, 0, 0.25);
    }
    cairo_restore(cr);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT style) {
    return ImageList_DrawEx(handle, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HICON ImageList_GetIcon(HIMAGELIST handle, int index, UINT flags) {
    (void)flags;
    auto list = Find(handle);
    if (!list) return nullptr;
    cairo_surface_t* image = ImageAt(*list, index);
    return image ? CreateIconFromSurface(image, POINT{0, 0}, true) : nullptr;
}

// CLR_NONE is returned for an unknown list as well as for a list without a background.
COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
    auto list = Find(handle);
    if (!list) return CLR_NONE;
    COLORREF old = list->background;
    list->background = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle) {
    auto list = Find(handle);
    return list ? list->background : CLR_NONE;
}
