#pragma once

// What GetDeviceCaps reports about a device, and the screen's density that
// new DCs start with.

namespace platform {

// What GetDeviceCaps reports about a device.
struct DeviceCaps {
    int logPixelsX = 96;  // new DCs start with the screen density below
    int logPixelsY = 96;
    int horzRes = 0;  // 0: the size of the surface or bitmap
    int vertRes = 0;
    int physicalWidth = 0;   // 0: horzRes
    int physicalHeight = 0;  // 0: vertRes
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
    int bitsPixel = 32;
    bool isPrinter = false;
};

// The density of the screen (96 until the window layer tells otherwise):
// memory DCs made for the screen (CreateCompatibleDC(nullptr)) and surface
// DCs start with it. Values below 1 are ignored.
void SetScreenDensity(int logPixelsX, int logPixelsY);
DeviceCaps ScreenDeviceCaps();

}  // namespace platform
