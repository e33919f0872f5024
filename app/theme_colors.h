#pragma once

// The text colours of the zoom control's link-like buttons, taken from the
// visual style when there is one, else from the system colours.

#include "platform/win/types.h"

// 1 "NormalColor", 2 "HomeStead", 3 "Metallic" for the XP Luna style; 0 for
// every other style and on Vista and later.
int GetXpLunaScheme();
// The same for a given major system version.
int GetXpLunaSchemeFor(DWORD majorVersion);

// Lightens by 50 (up to 255) or darkens by 50 (down to 0).
BYTE AdjustChannel(BYTE channel, bool lighten);
// Lightens a dark colour and darkens a light one, for a hot or pressed look
// without a visual style; the top byte becomes 0.
COLORREF ContrastShift(COLORREF colour);

COLORREF GetThemeTextColor(HWND window, bool hot, bool pressed);
