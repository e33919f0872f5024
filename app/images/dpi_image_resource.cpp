/*
 * Picks one of two resources by the screen's horizontal density and redraws it at the size that
 * density calls for; the same factor serves both axes.
 */
#include "app/images/dpi_image_resource.h"

#include "app/images/image_resource.h"

std::shared_ptr<Gdiplus::Bitmap> LoadDpiImageResource(UINT imageId, UINT doubleSizeImageId, ScreenDpi& dpi) {
    const int dpiX = dpi.GetX();
    const bool base = dpiX == 96;
    const float baseFactor = base ? 1.0f : 2.0f;
    const auto image = LoadImageResource(base ? imageId : doubleSizeImageId);
    if (!image) return {};
    // At 144 dpi this is 144 / 96 / 2 = 0.75, so a double-size picture 64 wide becomes 48.
    const float scale = static_cast<float>(dpiX) / 96.0f / baseFactor;
    const auto width = static_cast<INT>(static_cast<float>(image->GetWidth()) * scale);
    const auto height = static_cast<INT>(static_cast<float>(image->GetHeight()) * scale);
    if (width <= 0 || height <= 0) return {};
    auto bitmap = std::make_shared<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppPARGB);
    // A bitmap that GDI+ couldn't create reports a width of 0.
    if (bitmap->GetWidth() == 0) return {};
    Gdiplus::Graphics graphics(bitmap.get());
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.DrawImage(image.get(), 0, 0, width, height);
    return bitmap;
}
