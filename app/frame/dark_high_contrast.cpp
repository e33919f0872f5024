/*
 * Combines the system's high-contrast setting with its window colour and keeps the result, so that
 * later readers need no system call.
 */
#include "app/frame/dark_high_contrast.h"

#include "platform/win/system_colors.h"
#include "platform/win/system_metrics.h"

namespace {
bool darkHighContrast = false;
}  // namespace

bool DetectDarkHighContrast() {
    HIGHCONTRASTW state{};
    const bool highContrast = ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof state, &state, 0) &&
                              (state.dwFlags & HCF_HIGHCONTRASTON) != 0;
    // A colour value of 0 is pure black.
    darkHighContrast = highContrast && ::GetSysColor(COLOR_WINDOW) == 0;
    return darkHighContrast;
}

bool IsDarkHighContrast() { return darkHighContrast; }
