#pragma once

// Gdiplus::Bitmap: an image made in memory, over the caller's pixel memory,
// or decoded; with locked access to its pixels and conversion to a DIB
// section. Formats: 24bppRGB, 32bppRGB, 32bppARGB and 32bppPARGB.

#include "platform/imaging/gdiplus_image.h"

#include <vector>

namespace Gdiplus {

class Bitmap : public Image {
public:
    // Transparent for alpha formats, opaque black otherwise, as GDI+.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    // Over memory the caller keeps alive for the bitmap's life: rows of
    // stride bytes (negative: bottom-up) from scan0. 32bppPARGB with a
    // positive stride is drawn on in place; other layouts are copied in now
    // and written back when a Graphics on the bitmap ends or is flushed, and
    // when a written lock is released.
    Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
    explicit Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    ~Bitmap() override;

    // One lock at a time (WrongState otherwise); rect null means all.
    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
    Status UnlockBits(BitmapData* data);
    Status GetPixel(INT x, INT y, Color* color);

    // A new 32-bit top-down DIB section holding the picture over background
    // (premultiplied, as AlphaBlend takes it).
    Status GetHBITMAP(const Color& background, HBITMAP* bitmap);

    // Writes the pixels back to the caller's memory, for layouts drawn on a copy.
    void CommitToExternalMemory();

private:
    struct Lock {
        Rect rect;
        UINT flags = 0;
        PixelFormat format = PixelFormatUndefined;
        std::vector<BYTE> buffer;
        BitmapData* data = nullptr;
    };

    bool CreatePixels(INT width, INT height, PixelFormat format);
    void ImportExternalMemory();

    BYTE* scan0_ = nullptr;
    INT stride_ = 0;
    bool copiesExternal_ = false;
    std::optional<Lock> lock_;
};

}  // namespace Gdiplus
