#pragma once

// Colours between the window layer's COLORREF values (0x00BBGGRR), GDI+
// ARGB values and the editor's Color, and editor coordinates to pixels.

#include "editor/color.h"
#include "platform/win/types.h"

// Each byte / 255, opaque.
CairoEditor::Color ColorFromColorRef(COLORREF color);
CairoEditor::Color ColorFromColorRefAndAlpha(COLORREF color, BYTE alpha);
// Each channel × 255 truncated toward zero and kept to 8 bits; alpha is dropped.
COLORREF ColorRefFromColor(const CairoEditor::Color& color);
// The same colour as an opaque 0xAARRGGBB value.
DWORD ArgbFromColorRef(COLORREF color);
// floor(x + 0.5); values beyond int are clamped and NaN gives 0.
int RoundToInt(double x);
