/*
 * Measures and draws text by building a short-lived Pango layout for each call. MeasureText and
 * DrawText build it the same way and add the same padding, so a measured box fits the drawn text
 * when both get the same arguments. Each holds the font system's lock for as long as its layout
 * lives.
 */
#include "platform/imaging/gdiplus_text.h"

#include "platform/win/font_resolver.h"
#include "platform/win/font_system.h"
#include "platform/win/text.h"

#include <pango/pangocairo.h>

namespace Gdiplus {
namespace {

// One Pango layout of the text in the font at its fractional em size.
class StringLayout {
public:
    StringLayout(std::wstring_view text, const Font& font, bool antialiased) {
        LOGFONTW logfont = font.LogFont();
        logfont.lfQuality = antialiased ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY;
        resolved_ = platform::ResolveFont(logfont);
        layout_ = pango_layout_new(platform::FontSystem::Instance().Context(antialiased));
        // The resolved font is shared and const, so the size is set on a copy. Pango counts in
        // 1/1024 units: 10.5 pixels become 10752, which keeps the fraction.
        PangoFontDescription* description = pango_font_description_copy(resolved_->Description());
        pango_font_description_set_absolute_size(description, font.EmPixels() * PANGO_SCALE);
        pango_layout_set_font_description(layout_, description);
        pango_font_description_free(description);
        const std::string utf8 = platform::WideToUtf8(text);
        // Pango wants the length in UTF-8 bytes, not in characters.
        pango_layout_set_text(layout_, utf8.data(), static_cast<int>(utf8.size()));
        PangoAttrList* attributes = pango_attr_list_new();
        if (logfont.lfUnderline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (logfont.lfStrikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout_, attributes);
        // The layout holds its own reference to the list, and the list owns the inserted
        // attributes, so only this reference is dropped.
        pango_attr_list_unref(attributes);
    }
    ~StringLayout() { g_object_unref(layout_); }
    StringLayout(const StringLayout&) = delete;
    StringLayout& operator=(const StringLayout&) = delete;

    PangoLayout* Get() const { return layout_; }
    RectF Logical() const {
        PangoRectangle logical;
        // The logical extents cover advance widths and line heights rather than inked pixels, so
        // spaces count too.
        pango_layout_get_extents(layout_, nullptr, &logical);
        return RectF(0, 0, static_cast<REAL>(logical.width) / PANGO_SCALE,
                     static_cast<REAL>(logical.height) / PANGO_SCALE);
    }

private:
    std::shared_ptr<const platform::ResolvedFont> resolved_;
    PangoLayout* layout_ = nullptr;
};

// The margin on one side: 2 pixels for a 12 pixel font, or none for a typographic format.
REAL Padding(const Font& font, const StringFormat& format) {
    return format.Typographic() ? 0.0f : font.EmPixels() / 6.0f;
}

}  // namespace

RectF MeasureText(std::wstring_view text, const Font& font, const StringFormat& format, const PointF& origin,
                  bool antialiased) {
    // Declared before the layout so that it is released after the layout is destroyed.
    auto lock = platform::FontSystem::Instance().Lock();
    const StringLayout layout(text, font, antialiased);
    const RectF logical = layout.Logical();
    // The padding counts on both sides: 50 pixels of text in a 12 pixel font measure 54.
    return RectF(origin.X, origin.Y, logical.Width + 2 * Padding(font, format), logical.Height);
}

void DrawText(cairo_t* cr, std::wstring_view text, const Font& font, const StringFormat& format, const PointF& origin,
              bool antialiased) {
    auto lock = platform::FontSystem::Instance().Lock();
    const StringLayout layout(text, font, antialiased);
    cairo_save(cr);
    // Pango puts the layout's top-left corner at the current point, not its baseline. Only the
    // left padding shifts the text; the right one matters for measuring alone.
    cairo_move_to(cr, origin.X + Padding(font, format), origin.Y);
    pango_cairo_show_layout(cr, layout.Get());
    cairo_restore(cr);
}

}  // namespace Gdiplus
