#pragma once

// Small helpers for the GDI tests: DIB sections with their memory and
// pixel reads in Windows byte order.

#include "platform/win/error.h"
#include "platform/win/gdi.h"
#include "platform/win/cairo_dc_surface.h"
#include "platform/win/gdi_dc_object.h"
#include "platform/win/gdi_surface_dc.h"

#include <cstdint>
#include <cstring>

namespace gdi_test {

struct Dib {
    HBITMAP bitmap = nullptr;
    BYTE* bits = nullptr;
    LONG stride = 0;
    LONG height = 0;
    bool topDown = true;
    WORD bitCount = 32;

    // The bytes of pixel (x, y) of the picture, top row y = 0.
    const BYTE* Pixel(LONG x, LONG y) const {
        const LONG row = topDown ? y : height - 1 - y;
        return bits + static_cast<std::ptrdiff_t>(row) * stride + x * (bitCount / 8);
    }
    BYTE* Pixel(LONG x, LONG y) { return const_cast<BYTE*>(static_cast<const Dib*>(this)->Pixel(x, y)); }
    // Blue, green, red (and alpha) as one value 0xAARRGGBB; alpha 0 for 24 bits.
    std::uint32_t Value(LONG x, LONG y) const {
        const BYTE* p = Pixel(x, y);
        const std::uint32_t alpha = bitCount == 32 ? std::uint32_t(p[3]) << 24 : 0;
        return alpha | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    }
};

inline Dib MakeDib(LONG width, LONG height, WORD bitCount, bool topDown) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitCount;
    info.bmiHeader.biCompression = BI_RGB;
    Dib dib;
    void* bits = nullptr;
    dib.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dib.bits = static_cast<BYTE*>(bits);
    dib.stride = ((width * bitCount + 31) / 32) * 4;
    dib.height = height;
    dib.topDown = topDown;
    dib.bitCount = bitCount;
    return dib;
}

// A memory DC holding a bitmap, undone in reverse order.
class MemoryDc {
public:
    explicit MemoryDc(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)), bitmap_(bitmap) {
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~MemoryDc() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    operator HDC() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};

inline void Fill(HDC dc, RECT rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

}  // namespace gdi_test
