#pragma once

// The registry of window classes.

#include "platform/win/window_node.h"

namespace platform {

// A class by name (case-insensitive) or atom: the instance's own first,
// then a global one, then any of that name (the process has one module).
// Null with ERROR_CLASS_DOES_NOT_EXIST / ERROR_CANNOT_FIND_WND_CLASS unset.
std::shared_ptr<WindowClass> FindWindowClass(LPCWSTR name, HINSTANCE instance);

// Class names and atom-encoded names compare the way Windows compares them.
bool ClassNameMatches(const WindowClass& windowClass, LPCWSTR name);

}  // namespace platform
