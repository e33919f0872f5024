/*
 * Keeps the screen density in two process-wide atomics and copies it into each DeviceCaps it
 * returns, so a later change leaves earlier copies as they were.
 */
#include "platform/win/gdi_device_caps.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<int> screenDpiX{96};
std::atomic<int> screenDpiY{96};

}  // namespace

void SetScreenDensity(int logPixelsX, int logPixelsY) {
    if (logPixelsX < 1 || logPixelsY < 1) return;
    screenDpiX = logPixelsX;
    screenDpiY = logPixelsY;
}

DeviceCaps ScreenDeviceCaps() {
    DeviceCaps caps;
    caps.logPixelsX = screenDpiX;
    caps.logPixelsY = screenDpiY;
    return caps;
}

}  // namespace platform
