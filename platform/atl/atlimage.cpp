/*
 * Keeps one GDI bitmap with its geometry cached, and moves pictures between it, image streams or
 * files, and other DCs. Attach fills the cached geometry from the handle and Forget clears it;
 * Create and Load both go through Attach. Drawing borrows a counted memory DC, while loading and
 * saving a DIB section hand its memory straight to the image library. Detach closes that DC before
 * giving the bitmap up, so Destroy deletes a bitmap that is no longer selected in it.
 */
#include "platform/atl/atlimage.h"

#include "platform/imaging/gdiplus_bitmap.h"
#include "platform/imaging/gdiplus_codecs.h"
#include "platform/win/error.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_dib.h"
#include "platform/win/gdi_objects.h"

#include <cwctype>
#include <optional>
#include <string>

namespace ATL {
namespace {

// An empty result is how both Save methods learn that a format can't be written, GUID_NULL
// included.
std::optional<CLSID> EncoderFor(REFGUID fileType) {
    if (fileType == Gdiplus::ImageFormatPNG) return Gdiplus::EncoderClsidPNG;
    if (fileType == Gdiplus::ImageFormatJPEG) return Gdiplus::EncoderClsidJPEG;
    return std::nullopt;
}

// The format a path's extension names, as the encoders list them.
GUID FormatOfPath(LPCWSTR path) {
    std::wstring name(path);
    // The last dot of the whole path counts, even one in a folder name: "a.b/pic" yields "b/pic",
    // which matches no format, and "shot.old.PNG" yields "png".
    const auto dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos) return GUID_NULL;
    std::wstring extension = name.substr(dot + 1);
    for (auto& c : extension) c = static_cast<wchar_t>(std::towlower(c));
    if (extension == L"png") return Gdiplus::ImageFormatPNG;
    if (extension == L"jpg" || extension == L"jpeg" || extension == L"jpe" || extension == L"jfif")
        return Gdiplus::ImageFormatJPEG;
    return GUID_NULL;
}

// What a decoded picture becomes: its own depth for 24 and 32 bits without
// alpha, 32 bits with the alpha channel for transparent ones.
struct LoadLayout {
    int bitsPerPixel = 32;
    DWORD flags = 0;
    Gdiplus::PixelFormat format = Gdiplus::PixelFormat32bppRGB;
};

// Formats that are neither 24-bit RGB nor carry alpha, such as palette pictures without
// transparency, keep the defaults and are widened to 32-bit RGB.
LoadLayout LayoutFor(Gdiplus::PixelFormat source) {
    LoadLayout layout;
    if (Gdiplus::IsAlphaPixelFormat(source)) {
        layout.flags = CImage::createAlphaChannel;
        layout.format = Gdiplus::PixelFormat32bppARGB;
    } else if (source == Gdiplus::PixelFormat24bppRGB) {
        layout.bitsPerPixel = 24;
        layout.format = Gdiplus::PixelFormat24bppRGB;
    }
    return layout;
}

Gdiplus::PixelFormat SaveFormat(bool hasAlphaChannel, int bitsPerPixel) {
    if (hasAlphaChannel) return Gdiplus::PixelFormat32bppARGB;
    return bitsPerPixel == 24 ? Gdiplus::PixelFormat24bppRGB : Gdiplus::PixelFormat32bppRGB;
}

}  // namespace

CImage::~CImage() { Destroy(); }

BOOL CImage::Create(int width, int height, int bitsPerPixel, DWORD flags) {
    Destroy();
    const bool alpha = (flags & createAlphaChannel) != 0;
    // The old picture is already gone here, so refused arguments also leave the image null.
    // Unknown flag bits are refused rather than ignored.
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || (alpha && bitsPerPixel != 32) || (flags & ~createAlphaChannel)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return FALSE;
    // The sign of the height gives the row order, as in any DIB header. Attach clears the alpha
    // flag, so it has to be set afterwards.
    Attach(bitmap, height < 0 ? DIBOR_TOPDOWN : DIBOR_BOTTOMUP);
    hasAlphaChannel_ = alpha;
    return TRUE;
}

void CImage::Destroy() {
    if (HBITMAP bitmap = Detach()) DeleteObject(bitmap);
}

void* CImage::GetPixelAddress(int x, int y) {
    if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
    // The pitch is signed, so the same sum works for both row orders. In a bottom-up 24-bit image
    // with 12-byte rows, (2, 1) lies at bits_ - 12 + 6.
    return bits_ + static_cast<std::ptrdiff_t>(y) * pitch_ + static_cast<std::ptrdiff_t>(x) * (bitsPerPixel_ / 8);
}

