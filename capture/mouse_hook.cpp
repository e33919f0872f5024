#include "capture/mouse_hook.h"

#include "capture/capture_messages.h"
#include "platform/win/message.h"

namespace Screenshot {
namespace {

// Touched only by the user-interface thread that installs the hooks.
LowLevelHook* activeMouseHook = nullptr;

UINT MessageForButton(WPARAM message) {
    switch (message) {
    case WM_LBUTTONDOWN: return kLeftButtonDownMessage;
    case WM_LBUTTONUP: return kLeftButtonUpMessage;
    case WM_RBUTTONDOWN: return kRightButtonDownMessage;
    case WM_RBUTTONUP: return kRightButtonUpMessage;
    default: return 0;
    }
}

}  // namespace

MouseHook::~MouseHook() { Uninstall(); }

MouseHook* MouseHook::Active() { return static_cast<MouseHook*>(activeMouseHook); }

bool MouseHook::Install() { return InstallInto(activeMouseHook, WH_MOUSE_LL, &MouseHook::HookProc); }

void MouseHook::Uninstall() { UninstallFrom(activeMouseHook); }

// No position goes with the message: the receiver reads GetCursorPos.
LRESULT MouseHook::HookProc(int code, WPARAM wParam, LPARAM lParam) {
    return Dispatch(Active(), MessageForButton(wParam), 0, code, wParam, lParam);
}

}  // namespace Screenshot
