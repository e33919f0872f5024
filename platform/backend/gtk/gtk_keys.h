#pragma once

// Keys as the layer names them: Windows virtual-key codes from the key
// symbol a key has at its base level in the current layout (so a French
// layout's A key is VK 'A'), and set-1 scan codes with the extended-key
// flag from the kernel's key code.

#include "platform/win/types.h"

#include <vector>

namespace platform::gtk {

UINT VirtualKeyForKeysym(unsigned keysym);

struct ScanCode {
    UINT code = 0;
    bool extended = false;
};
// `evdev` is the X key code minus 8.
ScanCode ScanCodeForEvdev(unsigned evdev);

// The key symbols that make up a virtual key, for asking which keys are down.
std::vector<unsigned> KeysymsForVirtualKey(UINT virtualKey);

}  // namespace platform::gtk