void CImage::SetHasAlphaChannel(bool hasAlphaChannel) {
    // Reading alpha from 3-byte pixels would run past every row.
    hasAlphaChannel_ = hasAlphaChannel && bitsPerPixel_ == 32 && isDibSection_;
}

HDC CImage::GetDC() const {
    if (!bitmap_) return nullptr;
    // GDI lets a bitmap be selected into only one memory DC at a time, so nested callers share
    // this one and just raise the count.
    if (dc_) {
        ++dcReferences_;
        return dc_;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return nullptr;
    HGDIOBJ previous = SelectObject(dc, bitmap_);
    if (!previous) {
        DeleteDC(dc);
        return nullptr;
    }
    dc_ = dc;
    previousBitmap_ = previous;
    dcReferences_ = 1;
    return dc_;
}

void CImage::ReleaseDC() const {
    if (!dc_ || --dcReferences_ > 0) return;
    CloseDC();
}

void CImage::CloseDC() const {
    if (!dc_) return;
    // The DC's original bitmap goes back in first, because GDI can't properly delete a bitmap that
    // is still selected into a DC.
    SelectObject(dc_, previousBitmap_);
    DeleteDC(dc_);
    dc_ = nullptr;
    previousBitmap_ = nullptr;
    dcReferences_ = 0;
}

void CImage::Attach(HBITMAP bitmap, DIBOrientation orientation) {
    // Attaching the bitmap already held only re-reads it; Destroy would delete the very handle
    // being attached.
    if (bitmap == bitmap_) {
        Detach();
    } else {
        Destroy();
    }
    DIBSECTION section{};
    const int size = GetObjectW(bitmap, sizeof section, &section);
    // GetObjectW returns the bytes it filled: a DIBSECTION for a DIB section, a BITMAP for a
    // device bitmap, 0 for a stale handle. On any other size the image stays null and does not own
    // the handle.
    if (size != static_cast<int>(sizeof(DIBSECTION)) && size != static_cast<int>(sizeof(BITMAP))) return;
    bitmap_ = bitmap;
    width_ = section.dsBm.bmWidth;
    height_ = section.dsBm.bmHeight;
    bitsPerPixel_ = section.dsBm.bmBitsPixel;
    hasAlphaChannel_ = false;
    if (size != static_cast<int>(sizeof(DIBSECTION)) || !section.dsBm.bmBits) return;
    isDibSection_ = true;
    memory_ = section.dsBm.bmBits;
    bits_ = static_cast<BYTE*>(memory_);
    pitch_ = section.dsBm.bmWidthBytes;
    if (orientation == DIBOR_DEFAULT) orientation = section.dsBmih.biHeight > 0 ? DIBOR_BOTTOMUP : DIBOR_TOPDOWN;
    if (orientation == DIBOR_BOTTOMUP) {
        // Moves bits_ to the top row, which is stored last, and turns the pitch around. With 2
        // rows of 12 bytes, bits_ becomes memory_ + 12 and the pitch -12, so row 1 is at memory_ +
        // 0.
        bits_ += static_cast<std::ptrdiff_t>(height_ - 1) * pitch_;
        pitch_ = -pitch_;
    }
}

HBITMAP CImage::Detach() {
    // This ignores the reference count: a DC still held from GetDC is no longer valid after
    // Detach, Destroy or Attach.
    CloseDC();
    HBITMAP bitmap = bitmap_;
    Forget();
    return bitmap;
}

void CImage::Forget() {
    bitmap_ = nullptr;
    width_ = height_ = bitsPerPixel_ = pitch_ = 0;
    bits_ = nullptr;
    memory_ = nullptr;
    isDibSection_ = false;
    hasAlphaChannel_ = false;
}

// A bitmap deleted behind the image's back takes its memory with it.
bool CImage::IsLive() const {
    if (!bitmap_) return false;
    DIBSECTION section{};
    const int size = GetObjectW(bitmap_, sizeof section, &section);
    if (!isDibSection_) return size == static_cast<int>(sizeof(BITMAP));
    // The memory address is compared too, since GDI may give a deleted bitmap's handle value to a
    // new one.
    return size == static_cast<int>(sizeof(DIBSECTION)) && section.dsBm.bmBits == memory_;
}

HRESULT CImage::Load(IStream* stream) {
    Destroy();
    if (!stream) return E_INVALIDARG;
    Gdiplus::Bitmap source(stream);
    if (source.GetLastStatus() != Gdiplus::Ok) return E_FAIL;
    const LoadLayout layout = LayoutFor(source.GetPixelFormat());
    const auto width = static_cast<int>(source.GetWidth());
    const auto height = static_cast<int>(source.GetHeight());
    if (!Create(width, height, layout.bitsPerPixel, layout.flags)) return E_FAIL;
    Gdiplus::BitmapData data{};
    data.Width = static_cast<UINT>(width);
    data.Height = static_cast<UINT>(height);
    // Create was given a positive height, so the pitch is negative and Scan0 is the top row; the
    // picture's first row thus lands at the end of the memory. With the user-buffer flag, LockBits
    // decodes directly into the section.
    data.Stride = pitch_;
    data.PixelFormat = layout.format;
    data.Scan0 = bits_;
    const Gdiplus::Rect all(0, 0, width, height);
    if (source.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, layout.format, &data) !=
        Gdiplus::Ok) {
        Destroy();
        return E_FAIL;
    }
    source.UnlockBits(&data);
    return S_OK;
}

