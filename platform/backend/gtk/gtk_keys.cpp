/*
 * Translates between X key symbols, Windows virtual keys, and kernel and set-1 key codes. Letters,
 * digits and function keys are computed from contiguous ranges, and the rest comes from two
 * constant tables searched from the top. The functions keep no state, so they may be called in any
 * order. A key without a translation comes back as zero or as an empty list, not as an error.
 */
#include "platform/backend/gtk/gtk_keys.h"

#include "platform/win/input.h"

#include <X11/keysym.h>

#include <array>
#include <utility>

namespace platform::gtk {

namespace {

struct KeyName {
    unsigned keysym;
    UINT virtualKey;
};

// Read in both directions. Several symbols may share one virtual key, as Return and keypad Enter
// do, so the reverse lookup can give more than one symbol. The keypad's navigation symbols map to
// the digit on the same key: XK_KP_Home gives VK_NUMPAD0 + 7, just as XK_KP_7 does.
constexpr KeyName kNamedKeys[] = {
    {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB}, {XK_ISO_Left_Tab, VK_TAB}, {XK_Clear, VK_CLEAR},
    {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN}, {XK_Shift_L, VK_LSHIFT}, {XK_Shift_R, VK_RSHIFT},
    {XK_Control_L, VK_LCONTROL}, {XK_Control_R, VK_RCONTROL}, {XK_Alt_L, VK_LMENU}, {XK_Alt_R, VK_RMENU},
    {XK_ISO_Level3_Shift, VK_RMENU}, {XK_Meta_L, VK_LMENU}, {XK_Meta_R, VK_RMENU}, {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL}, {XK_Escape, VK_ESCAPE}, {XK_space, VK_SPACE}, {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT}, {XK_End, VK_END}, {XK_Home, VK_HOME}, {XK_Left, VK_LEFT}, {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT}, {XK_Down, VK_DOWN}, {XK_Print, VK_SNAPSHOT}, {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE}, {XK_Super_L, VK_LWIN}, {XK_Super_R, VK_RWIN}, {XK_Menu, VK_APPS},
    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD}, {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Delete, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE}, {XK_Num_Lock, VK_NUMLOCK}, {XK_Scroll_Lock, VK_SCROLL},
    {XK_KP_Home, VK_NUMPAD0 + 7}, {XK_KP_Up, VK_NUMPAD0 + 8}, {XK_KP_Prior, VK_NUMPAD0 + 9},
    {XK_KP_Left, VK_NUMPAD0 + 4}, {XK_KP_Begin, VK_NUMPAD0 + 5}, {XK_KP_Right, VK_NUMPAD0 + 6},
    {XK_KP_End, VK_NUMPAD0 + 1}, {XK_KP_Down, VK_NUMPAD0 + 2}, {XK_KP_Next, VK_NUMPAD0 + 3},
    {XK_KP_Insert, VK_NUMPAD0}, {XK_semicolon, VK_OEM_1}, {XK_plus, VK_OEM_PLUS}, {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA}, {XK_minus, VK_OEM_MINUS}, {XK_period, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3}, {XK_bracketleft, VK_OEM_4}, {XK_backslash, VK_OEM_5}, {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7}, {XK_less, VK_OEM_102},
};

// Kernel key codes whose set-1 codes carry the E0 prefix, and the few
// whose set-1 code differs from the kernel's number.
constexpr std::pair<unsigned, ScanCode> kSpecialScanCodes[] = {
    {69, {0x45, true}},   // Num Lock
    {96, {0x1C, true}},   // keypad Enter
    {97, {0x1D, true}},   // right Control
    {98, {0x35, true}},   // keypad /
    {99, {0x37, true}},   // Print Screen
    {100, {0x38, true}},  // right Alt
    {102, {0x47, true}}, {103, {0x48, true}}, {104, {0x49, true}}, {105, {0x4B, true}},
    {106, {0x4D, true}}, {107, {0x4F, true}}, {108, {0x50, true}}, {109, {0x51, true}},
    {110, {0x52, true}}, {111, {0x53, true}},  // Home ... Delete
    {119, {0x45, false}},  // Pause
    {125, {0x5B, true}}, {126, {0x5C, true}}, {127, {0x5D, true}},  // Windows keys, Menu
};

}  // namespace

UINT VirtualKeyForKeysym(unsigned keysym) {
    // Both letter cases give the capital's code, which is the virtual key: XK_a + 2 and XK_A + 2
    // both become 'C'.
    if (keysym >= XK_a && keysym <= XK_z) return 'A' + (keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z) return 'A' + (keysym - XK_A);
    if (keysym >= XK_0 && keysym <= XK_9) return '0' + (keysym - XK_0);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return VK_NUMPAD0 + (keysym - XK_KP_0);
    if (keysym >= XK_F1 && keysym <= XK_F24) return VK_F1 + (keysym - XK_F1);
    for (const KeyName& k : kNamedKeys) {
        if (k.keysym == keysym) return k.virtualKey;
    }
    return 0;
}

ScanCode ScanCodeForEvdev(unsigned evdev) {
    // The special table must be searched first: Num Lock's 69 also lies in the plain range below,
    // where it would lose its extended flag.
    for (const auto& [code, scan] : kSpecialScanCodes) {
        if (code == evdev) return scan;
    }
    // Up to F12 the kernel's numbers are the set-1 codes.
    if (evdev > 0 && evdev <= 88) return ScanCode{evdev, false};
    // Code 0 without the flag stands for no known scan code.
    return ScanCode{};
}

std::vector<unsigned> KeysymsForVirtualKey(UINT virtualKey) {
    // The table knows only the left and right modifiers, so without these cases the side-neutral
    // codes would find no symbols.
    switch (virtualKey) {
        case VK_SHIFT: return {XK_Shift_L, XK_Shift_R};
        case VK_CONTROL: return {XK_Control_L, XK_Control_R};
        case VK_MENU: return {XK_Alt_L, XK_Alt_R, XK_ISO_Level3_Shift};
        default: break;
    }
    // Only the lower-case symbol is given, the one a letter key has at its base level.
    if (virtualKey >= 'A' && virtualKey <= 'Z') return {XK_a + (virtualKey - 'A')};
    if (virtualKey >= '0' && virtualKey <= '9') return {XK_0 + (virtualKey - '0')};
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24) return {XK_F1 + (virtualKey - VK_F1)};
    std::vector<unsigned> result;
    for (const KeyName& k : kNamedKeys) {
        if (k.virtualKey == virtualKey) result.push_back(k.keysym);
    }
    return result;
}

}  // namespace platform::gtk
