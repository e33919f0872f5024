#pragma once

// The capture mode that the command line and the start dialog hand to the
// capture. Values outside 1-7 run no capture.

namespace Screenshot {

enum Action : int {
    kActionChoose = 0,                  // show the start dialog and let the user choose
    kActionArea = 1,
    kActionAreaUpload = 2,              // area; the frame uploads the picture afterwards
    kActionWindow = 3,                  // one window chosen with the mouse
    kActionActiveWindow = 4,            // isolated on backdrops
    kActionActiveWindowFromScreen = 5,  // cut out of a screen grab
    kActionFullScreen = 6,
    kActionFullScreenDelayed = 7,       // after a countdown
    kActionOpenFile = 8,
};

}  // namespace Screenshot
