/*
 * Loads icons scaled to the screen into an image list that this class owns, and reads the font of
 * a bar. The list takes its image size from the first icon that loads.
 */
#include "app/panels/toolbar_icons.h"

#include "app/screen_dpi.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/gdi_stock_objects.h"
#include "platform/win/icon_resource.h"
#include "platform/win/message.h"
#include "platform/win/message_ids.h"
#include "platform/win/module.h"
#include "platform/win/mul_div.h"
#include "platform/win/resource.h"

namespace {

constexpr int kIconSize = 32;
constexpr int kBaseDpi = 96;

}  // namespace

ToolbarIconList::~ToolbarIconList() {
    if (list_) ImageList_Destroy(list_);
}

int ToolbarIconList::Load(UINT iconId) {
    ScreenDpi dpi;
    // At 144 dpi this gives 32 * 144 / 96 = 48 px.
    const int cx = MulDiv(kIconSize, dpi.GetX(), kBaseDpi);
    const int cy = MulDiv(kIconSize, dpi.GetY(), kBaseDpi);
    auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconId), IMAGE_ICON, cx, cy, 0));
    if (!icon) return -1;
    if (!list_) {
        list_ = ImageList_Create(cx, cy, ILC_COLOR32 | ILC_MASK, 0, 1);
        cx_ = cx;
        cy_ = cy;
    }
    // Index -1 appends. The list keeps its own copy of the picture, so the icon is destroyed below
    // whether or not this worked.
    const int index = list_ ? ImageList_ReplaceIcon(list_, -1, icon) : -1;
    DestroyIcon(icon);
    return index;
}

LOGFONTW ToolbarFont(HWND bar) {
    // Stays all zero when no font can be read, which FontHeight turns into 0.
    LOGFONTW font{};
    auto handle = reinterpret_cast<HGDIOBJ>(SendMessageW(bar, WM_GETFONT, 0, 0));
    if (!handle) handle = GetStockObject(DEFAULT_GUI_FONT);
    if (handle) GetObjectW(handle, sizeof(font), &font);
    return font;
}
