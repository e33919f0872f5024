#pragma once

// Owning holders for the GDI objects the conversions make, so that every
// screen DC is released and every temporary bitmap and DC deleted.

#include "platform/win/gdi.h"
#include "platform/win/paint.h"

#include <utility>

// The screen's device context for the holder's life; null when there is none.
class ScreenDC {
public:
    ScreenDC() : dc_(GetDC(nullptr)) {}
    ~ScreenDC() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// A memory DC compatible with another, with one object selected into it
// until the holder ends.
class MemoryDC {
public:
    MemoryDC(HDC compatibleWith, HGDIOBJ selected) : dc_(CreateCompatibleDC(compatibleWith)) {
        if (dc_ && selected) previous_ = SelectObject(dc_, selected);
    }
    ~MemoryDC() {
        if (!dc_) return;
        if (previous_) SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC Get() const { return dc_; }
    // False when the DC or the selection failed.
    bool Ready() const { return dc_ && previous_; }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

// Deletes a GDI object unless it was released.
class GdiObjectHolder {
public:
    explicit GdiObjectHolder(HGDIOBJ object = nullptr) : object_(object) {}
    ~GdiObjectHolder() {
        if (object_) DeleteObject(object_);
    }
    GdiObjectHolder(const GdiObjectHolder&) = delete;
    GdiObjectHolder& operator=(const GdiObjectHolder&) = delete;
    HGDIOBJ Get() const { return object_; }
    HGDIOBJ Release() { return std::exchange(object_, nullptr); }

private:
    HGDIOBJ object_;
};
