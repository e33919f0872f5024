#pragma once

// How a class-library object (a window or a dialog) is tied to its window:
// through one window property, and, while its Create runs, through a
// per-thread slot that the window's first message takes the object from.

#include "platform/win/types.h"

namespace platform {

// The property that ties a window to its object.
inline constexpr const wchar_t* kWindowObjectProperty = L"platform.wtl.object";

struct FoundObject {
    void* object = nullptr;  // null when the window has none
    bool fresh = false;      // taken from the creation slot: the caller binds it
};

// The object tied to window; failing that, the one waiting in creating,
// which the slot gives up.
FoundObject FindBoundObject(HWND window, void*& creating);
void BindObject(HWND window, void* object);
// Unties window from object when the property still names it.
void UnbindObject(HWND window, const void* object);

}  // namespace platform
