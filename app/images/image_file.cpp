/*
 * Loads a picture file into a 32-bit premultiplied section. The file is opened as a stream and
 * decoded by GDI+, then turned upright by its orientation tag, and only then drawn into the
 * section, whose size must be that of the turned picture. Failures to open or decode are logged
 * and give null.
 */
#include "app/images/image_file.h"

#include "platform/win/gdi_dib.h"
#include "services/log.h"

#include <string>
#include <vector>

namespace {

// The EXIF values 2 to 8; 1 and values outside the range mean no turn. GDI+ rotates clockwise and
// flips afterwards, so 5 is a quarter turn followed by a horizontal mirror.
Gdiplus::RotateFlipType TurnFor(WORD orientation) {
    switch (orientation) {
        case 2: return Gdiplus::RotateNoneFlipX;
        case 3: return Gdiplus::Rotate180FlipNone;
        case 4: return Gdiplus::Rotate180FlipX;
        case 5: return Gdiplus::Rotate90FlipX;
        case 6: return Gdiplus::Rotate90FlipNone;
        case 7: return Gdiplus::Rotate270FlipX;
        case 8: return Gdiplus::Rotate270FlipNone;
        default: return Gdiplus::RotateNoneFlipNone;
    }
}

HBITMAP CreateTopDownSection(int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // Top row first, to match the positive stride that RenderIntoSection gives its bitmap.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// The picture drawn into the section's memory through a premultiplied
// bitmap over it.
HBITMAP RenderIntoSection(Gdiplus::Image& image) {
    const auto width = static_cast<INT>(image.GetWidth());
    const auto height = static_cast<INT>(image.GetHeight());
    void* bits = nullptr;
    HBITMAP section = CreateTopDownSection(width, height, &bits);
    if (!section || !bits) return section;
    // This bitmap has no pixels of its own but draws into the section's memory, so the section
    // must exist as long as it does.
    Gdiplus::Bitmap target(width, height, width * 4, Gdiplus::PixelFormat32bppPARGB, static_cast<BYTE*>(bits));
    {
        Gdiplus::Graphics graphics(&target);
        graphics.DrawImage(&image, 0, 0, width, height);
    }
    target.CommitToExternalMemory();
    return section;
}

}  // namespace

void ApplyExifOrientation(Gdiplus::Image& image) {
    const UINT size = image.GetPropertyItemSize(Gdiplus::PropertyTagOrientation);
    // A picture without the tag reports size 0 and is left as it is.
    if (size < sizeof(Gdiplus::PropertyItem)) return;
    // Whole 64-bit units keep the item aligned for the pointer it contains; the size is rounded
    // up, so 26 bytes take 4 units. The value lies in the same buffer, behind the structure.
    std::vector<std::uint64_t> storage((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(storage.data());
    if (image.GetPropertyItem(Gdiplus::PropertyTagOrientation, size, item) != Gdiplus::Ok) return;
    if (item->type != Gdiplus::PropertyTagTypeShort) return;
    if (item->length >= sizeof(WORD) && item->value) {
        const WORD orientation = *static_cast<const WORD*>(item->value);
        const Gdiplus::RotateFlipType turn = TurnFor(orientation);
        // A quarter turn swaps the sides: value 6 makes 4000 × 3000 into 3000 × 4000.
        if (turn != Gdiplus::RotateNoneFlipNone) image.RotateFlip(turn);
    }
    // With the tag gone, a second call doesn't turn the picture again.
    image.RemovePropertyItem(Gdiplus::PropertyTagOrientation);
}

HBITMAP LoadImageFileAsBitmap(const std::wstring& path) {
    IStream* opened = nullptr;
    const HRESULT result = SHCreateStreamOnFileW(path.c_str(), STGM_READ | STGM_SHARE_DENY_NONE, &opened);
    if (FAILED(result) || !opened) {
        Log(L"Failed to open file " + path + L". Error code " + std::to_wstring(result));
        return nullptr;
    }
    // Declared before the image so that it is released after it: GDI+ may go on reading from the
    // stream for as long as the image lives.
    platform::ComPtr<IStream> stream(opened);
    Gdiplus::Image image(stream.Get());
    const Gdiplus::Status status = image.GetLastStatus();
    if (status != Gdiplus::Ok || image.GetWidth() == 0) {
        Log(L"Failed to read image from " + path + L". Error code " + std::to_wstring(static_cast<int>(status)));
        return nullptr;
    }
    ApplyExifOrientation(image);
    return RenderIntoSection(image);
}
