#pragma once

// The layer's one family of owning holders for cairo objects, so no code
// path has to remember a destroy call: unique holders (SurfacePtr,
// ContextPtr, PatternPtr, and CairoContextHolder for code that wants
// Get/IsValid), a surface reference that copies share (CairoSurfaceHolder,
// as GDI objects keep their pixels) and a region held by value
// (CairoRegionHolder).

#include <cairo.h>

#include <memory>
#include <utility>

namespace platform {

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct CairoPatternDeleter {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, CairoContextDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;

// Takes a new reference for a holder of its own.
inline SurfacePtr ShareSurface(cairo_surface_t* surface) {
    return SurfacePtr(surface ? cairo_surface_reference(surface) : nullptr);
}

// Copies share the surface: each holds one reference.
class CairoSurfaceHolder {
public:
    CairoSurfaceHolder() = default;
    // Takes over a reference the caller owns.
    explicit CairoSurfaceHolder(cairo_surface_t* owned) : surface_(owned) {}
    static CairoSurfaceHolder Reference(cairo_surface_t* surface) {
        return CairoSurfaceHolder(surface ? cairo_surface_reference(surface) : nullptr);
    }
    CairoSurfaceHolder(CairoSurfaceHolder&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}
    CairoSurfaceHolder& operator=(CairoSurfaceHolder&& other) noexcept {
        if (this != &other) {
            Reset();
            surface_ = std::exchange(other.surface_, nullptr);
        }
        return *this;
    }
    CairoSurfaceHolder(const CairoSurfaceHolder& other) : surface_(other.surface_ ? cairo_surface_reference(other.surface_) : nullptr) {}
    CairoSurfaceHolder& operator=(const CairoSurfaceHolder& other) {
        if (this != &other) *this = Reference(other.surface_);
        return *this;
    }
    ~CairoSurfaceHolder() { Reset(); }

    cairo_surface_t* Get() const { return surface_; }
    bool IsValid() const { return surface_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    void Reset() {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }

private:
    cairo_surface_t* surface_ = nullptr;
};

// A context of its own, released once.
class CairoContextHolder {
public:
    CairoContextHolder() = default;
    explicit CairoContextHolder(cairo_t* owned) : cr_(owned) {}
    CairoContextHolder(CairoContextHolder&& other) noexcept : cr_(std::exchange(other.cr_, nullptr)) {}
    CairoContextHolder& operator=(CairoContextHolder&& other) noexcept {
        if (this != &other) {
            Reset();
            cr_ = std::exchange(other.cr_, nullptr);
        }
        return *this;
    }
    CairoContextHolder(const CairoContextHolder&) = delete;
    CairoContextHolder& operator=(const CairoContextHolder&) = delete;
    ~CairoContextHolder() { Reset(); }

    cairo_t* Get() const { return cr_; }
    bool IsValid() const { return cr_ && cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }
    void Reset() {
        if (cr_) cairo_destroy(cr_);
        cr_ = nullptr;
    }

private:
    cairo_t* cr_ = nullptr;
};

// Copies are independent regions.
class CairoRegionHolder {
public:
    CairoRegionHolder() : region_(cairo_region_create()) {}
    explicit CairoRegionHolder(cairo_region_t* owned) : region_(owned) {}
    CairoRegionHolder(const CairoRegionHolder& other) : region_(cairo_region_copy(other.region_)) {}
    CairoRegionHolder& operator=(const CairoRegionHolder& other) {
        if (this != &other) {
            cairo_region_destroy(region_);
            region_ = cairo_region_copy(other.region_);
        }
        return *this;
    }
    ~CairoRegionHolder() { cairo_region_destroy(region_); }

    cairo_region_t* Get() const { return region_; }

private:
    cairo_region_t* region_;
};

}  // namespace platform