HRESULT CImage::Save(IStream* stream, REFGUID fileType) const {
    const auto encoder = EncoderFor(fileType);
    if (!stream || !encoder || !IsLive()) return E_FAIL;
    if (!isDibSection_) return SaveCopyOfDeviceBitmap(stream, nullptr, fileType);
    // GDI may batch drawing calls; flushing completes them before the pixels are read from memory.
    GdiFlush();
    // This Bitmap wraps the section's memory without copying it, so the section must outlive it.
    Gdiplus::Bitmap pixels(width_, height_, pitch_, SaveFormat(hasAlphaChannel_, bitsPerPixel_), bits_);
    return pixels.Save(stream, &*encoder) == Gdiplus::Ok ? S_OK : E_FAIL;
}

HRESULT CImage::Save(LPCWSTR path, REFGUID fileType) const {
    if (!path) return E_FAIL;
    // An explicit type wins over the extension. An unknown extension gives GUID_NULL, which has no
    // encoder, so the save fails before the path is touched.
    const GUID format = fileType == GUID_NULL ? FormatOfPath(path) : fileType;
    const auto encoder = EncoderFor(format);
    if (!encoder || !IsLive()) return E_FAIL;
    if (!isDibSection_) return SaveCopyOfDeviceBitmap(nullptr, path, format);
    GdiFlush();
    Gdiplus::Bitmap pixels(width_, height_, pitch_, SaveFormat(hasAlphaChannel_, bitsPerPixel_), bits_);
    return pixels.Save(path, &*encoder) == Gdiplus::Ok ? S_OK : E_FAIL;
}

// A device bitmap has no memory of its own to read: its pixels are copied
// into a 24-bit DIB first.
HRESULT CImage::SaveCopyOfDeviceBitmap(IStream* stream, LPCWSTR path, REFGUID fileType) const {
    CImage copy;
    if (!copy.Create(width_, height_, 24)) return E_FAIL;
    HDC target = copy.GetDC();
    const BOOL copied = target && BitBlt(target, 0, 0, SRCCOPY);
    if (target) copy.ReleaseDC();
    if (!copied) return E_FAIL;
    // Exactly one of stream and path is set by the callers. The copy is a DIB section, so its Save
    // encodes directly and does not come back here.
    return stream ? copy.Save(stream, fileType) : copy.Save(path, fileType);
}

BOOL CImage::BitBlt(HDC destination, int x, int y, DWORD rop) const {
    return BitBlt(destination, x, y, width_, height_, 0, 0, rop);
}

BOOL CImage::BitBlt(HDC destination, int x, int y, int width, int height, int sourceX, int sourceY,
                    DWORD rop) const {
    // If the caller already holds the image's DC, this reuses it and the release below leaves it
    // open.
    HDC source = GetDC();
    if (!source) return FALSE;
    const BOOL done = ::BitBlt(destination, x, y, width, height, source, sourceX, sourceY, rop);
    ReleaseDC();
    return done;
}

BOOL CImage::AlphaBlend(HDC destination, int x, int y, BYTE sourceAlpha, BYTE blendOp) const {
    HDC source = GetDC();
    if (!source) return FALSE;
    BLENDFUNCTION blend;
    blend.BlendOp = blendOp;
    blend.SourceConstantAlpha = sourceAlpha;
    // With 0 the fourth byte is ignored and sourceAlpha alone sets the opacity.
    blend.AlphaFormat = hasAlphaChannel_ ? AC_SRC_ALPHA : 0;
    const BOOL done = ::AlphaBlend(destination, x, y, width_, height_, source, 0, 0, width_, height_, blend);
    ReleaseDC();
    return done;
}

BOOL CImage::Draw(HDC destination, int x, int y) const {
    if (hasAlphaChannel_) return AlphaBlend(destination, x, y);
    return BitBlt(destination, x, y, SRCCOPY);
}

}  // namespace ATL
