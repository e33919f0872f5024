#pragma once

// The text form of a list of window rectangles, which a capture hands to
// the editor and which a command line may name in a file:
// "x_y_width_height;" per rectangle, decimal, in list order.

#include "capture/screen_rectangle.h"

#include <string>
#include <string_view>
#include <vector>

namespace Screenshot {

std::string SerializeWindowList(const std::vector<ScreenRectangle>& list);

// Never throws: a record that is not four decimal 32-bit integers is
// skipped and the others are kept, since the text may come from a file.
std::vector<ScreenRectangle> ParseWindowList(std::string_view text);

}  // namespace Screenshot
