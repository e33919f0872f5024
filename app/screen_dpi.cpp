/*
 * The density is read at most once per object and then served from the two fields. The scaling
 * functions ask GetX or GetY, never the fields, because those two run Initialise first. MulDiv
 * multiplies before it divides and rounds to the nearest whole number.
 */
#include "app/screen_dpi.h"

#include "platform/win/mul_div.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/paint.h"

namespace {

constexpr int kBaseDpi = 96;
constexpr int kCapDpi = 120;
constexpr int kToolbarIconSize = 32;

}  // namespace

ScreenDpi::ScreenDpi(int dpiX, int dpiY) : initialised_(true), dpiX_(dpiX), dpiY_(dpiY) {}

// Without a screen DC the values stay 96 and are not asked for again.
void ScreenDpi::Initialise() {
    if (initialised_) return;
    initialised_ = true;
    HDC screen = GetDC(nullptr);
    if (!screen) return;
    const int x = GetDeviceCaps(screen, LOGPIXELSX);
    const int y = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (x > 0) dpiX_ = x;
    if (y > 0) dpiY_ = y;
}

int ScreenDpi::GetX() {
    Initialise();
    return dpiX_;
}

int ScreenDpi::GetY() {
    Initialise();
    return dpiY_;
}

int ScreenDpi::ScaleY(int n) { return MulDiv(n, GetY(), kBaseDpi); }

int ScreenDpi::UnscaleX(int n) { return MulDiv(n, kBaseDpi, GetX()); }

int ScreenDpi::ScaleCapped(int n) { return GetX() > kCapDpi ? MulDiv(n, kCapDpi, kBaseDpi) : n; }

// At 144 dpi a value of 48 is first brought back to 96 dpi, 48 * 96 / 144 = 32, then enlarged to
// 32 * 120 / 96 = 40.
int ScreenDpi::RescaleCapped(int n) {
    if (GetX() <= kCapDpi) return n;
    return ScaleCapped(MulDiv(n, kBaseDpi, GetX()));
}

int ScreenDpi::GetToolbarIconSize() { return MulDiv(kToolbarIconSize, GetX(), kBaseDpi); }
