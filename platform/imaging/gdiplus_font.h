#pragma once

// Font families, fonts and string formats of the GDI+ shape. Text is laid
// out and drawn with Pango through the layer's font system, so face names
// map to installed families as they do for GDI text.

#include "platform/imaging/gdiplus_types.h"
#include "platform/win/font_types.h"

#include <string>

namespace Gdiplus {

enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

class FontFamily {
public:
    FontFamily() = default;
    // Any non-empty name is accepted: fontconfig picks the nearest family.
    explicit FontFamily(const WCHAR* name, const void* collection = nullptr);
    static const FontFamily* GenericSansSerif();
    static const FontFamily* GenericSerif();
    static const FontFamily* GenericMonospace();

    Status GetLastStatus() const { return status_; }
    BOOL IsAvailable() const { return status_ == Ok; }
    Status GetFamilyName(WCHAR name[LF_FACESIZE], WORD language = 0) const;
    const std::wstring& Name() const { return name_; }

private:
    std::wstring name_;
    Status status_ = FontFamilyNotFound;
};

class Font {
public:
    // emSize in unit (points by default, at 96 dpi).
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
         const void* collection = nullptr);
    // The logical font as GDI would make it for the DC.
    Font(HDC dc, const LOGFONTW* logfont);

    Status GetLastStatus() const { return status_; }
    BOOL IsAvailable() const { return status_ == Ok; }
    REAL GetSize() const { return size_; }
    INT GetStyle() const { return style_; }
    Unit GetUnit() const { return unit_; }

    // What the layer's text calls take: the face, weight and style, with the
    // em height in whole pixels; EmPixels keeps the fraction.
    const LOGFONTW& LogFont() const { return logfont_; }
    REAL EmPixels() const { return emPixels_; }

private:
    void Build(const std::wstring& face, REAL emSize, INT style, Unit unit);

    LOGFONTW logfont_{};
    REAL emPixels_ = 0;
    REAL size_ = 0;
    INT style_ = FontStyleRegular;
    Unit unit_ = UnitPoint;
    Status status_ = InvalidParameter;
};

class StringFormat {
public:
    StringFormat() = default;
    // Measured and drawn with a sixth of the em as padding on either side.
    static const StringFormat* GenericDefault();
    // Measured and drawn tight to the glyphs' advances.
    static const StringFormat* GenericTypographic();

    bool Typographic() const { return typographic_; }
    Status GetLastStatus() const { return Ok; }

private:
    explicit StringFormat(bool typographic) : typographic_(typographic) {}
    bool typographic_ = false;
};

}  // namespace Gdiplus
