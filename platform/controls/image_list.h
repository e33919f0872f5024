#pragma once

// Image lists: equal-sized pictures kept as premultiplied ARGB, added from
// bitmaps (a strip of several at once), masked by a colour or a mask
// bitmap, or from icons, and drawn onto DCs. Every call fails safely on a
// stale or null list (0, -1 or FALSE).

#include "platform/win/types.h"

#include <cairo.h>


constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_MASK = 0x0010;

constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Null for sizes below 1 or above 32767.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Removes every image, as a new size makes them meaningless.
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);
// A bitmap as wide as several images adds them all; the index of the first
// is returned, -1 when nothing could be added. Without a mask bitmap the
// picture is opaque, unless a 32-bit list gets a bitmap with an alpha
// channel in use. White pixels of the mask are transparent.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of the mask colour become transparent. A 32-bit list given a
// bitmap whose alpha channel is in use keeps that alpha instead, as a
// colour key would punch holes into a picture that has its own edges.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// Replaces image `index`, or appends with -1; the icon is scaled to the
// list's size. The index, or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
// -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST list, int index);
// ILD_BLEND25 and ILD_BLEND50 tint the picture with the selection colour.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// dx, dy of 0 draw at the list's size; other sizes scale the picture.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style);
// A new icon of the picture, or null.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);

namespace platform {

// Draws a picture of the list with cairo at (x, y) in user space, with the
// given opacity; false for a stale list or index.
bool PaintImageListImage(cairo_t* cr, HIMAGELIST list, int index, double x, double y, double alpha = 1.0);

}  // namespace platform
