/*
 * Turns bitmap handles and packed DIB blocks into 24-bit images or PNG bytes. A DIB is copied out
 * of its global block, decoded into a Cairo surface and copied into a GDI section, and from there
 * takes the same path as a bitmap handle. PNG output goes through CopyBitmapToImage too, so alpha
 * is lost at that one step. The image or byte output is cleared before anything can fail, so a
 * failure never leaves the previous picture in it.
 */
#include "app/images/bitmap_conversions.h"

#include "app/images/gdi_holders.h"
#include "app/images/global_memory_read.h"
#include "platform/imaging/bmp_decoder.h"
#include "platform/imaging/gdiplus_codecs.h"
#include "platform/imaging/stream.h"

#include <cstring>

namespace {

// A header and at least a few bytes after it; shorter blocks are not pictures.
constexpr std::size_t kMinimumDibBytes = 44;

// A handle that GetObjectW can't describe gives 0 × 0, which CopyBitmapToImage refuses; a height
// of -480 counts as 480.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof(info), &info) == 0) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

HBITMAP CreateTopDownSection(int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, the order in which CopySurfaceRows
    // writes.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Rows of the decoded surface into the section, whose rows are as wide.
void CopySurfaceRows(cairo_surface_t* surface, BYTE* bits, int width, int height) {
    cairo_surface_flush(surface);
    const unsigned char* source = cairo_image_surface_get_data(surface);
    const int sourceStride = cairo_image_surface_get_stride(surface);
    // A 32-bit section row has no padding, so 5 pixels take exactly 20 bytes; the surface is
    // stepped by its own stride, hence one copy per row.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(bits + rowBytes * y, source + static_cast<std::size_t>(sourceStride) * y, rowBytes);
    }
}

std::vector<std::uint8_t> EncodePng(const CImage& image) {
    platform::ComPtr<platform::MemoryStream> stream(platform::MemoryStream::Create());
    if (FAILED(image.Save(stream.Get(), Gdiplus::ImageFormatPNG))) return {};
    return stream->Bytes();
}

}  // namespace

HBITMAP CreateBitmapFromPackedDib(const std::vector<std::uint8_t>& packedDib) {
    // A block that couldn't be read arrives as an empty vector and stops here as well.
    if (packedDib.size() <= kMinimumDibBytes) return nullptr;
    std::optional<platform::DecodedImage> decoded = platform::DecodeDib(packedDib);
    if (!decoded) return nullptr;
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownSection(decoded->Width(), decoded->Height(), &bits);
    if (!bitmap || !bits) return bitmap;
    CopySurfaceRows(decoded->surface.get(), static_cast<BYTE*>(bits), decoded->Width(), decoded->Height());
    return bitmap;
}

void CopyBitmapToImage(HBITMAP bitmap, CImage& image) {
    image.Destroy();
    if (!bitmap) return;
    const SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0) return;
    if (!image.Create(size.cx, size.cy, 24)) return;
    ScreenDC screen;
    MemoryDC source(screen.Get(), bitmap);
    HDC target = image.GetDC();
    const bool copied = source.Ready() && target &&
                        ::BitBlt(target, 0, 0, size.cx, size.cy, source.Get(), 0, 0, SRCCOPY);
    // The DC goes back before the image may be destroyed below, and on the failure path too.
    if (target) image.ReleaseDC();
    if (!copied) image.Destroy();
}

void BitmapToPng(HBITMAP bitmap, std::vector<std::uint8_t>& out) {
    out.clear();
    CImage image;
    CopyBitmapToImage(bitmap, image);
    if (image.IsNull()) return;
    out = EncodePng(image);
}

void DibToImage(HGLOBAL dib, CImage& image) {
    image.Destroy();
    std::vector<std::uint8_t> bytes;
    ReadGlobalMemory(dib, bytes);
    // The holder outlives the copy, whose memory DC has let go of the bitmap by the time it is
    // deleted; GDI doesn't delete a bitmap still selected into a DC.
    GdiObjectHolder bitmap(CreateBitmapFromPackedDib(bytes));
    if (!bitmap.Get()) return;
    CopyBitmapToImage(static_cast<HBITMAP>(bitmap.Get()), image);
}

void DibToPng(HGLOBAL dib, std::vector<std::uint8_t>& out) {
    out.clear();
    std::vector<std::uint8_t> bytes;
    ReadGlobalMemory(dib, bytes);
    GdiObjectHolder bitmap(CreateBitmapFromPackedDib(bytes));
    if (!bitmap.Get()) return;
    BitmapToPng(static_cast<HBITMAP>(bitmap.Get()), out);
}
