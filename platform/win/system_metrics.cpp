/*
 * Answers metric and parameter queries from a snapshot of the monitors that is read again for each
 * query needing one, so no geometry is cached here. Sizes that depend on the screen come straight
 * from the snapshot, and the other element sizes are 96-dpi constants scaled to the primary
 * monitor's density. The one piece of state kept between calls is the foreground lock timeout.
 */
#include "platform/win/system_metrics.h"

#include "platform/backend/backend.h"
#include "platform/win/error.h"
#include "platform/win/window_rect.h"

#include <atomic>

namespace {

using platform::MonitorDescription;

// With no monitors the rectangles stay empty, the count is 0 and the density is 96, so fixed sizes
// still come out unscaled.
struct Screen {
    RECT primary{};
    RECT primaryWork{};
    RECT virtualScreen{};
    int count = 0;
    UINT dpi = 96;
};

Screen ReadScreen() {
    Screen screen;
    const auto monitors = platform::CurrentBackend().Monitors();
    screen.count = static_cast<int>(monitors.size());
    for (const MonitorDescription& m : monitors) {
        // Relies on UnionRect ignoring an empty rectangle, since the union starts out as one.
        UnionRect(&screen.virtualScreen, &screen.virtualScreen, &m.rect);
        // The first monitor stands in as primary until a flagged one replaces it, so a setup with
        // no flagged monitor still gets screen sizes. If several are flagged, the last one wins.
        if (m.primary || IsRectEmpty(&screen.primary)) {
            screen.primary = m.rect;
            screen.primaryWork = m.work;
            // A density of 0 would scale every size down to 0, so it counts as 96.
            screen.dpi = m.dpi ? m.dpi : 96;
        }
    }
    return screen;
}

// A size given for 96 dpi at the primary monitor's density.
int Scaled(int value, UINT dpi) { return static_cast<int>((static_cast<long long>(value) * dpi + 48) / 96); }

// Sizes round to the nearest pixel: 17 at 144 dpi is (2448 + 48) / 96 = 26. Borders stay 1 pixel
// at any density.
int Fixed(int index, UINT dpi) {
    switch (index) {
        case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
        case SM_CYVTHUMB: case SM_CXHTHUMB: return Scaled(17, dpi);
        case SM_CYCAPTION: return Scaled(23, dpi);
        case SM_CXBORDER: case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME: case SM_CYDLGFRAME: return Scaled(3, dpi);
        case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return Scaled(32, dpi);
        case SM_CYMENU: return Scaled(20, dpi);
        case SM_CXMIN: return Scaled(136, dpi);
        case SM_CYMIN: return Scaled(39, dpi);
        case SM_CXSIZE: case SM_CYSIZE: return Scaled(36, dpi);
        case SM_CXFRAME: case SM_CYFRAME: return Scaled(4, dpi);
        case SM_CXEDGE: case SM_CYEDGE: return Scaled(2, dpi);
        case SM_CXSMICON: case SM_CYSMICON: return Scaled(16, dpi);
        case SM_CXDRAG: case SM_CYDRAG: return Scaled(4, dpi);
        case SM_CXPADDEDBORDER: return Scaled(4, dpi);
        case SM_CMOUSEBUTTONS: return 5;
        case SM_MOUSEWHEELPRESENT: case SM_SAMEDISPLAYFORMAT: return 1;
        case SM_SWAPBUTTON: case SM_REMOTESESSION: return 0;
        default: return 0;
    }
}

}  // namespace

int GetSystemMetrics(int index) {
    const Screen s = ReadScreen();
    switch (index) {
        case SM_CXSCREEN: return s.primary.right - s.primary.left;
        case SM_CYSCREEN: return s.primary.bottom - s.primary.top;
        case SM_CXFULLSCREEN: return s.primaryWork.right - s.primaryWork.left;
        // The work area less a caption: 1040 pixels at 96 dpi give 1040 - 23 = 1017.
        case SM_CYFULLSCREEN: return s.primaryWork.bottom - s.primaryWork.top - Fixed(SM_CYCAPTION, s.dpi);
        // A maximized window's frame hangs over the work area on both sides: 1920 pixels at 96 dpi
        // give 1920 + 2 * 4 = 1928.
        case SM_CXMAXIMIZED: return s.primaryWork.right - s.primaryWork.left + 2 * Fixed(SM_CXFRAME, s.dpi);
        case SM_CYMAXIMIZED: return s.primaryWork.bottom - s.primaryWork.top + 2 * Fixed(SM_CYFRAME, s.dpi);
        case SM_XVIRTUALSCREEN: return s.virtualScreen.left;
        case SM_YVIRTUALSCREEN: return s.virtualScreen.top;
        case SM_CXVIRTUALSCREEN: return s.virtualScreen.right - s.virtualScreen.left;
        case SM_CYVIRTUALSCREEN: return s.virtualScreen.bottom - s.virtualScreen.top;
        case SM_CMONITORS: return s.count;
        case SM_CXDOUBLECLK: return platform::CurrentBackend().DoubleClickSize().cx;
        case SM_CYDOUBLECLK: return platform::CurrentBackend().DoubleClickSize().cy;
        default: return Fixed(index, s.dpi);
    }
}

namespace {
// Atomic, so threads can read and set it without a lock. It lives only as long as the process.
std::atomic<DWORD> foregroundLockTimeout{200000};
}  // namespace

// A null pointer where a result is due leaves the switch and ends in the same error as an unknown
// action. The last argument is ignored, so nothing is saved or broadcast.
BOOL SystemParametersInfoW(UINT action, UINT parameter, LPVOID value, UINT) {
    switch (action) {
        case SPI_GETWORKAREA:
            if (!value) break;
            *static_cast<RECT*>(value) = ReadScreen().primaryWork;
            return TRUE;
        case SPI_GETHIGHCONTRAST:
            if (!value) break;
            // cbSize is neither checked nor changed.
            static_cast<HIGHCONTRASTW*>(value)->dwFlags = 0;
            static_cast<HIGHCONTRASTW*>(value)->lpszDefaultScheme = nullptr;
            return TRUE;
        case SPI_GETFOREGROUNDLOCKTIMEOUT:
            if (!value) break;
            *static_cast<DWORD*>(value) = foregroundLockTimeout.load();
            return TRUE;
        case SPI_SETFOREGROUNDLOCKTIMEOUT:
            // The new value travels in the pointer itself, as on Windows; a
            // caller that puts it in the integer parameter is understood too.
            foregroundLockTimeout.store(value ? static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(value)) : parameter);
            return TRUE;
        default: break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
