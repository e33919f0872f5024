/*
 * Creates font handles from logical font records. The narrow variant widens its record and passes
 * it to the wide one, so registration happens in one place.
 */
#include "platform/win/font.h"

#include "platform/win/error.h"
#include "platform/win/gdi_font_object.h"
#include "platform/win/text.h"

#include <cstring>
#include <cwchar>

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HFONT>(platform::RegisterGdiObject(std::make_shared<platform::FontObject>(*font)));
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGFONTW wide;
    wide.lfHeight = font->lfHeight;
    wide.lfWidth = font->lfWidth;
    wide.lfEscapement = font->lfEscapement;
    wide.lfOrientation = font->lfOrientation;
    wide.lfWeight = font->lfWeight;
    wide.lfItalic = font->lfItalic;
    wide.lfUnderline = font->lfUnderline;
    wide.lfStrikeOut = font->lfStrikeOut;
    wide.lfCharSet = font->lfCharSet;
    wide.lfOutPrecision = font->lfOutPrecision;
    wide.lfClipPrecision = font->lfClipPrecision;
    wide.lfQuality = font->lfQuality;
    wide.lfPitchAndFamily = font->lfPitchAndFamily;
    // The length is bounded because a name that fills the whole array has no terminator.
    const std::wstring face =
        platform::Utf8ToWide(std::string_view(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE)));
    // Copies at most LF_FACESIZE - 1 characters, so a longer name is cut and the last element
    // isn't written.
    std::wcsncpy(wide.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&wide);
}
