#pragma once

// The backdrop of window isolation: a borderless window of ours in one
// solid colour, stacked directly below the window being isolated, so that
// a grab shows the window over white and then over black. It never takes
// the activation; destroying the holder destroys the window.

#include "capture/picture.h"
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
    // The backdrop's opacity goes from nothing to full (or back) over the
    // given milliseconds on the layer's clock.
    void FadeIn(int milliseconds);
    void FadeOut(int milliseconds);
    // Repaints in the colour and presents at once.
    void SetColour(COLORREF colour);
    COLORREF Colour() const { return colour_; }
    // Between the white and the black grab: stripes fade in over white,
    // move, and fade out over black, in three phases of t1, t2 and t3 ms
    // on the layer's clock; the backdrop is black afterwards.
    void AnimateStripes(int stripeWidth, int t1, int t2, int t3);
    HWND Window() const { return window_; }

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Fill(HDC dc) const;
    void Paint(HDC dc);
    void Repaint();
    template <typename Step>
    void RunPhase(int milliseconds, Step step);
    void SetOpacity(double opacity);

    HWND window_ = nullptr;
    COLORREF colour_ = RGB(255, 255, 255);
    Picture stripes_;
    Picture composeBuffer_;
    bool animating_ = false;
    bool blendFrames_ = false;
    COLORREF fillColour_ = RGB(255, 255, 255);
    double stripeAlpha_ = 0;
    int stripeOffset_ = 0;
};

}  // namespace Screenshot
