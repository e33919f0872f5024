#pragma once

// The last step of isolating a window: from one grab over a black backdrop
// and one over a white backdrop, find where the window has pixels of its
// own (they differ less than full white between the two) and keep the
// white grab trimmed to those rows and columns.

#include "capture/image_info.h"
#include "capture/picture.h"

namespace Screenshot {

// The window's coverage of one pixel, 0 (nothing of the window) to 255
// (opaque), from its colours over black and over white.
int EstimateAlpha(std::uint32_t overBlack, std::uint32_t overWhite);

// On success `picture` holds the trimmed white grab (24 bits) and the
// placement is moved and sized to it. False, leaving both alone, when the
// grabs are null or of different sizes or no pixel of the window shows.
[[nodiscard]] bool ComposeWindowFromBackdrops(Picture& picture, const Picture& black, const Picture& white,
                                              ImageInfo& placement);

}  // namespace Screenshot
