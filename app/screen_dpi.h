#pragma once

// The screen's density, read once from the screen's device context, and the
// scaling rules the panels and controls share. Sizes are given for 96 dpi.
class ScreenDpi {
public:
    ScreenDpi() = default;
    // A cache that starts filled, for a density known from elsewhere.
    ScreenDpi(int dpiX, int dpiY);

    int GetX();
    int GetY();
    // n * dpiY / 96.
    int ScaleY(int n);
    // n * 96 / dpiX.
    int UnscaleX(int n);
    // A 125 % enlargement for every density above 120 dpi, none below:
    // the panels' images come only in the 96 and 120 dpi sizes.
    int ScaleCapped(int n);
    // A value scaled for the screen turned into the value for 120 dpi.
    int RescaleCapped(int n);
    int GetToolbarIconSize();

private:
    void Initialise();

    bool initialised_ = false;
    int dpiX_ = 96;
    int dpiY_ = 96;
};
