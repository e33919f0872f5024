#pragma once

#include "platform/win/types.h"

// Lets the window paint itself (client, frame, background, children and
// owned windows) into dc at its place inside its parent's client area.
void PrintWindowAtParentOffset(HWND window, HDC dc);
