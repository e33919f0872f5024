/*
 * Translates between button positions, the values behind them and their names by means of small
 * fixed tables, and converts colours between packed and floating-point form. Lookups by index
 * check the range first, and reverse lookups search the same table from the start. Packed colours
 * hold red in the lowest byte, then green, then blue, with alpha on top where it is used. Nothing
 * here keeps state, so calls may come in any order.
 */
#include "app/panels/context_styles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwctype>

namespace context_styles {

namespace {

// The position in this table is the palette index, so reordering it changes what a stored index
// means. Colours have red lowest: 0xBC7937 is red 0x37, green 0x79, blue 0xBC.
constexpr std::array<PaletteEntry, kPaletteSize> kPalette = {{
    {0x373739, 350, 382, "black"},
    {0xFFFFFF, 374, 406, "white"},
    {0xBC7937, 354, 386, "blue"},
    {0x4ADBFF, 378, 410, "yellow"},
    {0x313CE4, 370, 402, "red"},
    {0x4BC9A5, 362, 394, "green"},
    {0xA9659D, 366, 398, "purple"},
    {0x888888, 358, 390, "gray"},
}};

struct Shadow {
    COLORREF colour;
    COLORREF shadow;
};
// Found by colour and not by position; the rows are not in palette order. A changed palette colour
// must be changed here too, or it loses its shadow.
constexpr Shadow kShadows[] = {
    {0x373739, 0x8B8B8B}, {0xFFFFFF, 0xA9A9A9}, {0xBC7937, 0x481D00}, {0x4BC9A5, 0x025F44},
    {0x313CE4, 0x000338}, {0x4ADBFF, 0x027996}, {0xA9659D, 0x33002A}, {0x888888, 0x454545},
};

struct TextBackground {
    DWORD packed;
    const char* name;
};
// The top byte is alpha: 0xCC is 204 of 255, or 80 percent opaque.
constexpr std::array<TextBackground, 3> kTextBackgrounds = {{
    {0xCC000000, "black"}, {0xCCFFFFFF, "white"}, {0x00000000, "transparent"}}};
// Indexed by button, giving the index in kTextBackgrounds: button 0 shows entry 1, white.
constexpr std::array<int, 3> kTextBackgroundButtonOrder = {1, 0, 2};

constexpr std::array<const wchar_t*, 3> kFonts = {L"Arial", L"Georgia", L"Comic Sans MS"};
constexpr std::array<int, 3> kWidths = {3, 5, 12};
constexpr std::array<const char*, 4> kShapeButtons = {"rectangle", "circle", "star", "line"};

bool InRange(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// The sizes are compared first because this form of std::equal would otherwise read past the end
// of a shorter b.
bool SameTextIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

}  // namespace

const PaletteEntry& PaletteAt(int index) { return kPalette[InRange(index, kPalette.size()) ? static_cast<size_t>(index) : 0]; }

COLORREF PaletteColor(int index) { return PaletteAt(index).colour; }

// The mask drops any alpha, so 0x80FFFFFF still finds white at 1. A result of 0 means either black
// or not found.
int PaletteIndexOf(COLORREF colour) {
    for (size_t i = 0; i < kPalette.size(); ++i)
        if ((kPalette[i].colour & 0xFFFFFF) == (colour & 0xFFFFFF)) return static_cast<int>(i);
    return 0;
}

// Unlike PaletteAt, a bad index does not fall back to black here.
std::string PaletteColorName(int index) {
    return InRange(index, kPalette.size()) ? kPalette[static_cast<size_t>(index)].name : "Error: invalid color";
}

// All 32 bits are compared, so a colour that carries alpha in its top byte finds no row and gets
// the default.
COLORREF ShadowColorOf(COLORREF colour) {
    for (const Shadow& row : kShadows)
        if (row.colour == colour) return row.shadow;
    return kPaletteBlack;
}

DWORD TextBackgroundColor(int index) {
    return kTextBackgrounds[InRange(index, kTextBackgrounds.size()) ? static_cast<size_t>(index) : 0].packed;
}

// Alpha counts in this comparison: 0xCCFFFFFF gives 1, but opaque white 0xFFFFFFFF matches no
// entry and gives 0.
int TextBackgroundIndexOf(DWORD packed) {
    for (size_t i = 0; i < kTextBackgrounds.size(); ++i)
        if (kTextBackgrounds[i].packed == packed) return static_cast<int>(i);
    return 0;
}

std::string TextBackgroundName(int index) {
    return InRange(index, kTextBackgrounds.size()) ? kTextBackgrounds[static_cast<size_t>(index)].name : "";
}

// The default of 1 is the white background, the same one button 0 gives.
int TextBackgroundFromButton(int button) {
    return InRange(button, kTextBackgroundButtonOrder.size()) ? kTextBackgroundButtonOrder[static_cast<size_t>(button)] : 1;
}

// Searches the order table backwards: background 0, black, is on button 1. An unknown index gives
// button 0, which is white and not black.
int ButtonFromTextBackground(int index) {
    for (size_t i = 0; i < kTextBackgroundButtonOrder.size(); ++i)
        if (kTextBackgroundButtonOrder[i] == index) return static_cast<int>(i);
    return 0;
}

std::wstring FontNameFromIndex(int index) { return kFonts[InRange(index, kFonts.size()) ? static_cast<size_t>(index) : 0]; }

int FontIndexFromName(const std::wstring& name) {
    for (size_t i = 0; i < kFonts.size(); ++i)
        if (SameTextIgnoringCase(name, kFonts[i])) return static_cast<int>(i);
    return 0;
}

int WidthFromIndex(int index) { return kWidths[InRange(index, kWidths.size()) ? static_cast<size_t>(index) : 0]; }

// Only exact widths match; a width of 8 gives 0, the button for 3. The numbers must stay in step
// with kWidths.
int IndexFromWidth(int width) {
    if (width == 12) return 2;
    if (width == 5) return 1;
    return 0;
}

// Here a bad index gives -1 and not a usable default; ContextPanelBundle::SelectButton ignores
// that value.
int ArrowTypeFromIndex(int index) { return index >= 0 && index <= 2 ? index : -1; }
int IndexFromArrowType(int type) { return ArrowTypeFromIndex(type); }

const char* ShapeNameAt(int button) {
    return kShapeButtons[InRange(button, kShapeButtons.size()) ? static_cast<size_t>(button) : 0];
}

int ShapeButtonOf(const std::string& name) {
    for (size_t i = 0; i < kShapeButtons.size(); ++i)
        if (name == kShapeButtons[i]) return static_cast<int>(i);
    return 0;
}

// Replaces any alpha already there: 0x373739 with 0xCC becomes 0xCC373739. The cast comes before
// the shift because a BYTE would be promoted to a signed int.
DWORD WithAlpha(COLORREF colour, BYTE alpha) { return (colour & 0xFFFFFF) | static_cast<DWORD>(alpha) << 24; }
BYTE AlphaOf(DWORD packed) { return static_cast<BYTE>(packed >> 24); }

// 0xBC7937 becomes 0x3779BC. A second call restores the colour, except for the top byte, which is
// cleared.
COLORREF SwapRedBlue(COLORREF colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The top byte of packed is ignored; opacity comes only from the alpha argument.
CairoEditor::Color ToColor(DWORD packed, double alpha) {
    return CairoEditor::Color((packed & 0xFF) / 255.0, ((packed >> 8) & 0xFF) / 255.0, ((packed >> 16) & 0xFF) / 255.0,
                              alpha);
}

DWORD PackColor(const CairoEditor::Color& colour, bool withAlpha) {
    // Clamping keeps a component from spilling into its neighbour's byte. Rounding matters because
    // a value such as 55 / 255.0 * 255 may land just below 55, and truncation would then give 54.
    auto part = [](double value) { return static_cast<DWORD>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    DWORD packed = part(colour.red) | part(colour.green) << 8 | part(colour.blue) << 16;
    if (withAlpha) packed |= part(colour.alpha) << 24;
    return packed;
}

}  // namespace context_styles
