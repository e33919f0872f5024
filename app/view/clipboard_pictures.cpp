/*
 * Converts between PNG bytes, GDI bitmaps and packed DIBs by drawing through cairo surfaces.
 * Towards the clipboard, the PNG is decoded and painted over white into a screen-compatible bitmap
 * that the caller then owns. In the other direction, bitmaps are copied into an opaque surface,
 * while DIBs are decoded directly, and both end in the same PNG encoder. Failures come back as a
 * null bitmap or an empty vector.
 */
#include "app/view/clipboard_pictures.h"

#include "platform/imaging/bmp_decoder.h"
#include "platform/imaging/cairo_holders.h"
#include "platform/imaging/png_decoder.h"
#include "platform/imaging/png_encoder.h"
#include "platform/win/cairo_dc_surface.h"
#include "platform/win/gdi_bitmap.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/paint.h"

namespace {

// A failed encoding becomes an empty vector, the same answer the callers give for unreadable
// input.
std::vector<std::uint8_t> EncodeOrEmpty(cairo_surface_t* surface) {
    std::optional<std::vector<std::uint8_t>> png = platform::EncodePng(surface);
    return png ? std::move(*png) : std::vector<std::uint8_t>();
}

// Draws the picture over white onto the bitmap's pixels.
bool ComposeOverWhite(HBITMAP bitmap, HDC memoryDC, cairo_surface_t* picture) {
    // The previous object is kept because the bitmap must be selected out again before the DC is
    // deleted and the bitmap is handed on.
    HGDIOBJ previous = ::SelectObject(memoryDC, bitmap);
    platform::SurfacePtr target(platform::CreateCairoSurfaceForDC(memoryDC));
    const bool drawn = cairo_surface_status(target.get()) == CAIRO_STATUS_SUCCESS;
    if (drawn) {
        platform::ContextPtr context(cairo_create(target.get()));
        // White goes down first, so transparent parts of the picture end up white and
        // half-transparent ones blend with it.
        cairo_set_source_rgb(context.get(), 1, 1, 1);
        cairo_paint(context.get());
        cairo_set_source_surface(context.get(), picture, 0, 0);
        cairo_paint(context.get());
        // Pending drawing has to reach the bitmap before it leaves the DC.
        cairo_surface_flush(target.get());
    }
    ::SelectObject(memoryDC, previous);
    return drawn;
}

}  // namespace

HBITMAP PngToClipboardBitmap(const std::vector<std::uint8_t>& png) {
    std::optional<platform::DecodedImage> image = platform::DecodePng(png);
    if (!image) return nullptr;
    HDC screen = ::GetDC(nullptr);
    // Made from the screen DC, since a new memory DC holds a monochrome bitmap and would give a
    // monochrome result.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, image->Width(), image->Height());
    HDC memoryDC = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    const bool drawn = bitmap && memoryDC && ComposeOverWhite(bitmap, memoryDC, image->surface.get());
    if (memoryDC) ::DeleteDC(memoryDC);
    // The bitmap is released here on failure; on success it passes to the caller.
    if (!drawn && bitmap) ::DeleteObject(bitmap);
    return drawn ? bitmap : nullptr;
}

// Only reads the bitmap; the handle stays with the caller.
std::vector<std::uint8_t> ClipboardBitmapToPng(HBITMAP bitmap) {
    if (!bitmap) return {};
    platform::SurfacePtr pixels(platform::CreateCairoSurfaceForBitmap(bitmap));
    if (cairo_surface_status(pixels.get()) != CAIRO_STATUS_SUCCESS) return {};
    const int width = cairo_image_surface_get_width(pixels.get());
    const int height = cairo_image_surface_get_height(pixels.get());
    if (width <= 0 || height <= 0) return {};
    // RGB24 has no alpha channel, so the encoded picture is opaque.
    platform::SurfacePtr opaque(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    platform::ContextPtr context(cairo_create(opaque.get()));
    // As a blit into a 24-bit picture: the colour channels, whatever the
    // fourth byte holds.
    cairo_set_operator(context.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(context.get(), pixels.get(), 0, 0);
    cairo_paint(context.get());
    cairo_surface_flush(opaque.get());
    return EncodeOrEmpty(opaque.get());
}

std::vector<std::uint8_t> PackedDibToPng(const std::vector<std::uint8_t>& dib) {
    std::optional<platform::DecodedImage> image = platform::DecodeDib(dib);
    if (!image) return {};
    return EncodeOrEmpty(image->surface.get());
}
