#pragma once

// The private messages that the capture's hooks post to its windows.

#include "platform/win/types.h"

namespace Screenshot {

constexpr UINT kWatchedKeyDownMessage = 0x8100;    // wParam: virtual-key code
constexpr UINT kWatchedKeyUpMessage = 0x8101;      // wParam: virtual-key code
constexpr UINT kLeftButtonDownMessage = 0x8102;    // the receiver reads GetCursorPos
constexpr UINT kLeftButtonUpMessage = 0x8103;
constexpr UINT kRightButtonDownMessage = 0x8104;
constexpr UINT kRightButtonUpMessage = 0x8105;

}  // namespace Screenshot
