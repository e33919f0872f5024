#pragma once

// The icons of the tool strip and the footer: 32 px at 96 dpi, scaled to the
// screen, gathered in one image list per bar.

#include "platform/controls/image_list.h"
#include "platform/win/font_types.h"
#include "platform/win/types.h"

#include <cstdlib>

class ToolbarIconList {
public:
    ToolbarIconList() = default;
    ~ToolbarIconList();
    ToolbarIconList(const ToolbarIconList&) = delete;
    ToolbarIconList& operator=(const ToolbarIconList&) = delete;

    // The list's index of the icon, or -1 when it does not load (the bar then
    // asks its parent for the picture). The list is made on first use.
    int Load(UINT iconId);
    // The list itself; null until an icon loaded. A bar only borrows it.
    HIMAGELIST List() const { return list_; }
    SIZE IconSize() const { return SIZE{cx_, cy_}; }

private:
    HIMAGELIST list_ = nullptr;
    int cx_ = 0;
    int cy_ = 0;
};

// The bar's own font, or the default GUI font when it has none.
LOGFONTW ToolbarFont(HWND bar);
inline int FontHeight(const LOGFONTW& font) { return std::abs(static_cast<int>(font.lfHeight)); }
