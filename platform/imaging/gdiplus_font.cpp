/*
 * Turns a family name with an em size and unit, or a ready LOGFONTW, into the logical font and
 * fractional em height that text calls read. Both family-based constructors check the family and
 * then share Build, while the LOGFONTW one fills the same fields itself. Families and fonts start
 * out with a failure status and turn Ok as their last step, so one made from bad input stays
 * unavailable.
 */
#include "platform/imaging/gdiplus_font.h"

#include "platform/win/gdi_dc.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace Gdiplus {
namespace {

constexpr REAL kScreenDpi = 96.0f;

// Pixels in one unit at 96 dpi: 12 points make 12 * 96 / 72 = 16 pixels.
REAL PixelsPer(Unit unit) {
    switch (unit) {
    case UnitPoint: return kScreenDpi / 72.0f;
    case UnitInch: return kScreenDpi;
    case UnitDocument: return kScreenDpi / 300.0f;
    case UnitMillimeter: return kScreenDpi / 25.4f;
    default: return 1.0f;  // world, display and pixel units are pixels here
    }
}

}  // namespace

FontFamily::FontFamily(const WCHAR* name, const void*) {
    if (!name || !*name) return;
    // Cut to LF_FACESIZE - 1 characters, which leaves room for the terminator in a LOGFONTW.
    name_ = std::wstring(name).substr(0, LF_FACESIZE - 1);
    status_ = Ok;
}

const FontFamily* FontFamily::GenericSansSerif() {
    static const FontFamily family(L"Microsoft Sans Serif");
    return &family;
}

const FontFamily* FontFamily::GenericSerif() {
    static const FontFamily family(L"Times New Roman");
    return &family;
}

const FontFamily* FontFamily::GenericMonospace() {
    static const FontFamily family(L"Courier New");
    return &family;
}

Status FontFamily::GetFamilyName(WCHAR name[LF_FACESIZE], WORD) const {
    if (!name) return InvalidParameter;
    if (status_ != Ok) return status_;
    std::wcsncpy(name, name_.c_str(), LF_FACESIZE - 1);
    // wcsncpy writes no terminator when the name fills all the places it was given.
    name[LF_FACESIZE - 1] = L'\0';
    return Ok;
}

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit) {
    if (!family || !family->IsAvailable()) {
        status_ = family ? family->GetLastStatus() : InvalidParameter;
        return;
    }
    Build(family->Name(), emSize, style, unit);
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const void* collection) {
    const FontFamily family(familyName, collection);
    if (!family.IsAvailable()) {
        status_ = family.GetLastStatus();
        return;
    }
    Build(family.Name(), emSize, style, unit);
}

Font::Font(HDC, const LOGFONTW* logfont) {
    if (!logfont) return;
    logfont_ = *logfont;
    // A positive height is the cell, of which the em is about this much in common faces.
    const LONG height = logfont->lfHeight;
    // A negative height is the em itself, so -16 gives 16 pixels; a cell of 20 gives 17, and zero
    // falls back to 12.
    emPixels_ = height < 0 ? static_cast<REAL>(-height) : height > 0 ? height * 0.85f : 12.0f;
    size_ = emPixels_;
    unit_ = UnitPixel;
    style_ = (logfont->lfWeight >= FW_BOLD ? FontStyleBold : 0) | (logfont->lfItalic ? FontStyleItalic : 0) |
             (logfont->lfUnderline ? FontStyleUnderline : 0) | (logfont->lfStrikeOut ? FontStyleStrikeout : 0);
    status_ = Ok;
}

void Font::Build(const std::wstring& face, REAL emSize, INT style, Unit unit) {
    // Written as a negation so that a NaN size is refused too.
    if (!(emSize > 0) || unit == UnitDisplay) {
        status_ = InvalidParameter;
        return;
    }
    emPixels_ = emSize * PixelsPer(unit);
    size_ = emSize;
    style_ = style;
    unit_ = unit;
    // Negative because LOGFONTW then reads it as em height. 10 points are 13.33 pixels, stored
    // here as -13.
    logfont_.lfHeight = -std::max(1L, std::lround(emPixels_));
    logfont_.lfWeight = (style & FontStyleBold) ? FW_BOLD : FW_NORMAL;
    logfont_.lfItalic = (style & FontStyleItalic) ? 1 : 0;
    logfont_.lfUnderline = (style & FontStyleUnderline) ? 1 : 0;
    logfont_.lfStrikeOut = (style & FontStyleStrikeout) ? 1 : 0;
    std::wcsncpy(logfont_.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    status_ = Ok;
}

const StringFormat* StringFormat::GenericDefault() {
    static const StringFormat format(false);
    return &format;
}

const StringFormat* StringFormat::GenericTypographic() {
    static const StringFormat format(true);
    return &format;
}

}  // namespace Gdiplus
