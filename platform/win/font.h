#pragma once

// Logical fonts. Face names stay as the program gives them; fontconfig maps
// the Windows names to installed families (see font_system.h).

#include "platform/win/font_types.h"
#include "platform/win/types.h"

struct LOGFONTA {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};

// Null (ERROR_INVALID_PARAMETER) for a null record. Height, weight,
// italic, underline, strike-out, quality (NONANTIALIASED_QUALITY draws
// without antialiasing) and the face name are honoured.
HFONT CreateFontIndirectW(const LOGFONTW* font);
// The face name is read as UTF-8 (ASCII in practice).
HFONT CreateFontIndirectA(const LOGFONTA* font);
