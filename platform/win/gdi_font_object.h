#pragma once

// The object behind an HFONT: the logical font as the program described it.

#include "platform/win/font_resolver.h"
#include "platform/win/font_types.h"
#include "platform/win/gdi_object.h"

#include <memory>

namespace platform {

class FontObject final : public GdiObject {
public:
    explicit FontObject(const LOGFONTW& logFont) : GdiObject(OBJ_FONT), logFont_(logFont) {
        logFont_.lfFaceName[LF_FACESIZE - 1] = 0;  // a face name without its terminator is cut
    }
    const LOGFONTW& LogFont() const { return logFont_; }

    // Made on first use; call with FontSystem's lock held.
    const std::shared_ptr<const ResolvedFont>& Resolved() const {
        if (!resolved_) resolved_ = ResolveFont(logFont_);
        return resolved_;
    }

private:
    LOGFONTW logFont_;
    mutable std::shared_ptr<const ResolvedFont> resolved_;
};

}  // namespace platform
