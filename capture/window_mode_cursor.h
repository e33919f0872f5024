#pragma once

// The cursor of window mode in the selection overlay: a small camera
// pictogram kept in the program's constant data, as a 32-bit alpha cursor
// with its hot spot in the middle.

#include "platform/win/types.h"

#include <cstdint>
#include <span>

namespace Screenshot {

// The pictogram's PNG bytes (26 x 21, RGBA).
std::span<const std::uint8_t> WindowModeCursorImage();

// A cursor from PNG bytes, hot spot at the picture's centre; null when the
// bytes are not a picture or the cursor can't be made. The caller owns it.
HCURSOR MakeCursorFromPng(std::span<const std::uint8_t> png);

// The camera cursor; null when it can't be made. The caller owns it.
HCURSOR LoadCursorFromImageResource();

// Owns the window-mode cursor. When the camera can't be made it holds the
// standard arrow instead, so a missing pictogram never stops a capture.
class WindowModeCursor {
public:
    WindowModeCursor() : WindowModeCursor(WindowModeCursorImage()) {}
    explicit WindowModeCursor(std::span<const std::uint8_t> png);
    ~WindowModeCursor();
    WindowModeCursor(const WindowModeCursor&) = delete;
    WindowModeCursor& operator=(const WindowModeCursor&) = delete;

    HCURSOR Get() const { return cursor_; }
    bool IsFallback() const { return fallback_; }

private:
    HCURSOR cursor_ = nullptr;
    bool fallback_ = false;
};

}  // namespace Screenshot
