#pragma once

#include "editor/color.h"
#include "editor/status.h"

#include <cairo.h>

#include <vector>

namespace CairoEditor {

// The editor's picture type: owns one cairo reference to a surface, in
// practice a 32-bit ARGB image surface. Copies share the cairo surface.
// A default surface holds no cairo surface; every operation is safe on it and
// on cairo's error surfaces (size 0, transparent pixels, an error status).
class Surface {
public:
    Surface() = default;
    // Takes a new reference to the given surface; null stays null.
    explicit Surface(cairo_surface_t* surface);
    // A new ARGB32 image surface; an impossible size leaves cairo's error
    // surface, which reads as 0 x 0.
    Surface(int width, int height);
    Surface(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(const Surface& other);
    Surface& operator=(Surface&& other) noexcept;
    virtual ~Surface();

    // Takes over the caller's reference (for surfaces just created by cairo).
    static Surface Adopt(cairo_surface_t* surface);

    // Borrowed handle, may be null; the caller takes its own reference to keep it.
    cairo_surface_t* GetCairoSurface() const { return surface_; }
    // Replaces the held surface with a new reference to the given one.
    void SetCairoSurface(cairo_surface_t* surface);
    void Reset() { SetCairoSurface(nullptr); }

    // A surface is valid when it exists and cairo reports no error for it.
    bool IsValid() const;
    // cairo's status of the held surface; CAIRO_STATUS_NULL_POINTER without one.
    Status GetStatus() const;

    // 0 unless the surface is an image surface.
    int GetWidth() const;
    int GetHeight() const;

    // Replaces out with the surface as a PNG file. On failure out is left
    // empty and the status says why.
    [[nodiscard]] Status WritePng(std::vector<unsigned char>& out) const;
    // Replaces the held surface with the decoded picture; on failure the
    // surface is cairo's error surface (0 x 0) and the status says why.
    [[nodiscard]] Status ReadPng(const std::vector<unsigned char>& in);

    // The stored (premultiplied) pixel; (0, 0, 0, 0) outside the picture or
    // for a format other than ARGB32 and RGB24.
    Color GetPixel(unsigned x, unsigned y) const;

private:
    cairo_surface_t* surface_ = nullptr;
};

// cairo write function that appends each block to a std::vector<unsigned char>
// passed as the closure.
cairo_status_t AppendPngBytes(void* closure, const unsigned char* data, unsigned int length);

}  // namespace CairoEditor
