#pragma once

// The window procedure shape every standard control shares: one object per
// window, made on WM_NCCREATE and kept in the window's first extra bytes.
// A handler may see its own window destroyed (a click whose notification
// closes the dialog): the object then lives until the outermost call of
// its procedure returns.

#include "platform/win/message.h"
#include "platform/win/window.h"

#include <memory>

namespace platform {

// The extra bytes each control class asks for.
constexpr int kControlExtraBytes = static_cast<int>(sizeof(void*));

template <class Control>
struct ControlSlot {
    std::shared_ptr<Control> control;
};

template <class Control>
LRESULT ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* slot = reinterpret_cast<ControlSlot<Control>*>(GetWindowLongPtrW(window, 0));
    if (!slot && message == WM_NCCREATE) {
        slot = new ControlSlot<Control>{std::make_shared<Control>(window)};
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(slot));
    }
    if (!slot) return DefWindowProcW(window, message, wParam, lParam);
    std::shared_ptr<Control> keep = slot->control;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, 0, 0);
        delete slot;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return keep->Handle(message, wParam, lParam);
}

// The object behind a control window of the given class procedure, or null.
template <class Control>
Control* ControlOf(HWND window) {
    auto* slot = reinterpret_cast<ControlSlot<Control>*>(GetWindowLongPtrW(window, 0));
    return slot ? slot->control.get() : nullptr;
}

}  // namespace platform
