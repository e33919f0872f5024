/*
 * Builds new pictures from existing ones and leaves the sources unchanged. The composing functions
 * share a pattern: refuse an input without size, make a target through MakeBitmap, then draw into
 * it with explicit pixel sizes. Those sizes matter, since GDI+ would otherwise scale a picture by
 * its stored resolution. DrawImageTinted draws straight to a DC instead, and
 * MeasureStringTypographic only measures.
 */
#include "app/images/gdiplus_image_helpers.h"

#include "app/images/gdi_holders.h"

#include <algorithm>

namespace {

constexpr float kRedWeight = 0.3f;
constexpr float kGreenWeight = 0.59f;
constexpr float kBlueWeight = 0.11f;

// Rows are the inputs red, green, blue, alpha and a constant 1; columns are the outputs. Each
// colour output is tint + (1 - tint) × luminance: with a tint channel of 0.2, black gives 0.2,
// mid-grey 0.2 + 0.8 × 0.5 = 0.6 and white 1. White stays white because the three weights add up
// to 1.
Gdiplus::ColorMatrix TintMatrix(COLORREF tint) {
    const float channels[3] = {(tint & 0xFF) / 255.0f, ((tint >> 8) & 0xFF) / 255.0f,
                               ((tint >> 16) & 0xFF) / 255.0f};
    Gdiplus::ColorMatrix matrix{};
    for (int out = 0; out < 3; ++out) {
        const float keep = 1.0f - channels[out];
        matrix.m[0][out] = keep * kRedWeight;
        matrix.m[1][out] = keep * kGreenWeight;
        matrix.m[2][out] = keep * kBlueWeight;
        matrix.m[4][out] = channels[out];
    }
    // Alpha passes through untouched.
    matrix.m[3][3] = 1.0f;
    matrix.m[4][4] = 1.0f;
    return matrix;
}

// The null test comes first; a picture that failed to load has no width and is refused as well.
bool HasSize(Gdiplus::Image* image) { return image && image->GetWidth() > 0 && image->GetHeight() > 0; }

// GDI+ constructors report failure through the status, not by throwing. The retry runs at most
// once, because a failure in the fallback format returns empty.
std::shared_ptr<Gdiplus::Bitmap> MakeBitmap(int width, int height, Gdiplus::PixelFormat format) {
    if (width <= 0 || height <= 0) return {};
    auto bitmap = std::make_shared<Gdiplus::Bitmap>(width, height, format);
    if (bitmap->GetLastStatus() == Gdiplus::Ok && bitmap->GetWidth() > 0) return bitmap;
    // Formats a bitmap can't be made in (indexed ones) take 32 bits with alpha.
    if (format == Gdiplus::PixelFormat32bppARGB) return {};
    return MakeBitmap(width, height, Gdiplus::PixelFormat32bppARGB);
}

int WidthOf(Gdiplus::Image* image) { return static_cast<int>(image->GetWidth()); }
int HeightOf(Gdiplus::Image* image) { return static_cast<int>(image->GetHeight()); }

}  // namespace

void DrawImageTinted(HDC dc, COLORREF tint, int x, int y, int width, int height, Gdiplus::Image* image) {
    if (!dc || !HasSize(image)) return;
    Gdiplus::ImageAttributes attributes;
    const Gdiplus::ColorMatrix matrix = TintMatrix(tint);
    attributes.SetColorMatrix(&matrix);
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(image, Gdiplus::Rect(x, y, width, height), 0, 0, WidthOf(image), HeightOf(image),
                       Gdiplus::UnitPixel, &attributes);
}

// Only the height is stretched: a 16 × 16 image with height 24 gives 16 × 24.
HBITMAP CreateHBitmapFromImage(Gdiplus::Image* image, int height) {
    if (!HasSize(image) || height < 0) return nullptr;
    const int width = WidthOf(image);
    if (height == 0) height = HeightOf(image);
    Gdiplus::Bitmap target(width, height, Gdiplus::PixelFormat32bppPARGB);
    {
        // The inner scope ends the graphics, and with it the drawing, before the pixels are taken
        // out.
        Gdiplus::Graphics graphics(&target);
        graphics.DrawImage(image, 0, 0, width, height);
    }
    HBITMAP bitmap = nullptr;
    if (target.GetHBITMAP(Gdiplus::Color(0x00FFFFFF), &bitmap) != Gdiplus::Ok) return nullptr;
    return bitmap;
}

// Both pictures are aligned at the top: 10 × 20 and 30 × 16 give 40 × 20, with nothing drawn in
// the last 4 rows under the second.
std::shared_ptr<Gdiplus::Bitmap> JoinImagesHorizontally(Gdiplus::Image* a, Gdiplus::Image* b) {
    if (!HasSize(a) || !HasSize(b)) return {};
    auto joined = MakeBitmap(WidthOf(a) + WidthOf(b), std::max(HeightOf(a), HeightOf(b)), a->GetPixelFormat());
    if (!joined) return {};
    Gdiplus::Graphics graphics(joined.get());
    graphics.DrawImage(a, 0, 0, WidthOf(a), HeightOf(a));
    graphics.DrawImage(b, WidthOf(a), 0, WidthOf(b), HeightOf(b));
    return joined;
}

std::shared_ptr<Gdiplus::Bitmap> TileImage(Gdiplus::Image* image, int width, int height) {
    if (!HasSize(image)) return {};
    auto tiled = MakeBitmap(width, height, image->GetPixelFormat());
    if (!tiled) return {};
    Gdiplus::Graphics graphics(tiled.get());
    // A picture 8 wide in a target of 20 is drawn at 0, 8 and 16, the last copy cut at the edge.
    // HasSize has ruled out a width of 0, with which the loop would never advance.
    for (int x = 0; x < width; x += WidthOf(image)) graphics.DrawImage(image, x, 0, WidthOf(image), HeightOf(image));
    return tiled;
}

std::shared_ptr<Gdiplus::Bitmap> DrawTextOnImage(const Gdiplus::Font& font, Gdiplus::ARGB color, float x, float y,
                                                 Gdiplus::Image* image, const std::wstring& text) {
    if (!HasSize(image)) return {};
    auto copy = MakeBitmap(WidthOf(image), HeightOf(image), image->GetPixelFormat());
    if (!copy) return {};
    Gdiplus::Graphics graphics(copy.get());
    graphics.DrawImage(image, 0, 0, WidthOf(image), HeightOf(image));
    const Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
    // The string format must match the one in MeasureStringTypographic, or the text won't fill the
    // box that callers used to place it.
    graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::PointF(x, y),
                        Gdiplus::StringFormat::GenericTypographic(), &brush);
    return copy;
}

TextBounds MeasureStringTypographic(const Gdiplus::Font& font, const std::wstring& text) {
    // Declared before the graphics so that the DC is released after the graphics that uses it.
    ScreenDC screen;
    if (!screen.Get()) return {};
    Gdiplus::Graphics graphics(screen.Get());
    Gdiplus::RectF box;
    if (graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::PointF(0, 0),
                               Gdiplus::StringFormat::GenericTypographic(), &box) != Gdiplus::Ok)
        return {};
    return TextBounds{static_cast<int>(box.X), static_cast<int>(box.Y), static_cast<int>(box.Width),
                      static_cast<int>(box.Height)};
}
