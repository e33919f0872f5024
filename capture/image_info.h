#pragma once

// Where a captured picture lay on the screen and which part of it was
// captured; the frame keeps it as its own image info.

#include <cstdint>

namespace Screenshot {

struct ImageInfo {
    std::int32_t screenLeft = 0;  // the picture's top-left pixel on the virtual screen
    std::int32_t screenTop = 0;
    std::int32_t imageLeft = 0;   // the captured part inside the picture
    std::int32_t imageTop = 0;
    std::int32_t width = 0;       // the captured part's size
    std::int32_t height = 0;

    friend bool operator==(const ImageInfo&, const ImageInfo&) = default;
};

}  // namespace Screenshot
