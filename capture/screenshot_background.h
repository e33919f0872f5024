#pragma once

// The backdrop of window isolation: a borderless window of ours in one
// solid colour, stacked directly below the window being isolated, so that
// a grab shows the window over white and then over black. It never takes
// the activation; destroying the holder destroys the window.

#include "platform/win/types.h"

namespace Screenshot {

class ScreenshotBackground {
public:
    ScreenshotBackground() = default;
    ~ScreenshotBackground();
    ScreenshotBackground(const ScreenshotBackground&) = delete;
    ScreenshotBackground& operator=(const ScreenshotBackground&) = delete;

    // A hidden white backdrop over `rect`, topmost when the window it goes
    // under is. False when the window can't be made.
    [[nodiscard]] bool Create(const RECT& rect, bool topmost);
    // Shows the backdrop and stacks it directly below `window`, checking a
    // few times that it stayed there; false when it did not.
    bool ShowBelow(HWND window);
    // Repaints in the colour and presents at once.
    void SetColour(COLORREF colour);
    COLORREF Colour() const { return colour_; }
    HWND Window() const { return window_; }

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Fill(HDC dc) const;

    HWND window_ = nullptr;
    COLORREF colour_ = RGB(255, 255, 255);
};

}  // namespace Screenshot
