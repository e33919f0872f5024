/*
 * Copies the accelerator table, tests its entries in order against one message and sends the first
 * match's command to the window. Modifier keys come from the key state at the time of the call,
 * not from the message.
 */
#include "platform/win/accelerator.h"

#include "platform/win/error.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

#include <algorithm>
#include <vector>

namespace {

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool Matches(const ACCEL& entry, const MSG& message) {
    // Virtual-key entries need exactly this set: with Ctrl and Shift both down, an entry for Ctrl
    // alone does not match.
    const BYTE modifiers = (Down(VK_SHIFT) ? FSHIFT : 0) | (Down(VK_CONTROL) ? FCONTROL : 0) | (Down(VK_MENU) ? FALT : 0);
    if (entry.fVirt & FVIRTKEY) {
        if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
        return entry.key == (message.wParam & 0xFFFF) && (entry.fVirt & (FSHIFT | FCONTROL | FALT)) == modifiers;
    }
    // Shift and Ctrl are not compared here, as the character code already reflects them.
    if (message.message == WM_CHAR) return entry.key == message.wParam && !(entry.fVirt & FALT);
    if (message.message == WM_SYSCHAR) return (entry.fVirt & FALT) && entry.key == message.wParam;
    return false;
}

}  // namespace

namespace platform {

std::optional<WORD> FindAcceleratorCommand(HACCEL table, const MSG& message) {
    // The call without a buffer only asks for the number of entries.
    const int count = CopyAcceleratorTableW(table, nullptr, 0);
    if (count <= 0) return std::nullopt;
    std::vector<ACCEL> entries(static_cast<std::size_t>(count));
    CopyAcceleratorTableW(table, entries.data(), count);
    for (const ACCEL& entry : entries)
        if (Matches(entry, message)) return entry.cmd;
    return std::nullopt;
}

}  // namespace platform

int TranslateAcceleratorW(HWND window, HACCEL table, MSG* message) {
    if (!message || !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const std::optional<WORD> command = platform::FindAcceleratorCommand(table, *message);
    if (!command) return 0;
    // SendMessageW returns after the window has handled the command; its result does not change
    // the return value.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(*command, 1), 0);
    return 1;
}
