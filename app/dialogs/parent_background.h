#pragma once

// Controls that draw no background of their own show their parent's
// under them: the parent erases the control's rectangle into the control's
// DC, shifted so that it lands where the control sits.

#include "platform/win/types.h"

// The parent's WM_ERASEBKGND answer (0 without a parent); the DC is left
// with a transparent background mode.
LRESULT EraseThroughParent(HWND control, HDC dc);
