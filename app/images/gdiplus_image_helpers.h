#pragma once

// Small compositions of GDI+ images: tinted drawing, joining, tiling,
// captions, and conversion to bitmaps for image lists and buttons.
// Functions that make a picture return an empty pointer when an input is
// missing or the picture can't be made.

#include "platform/imaging/gdiplus.h"
#include "platform/win/types.h"

#include <memory>
#include <string>

// Draws the image into the rectangle with black turned into tint and white
// kept white (each pixel by its luminance); alpha is kept.
void DrawImageTinted(HDC dc, COLORREF tint, int x, int y, int width, int height, Gdiplus::Image* image);

// A 32-bit bitmap of the image stretched to height (0: its own height) at
// its own width, premultiplied, owned by the caller; null on failure.
HBITMAP CreateHBitmapFromImage(Gdiplus::Image* image, int height = 0);

// a then b side by side, in a's pixel format, as high as the higher.
std::shared_ptr<Gdiplus::Bitmap> JoinImagesHorizontally(Gdiplus::Image* a, Gdiplus::Image* b);
// width × height filled column by column with copies of the image from (0, 0).
std::shared_ptr<Gdiplus::Bitmap> TileImage(Gdiplus::Image* image, int width, int height);
// A copy of the image with the text drawn at (x, y) in a solid colour.
std::shared_ptr<Gdiplus::Bitmap> DrawTextOnImage(const Gdiplus::Font& font, Gdiplus::ARGB color, float x, float y,
                                                 Gdiplus::Image* image, const std::wstring& text);

struct TextBounds {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// The text's box measured tight to the glyphs on the screen, truncated.
TextBounds MeasureStringTypographic(const Gdiplus::Font& font, const std::wstring& text);
