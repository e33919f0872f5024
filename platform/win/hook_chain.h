#pragma once

// Running the low-level hook chains for input from the backend.

#include "platform/win/hook.h"

namespace platform {

// True when a hook swallowed the event.
bool RunKeyboardHooks(WPARAM message, const KBDLLHOOKSTRUCT& event);
bool RunMouseHooks(WPARAM message, const MSLLHOOKSTRUCT& event);
bool HasHooks(int kind);

}  // namespace platform
