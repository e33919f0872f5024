#pragma once

// What every standard control needs to paint itself: the DC of a paint
// (its own, or the one a parent hands over in WM_PAINT or WM_PRINTCLIENT
// to draw the control into a buffer), cairo over that DC in its logical
// coordinates, the window's density and the colours of the flat look.

#include "platform/win/gdi.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

#include <cairo.h>

#include <memory>

namespace platform {

class DeviceContextObject;
class DcDrawing;

// The DC a control paints on. A DC in wParam (a parent painting the
// control into its own buffer) is used as it is; otherwise the window's
// own paint is begun and ended.
class ControlPaint {
public:
    ControlPaint(HWND window, WPARAM givenDc);
    ~ControlPaint();
    ControlPaint(const ControlPaint&) = delete;
    ControlPaint& operator=(const ControlPaint&) = delete;

    HDC Dc() const { return dc_; }
    const RECT& Client() const { return client_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_ = nullptr;
    bool began_ = false;
    RECT client_{};
};

// Cairo drawing on a DC in its logical coordinates, clipped as the DC
// draws. Cr() is null on a stale DC; every helper below then does nothing.
// End it before drawing text through the DC.
class DcCairo {
public:
    explicit DcCairo(HDC dc);
    ~DcCairo();
    DcCairo(const DcCairo&) = delete;
    DcCairo& operator=(const DcCairo&) = delete;

    cairo_t* Cr() const;

private:
    std::shared_ptr<DeviceContextObject> dc_;
    std::unique_ptr<DcDrawing> drawing_;
};

// The density the control is shown at, and a 96-dpi length at it.
int ControlDpi(HWND window);
int ScaleToDpi(int value, int dpi);

// The colours of the flat look, as COLORREF.
namespace look {
constexpr COLORREF kAccent = 0xD77800;         // the selection blue
constexpr COLORREF kAccentHot = 0xE38A1A;
constexpr COLORREF kAccentPressed = 0xA85E00;
constexpr COLORREF kFace = 0xFDFDFD;
constexpr COLORREF kFaceHot = 0xFBF3EA;
constexpr COLORREF kFacePressed = 0xF2E3D2;
constexpr COLORREF kBorder = 0xC4C4C4;
constexpr COLORREF kBorderHot = 0xD9A35F;
constexpr COLORREF kText = 0x1E1E1E;
constexpr COLORREF kDisabledText = 0xA0A0A0;
constexpr COLORREF kDisabledFace = 0xF4F4F4;
constexpr COLORREF kTrack = 0xC8C8C8;
}  // namespace look

void SetSourceColor(cairo_t* cr, COLORREF color, double alpha = 1.0);
// A rectangle with round corners of the given radius as the current path.
void RoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius);
// Fills a rounded rectangle and strokes its border one device line inside.
void FillRounded(cairo_t* cr, const RECT& box, double radius, COLORREF fill, double fillAlpha = 1.0);
void StrokeRounded(cairo_t* cr, const RECT& box, double radius, double width, COLORREF color, double alpha = 1.0);

// The font a control draws with: the one WM_SETFONT gave, else the GUI
// font made for the window's density (owned here).
class ControlFont {
public:
    ControlFont() = default;
    ~ControlFont();
    ControlFont(const ControlFont&) = delete;
    ControlFont& operator=(const ControlFont&) = delete;

    void Set(HFONT font) { given_ = font; }
    HFONT Given() const { return given_; }
    HFONT Get(HWND window);

private:
    HFONT given_ = nullptr;
    HFONT fallback_ = nullptr;
    int fallbackDpi_ = 0;
};

// A DC to measure text in a font on, independent of any window: a window
// that is hidden or has no size yet has no pixels to draw on.
class MeasuringDc {
public:
    explicit MeasuringDc(HFONT font);
    ~MeasuringDc();
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;

    HDC Dc() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Asks the parent for the colours of a static or button (WM_CTLCOLORSTATIC
// or WM_CTLCOLORBTN): the brush the parent returns, which may be null.
HBRUSH ParentControlColors(HWND control, UINT message, HDC dc);

// Sends WM_COMMAND with the control's id and the code to its parent.
void NotifyParentCommand(HWND control, WORD code);

}  // namespace platform
