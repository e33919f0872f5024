#pragma once

// A logical font turned into what Pango draws with, and the metrics GDI
// reports for it. Call with FontSystem's lock held.

#include "platform/win/font_types.h"

#include <pango/pango.h>

#include <memory>
#include <string>

namespace platform {

class ResolvedFont {
public:
    ResolvedFont(PangoFontDescription* description, bool antialiased, bool underline, bool strikeOut,
                 const TEXTMETRICW& metrics)
        : description_(description), antialiased_(antialiased), underline_(underline), strikeOut_(strikeOut),
          metrics_(metrics) {}
    ~ResolvedFont() { pango_font_description_free(description_); }
    ResolvedFont(const ResolvedFont&) = delete;
    ResolvedFont& operator=(const ResolvedFont&) = delete;

    const PangoFontDescription* Description() const { return description_; }
    bool Antialiased() const { return antialiased_; }
    bool Underline() const { return underline_; }
    bool StrikeOut() const { return strikeOut_; }
    const TEXTMETRICW& Metrics() const { return metrics_; }

private:
    PangoFontDescription* description_;
    bool antialiased_;
    bool underline_;
    bool strikeOut_;
    TEXTMETRICW metrics_;
};

// lfHeight < 0: the character (em) height in pixels; > 0: the cell height
// (ascent + descent); 0: a default of 16 pixels of cell. An empty face
// name means the default GUI face.
std::shared_ptr<const ResolvedFont> ResolveFont(const LOGFONTW& font);

}  // namespace platform
