/*
 * Ties a window to its C++ object through a window property, with creating standing in until
 * BindObject has run.
 */
#include "platform/wtl/window_binding.h"

#include "platform/win/window.h"

namespace platform {

FoundObject FindBoundObject(HWND window, void*& creating) {
    if (void* bound = ::GetPropW(window, kWindowObjectProperty)) return {bound, false};
    void* waiting = creating;
    // Cleared so that another window's messages can't claim the same object.
    creating = nullptr;
    return {waiting, waiting != nullptr};
}

void BindObject(HWND window, void* object) { ::SetPropW(window, kWindowObjectProperty, static_cast<HANDLE>(object)); }

void UnbindObject(HWND window, const void* object) {
    if (!::IsWindow(window)) return;
    // A window since bound to another object keeps that binding.
    if (::GetPropW(window, kWindowObjectProperty) == object) ::RemovePropW(window, kWindowObjectProperty);
}

}  // namespace platform
