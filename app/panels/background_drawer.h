#pragma once

// The zoom control and its children have no background of their own: each
// shows the footer bar's picture under it, drawn into its buffer first.

#include "platform/win/paint.h"
#include "platform/win/types.h"

// Draws the part of background's client area that lies under window into
// dc, whose origin is window's client origin.
void DrawWindowBackground(HWND background, HWND window, HDC dc);

// A buffered paint of a window: a memory DC over the client area that is
// copied to the screen (or into the DC the caller gave) when it ends.
class BufferedWindowPaint {
public:
    BufferedWindowPaint(HWND window, WPARAM givenDc);
    ~BufferedWindowPaint();
    BufferedWindowPaint(const BufferedWindowPaint&) = delete;
    BufferedWindowPaint& operator=(const BufferedWindowPaint&) = delete;

    // Null when no buffer could be made; the paint then does nothing.
    HDC Dc() const { return memory_; }
    RECT Client() const { return client_; }

private:
    HWND window_;
    HDC target_ = nullptr;
    PAINTSTRUCT paint_{};
    bool began_ = false;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    RECT client_{};
};
