#pragma once

// The style choices the context panel offers: the eight-colour palette with
// the shadow under each colour, the text fonts and backgrounds, the line
// widths and the order of the shape buttons. Every lookup is total: an index
// or value outside the tables gives the stated default.

#include "editor/color.h"
#include "platform/win/types.h"

#include <string>

namespace context_styles {

constexpr int kPaletteSize = 8;
constexpr COLORREF kPaletteBlack = 0x373739;
constexpr COLORREF kPaletteWhite = 0xFFFFFF;

struct PaletteEntry {
    COLORREF colour;
    UINT normalImage;
    UINT selectedImage;
    const char* name;
};

const PaletteEntry& PaletteAt(int index);
COLORREF PaletteColor(int index);
// Compares the low 24 bits; 0 when absent.
int PaletteIndexOf(COLORREF colour);
// "Error: invalid color" outside the palette.
std::string PaletteColorName(int index);
// The palette black for a colour with no shadow of its own.
COLORREF ShadowColorOf(COLORREF colour);

// 0 black, 1 white, 2 transparent: packed 0xAABBGGRR.
DWORD TextBackgroundColor(int index);
int TextBackgroundIndexOf(DWORD packed);
std::string TextBackgroundName(int index);
// The buttons show white, black, transparent.
int TextBackgroundFromButton(int button);
int ButtonFromTextBackground(int index);

std::wstring FontNameFromIndex(int index);
// Without regard to case, as the settings file accepts the names; 0 when
// the name is none of the three.
int FontIndexFromName(const std::wstring& name);

// Button 0 = 3, 1 = 5, 2 = 12.
int WidthFromIndex(int index);
int IndexFromWidth(int width);
// Identity on 0..2, -1 otherwise.
int ArrowTypeFromIndex(int index);
int IndexFromArrowType(int type);

// Buttons: rectangle, circle, star, line.
const char* ShapeNameAt(int button);
// 0 for a name that is no shape.
int ShapeButtonOf(const std::string& name);

DWORD WithAlpha(COLORREF colour, BYTE alpha);
BYTE AlphaOf(DWORD packed);
COLORREF SwapRedBlue(COLORREF colour);
CairoEditor::Color ToColor(DWORD packed, double alpha);
// r, g, b (and alpha in the top byte), each component rounded: a colour
// made from a palette value must read back as that value.
DWORD PackColor(const CairoEditor::Color& colour, bool withAlpha);

}  // namespace context_styles
