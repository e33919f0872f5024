#pragma once

// CImage: a picture held as a DIB section of 24 or 32 bits, with a memory
// DC opened on demand, loaded through the image library from any format it
// decodes and saved as PNG or JPEG.
//
// Pixels are reached from the top row: GetBits points at it and GetPitch
// is negative for a bottom-up DIB (a positive height given to Create).
// A 32-bit image made with createAlphaChannel, or loaded from a file with
// transparency, holds straight (not premultiplied) ARGB; without the flag
// its fourth byte means nothing and saving drops it. 24-bit images are
// opaque.
//
// Every call is safe on a null image or one whose bitmap went stale: it
// fails (FALSE, null, E_FAIL) and leaves nothing half made.

#include "platform/imaging/stream.h"
#include "platform/win/gdi_blit.h"
#include "platform/win/guid.h"
#include "platform/win/types.h"

namespace ATL {

class CImage {
public:
    static constexpr DWORD createAlphaChannel = 0x01;
    enum DIBOrientation { DIBOR_DEFAULT, DIBOR_BOTTOMUP, DIBOR_TOPDOWN };

    CImage() = default;
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // A zeroed DIB section, replacing what the image held. 24 or 32 bits;
    // createAlphaChannel only with 32. FALSE leaves the image null.
    BOOL Create(int width, int height, int bitsPerPixel, DWORD flags = 0);
    // Deletes the bitmap (closing the image's DC first); the image is null.
    void Destroy();
    bool IsNull() const { return bitmap_ == nullptr; }

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetBPP() const { return bitsPerPixel_; }
    // Bytes from one row to the next below it; 0 for a bitmap that is not a DIB section.
    int GetPitch() const { return pitch_; }
    // The top row's first pixel; null for a null image or one that is not a DIB section.
    void* GetBits() { return bits_; }
    const void* GetBits() const { return bits_; }
    void* GetPixelAddress(int x, int y);
    bool IsDIBSection() const { return isDibSection_; }
    // Only a 32-bit image can carry alpha; the call is ignored for others.
    void SetHasAlphaChannel(bool hasAlphaChannel);
    // Whether the fourth byte of each pixel is straight alpha.
    bool HasAlphaChannel() const { return hasAlphaChannel_; }

    // One memory DC with the bitmap selected, counted: every GetDC needs its
    // ReleaseDC. Null for a null or stale image.
    HDC GetDC() const;
    void ReleaseDC() const;

    // Takes the bitmap over, replacing what the image held, and reads its
    // size, depth and row order back from it (DIBOR_DEFAULT: as it was made).
    // A stale handle leaves the image null. The alpha flag starts cleared.
    void Attach(HBITMAP bitmap, DIBOrientation orientation = DIBOR_DEFAULT);
    // Lets go of the bitmap without deleting it; the image is null.
    HBITMAP Detach();
    operator HBITMAP() const { return bitmap_; }

    // Decodes the stream from its position on, replacing what the image
    // held: 24 bits for opaque pictures, 32 with the alpha channel for
    // transparent ones. E_FAIL (the image null) for data that is not a
    // picture the image library decodes.
    HRESULT Load(IStream* stream);
    // ImageFormatPNG or ImageFormatJPEG; for a path GUID_NULL chooses by
    // its extension. A failed save to a path leaves an existing file as it was.
    HRESULT Save(IStream* stream, REFGUID fileType) const;
    HRESULT Save(LPCWSTR path, REFGUID fileType = GUID_NULL) const;

    BOOL BitBlt(HDC destination, int x, int y, DWORD rop = SRCCOPY) const;
    BOOL BitBlt(HDC destination, int x, int y, int width, int height, int sourceX, int sourceY,
                DWORD rop = SRCCOPY) const;
    // With per-pixel alpha when the image has an alpha channel.
    BOOL AlphaBlend(HDC destination, int x, int y, BYTE sourceAlpha = 0xFF, BYTE blendOp = AC_SRC_OVER) const;
    // AlphaBlend for an image with an alpha channel, else a plain copy.
    BOOL Draw(HDC destination, int x, int y) const;

private:
    void Forget();
    void CloseDC() const;
    bool IsLive() const;
    HRESULT SaveCopyOfDeviceBitmap(IStream* stream, LPCWSTR path, REFGUID fileType) const;

    HBITMAP bitmap_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int pitch_ = 0;
    BYTE* bits_ = nullptr;
    void* memory_ = nullptr;  // the section's memory as GDI reports it, to notice a stale handle
    bool isDibSection_ = false;
    bool hasAlphaChannel_ = false;
    mutable HDC dc_ = nullptr;
    mutable HGDIOBJ previousBitmap_ = nullptr;
    mutable int dcReferences_ = 0;
};

}  // namespace ATL

using ATL::CImage;
