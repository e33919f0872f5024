/*
 * Draws the two captioned crop buttons and lays them side by side in a window that grows to hold
 * them. Both are added during WM_CREATE, Apply first, and that order is their order from left to
 * right. Each button gets a normal and a pressed bitmap, which are copied into an image list and
 * then deleted. The row does not act on clicks; it sends them on to its parent with the command
 * ids given in the specs.
 */
#include "app/panels/crop_bundle.h"

#include "app/images/button_bitmap_spec.h"
#include "platform/controls/image_list.h"
#include "platform/win/gdi_dib.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "services/dpi_resources.h"

namespace {

constexpr int kButtonGap = 5;

constexpr CropButtonSpec kApply = {{590, 594, 598}, {602, 606, 610}, 4363, 0x000000, 1010};
constexpr CropButtonSpec kCancel = {{554, 558, 562}, {566, 570, 574}, 4364, 0xCCCCCC, 1011};

// Draws the caption over one set of three pieces, normal or pressed. The caller must delete the
// bitmap.
HBITMAP RenderButton(const CropButtonSpec& spec, const UINT (&pieces)[3]) {
    ButtonBitmapSpec bitmap;
    bitmap.fontFace = L"Arial";
    bitmap.fontSize = 9;
    bitmap.textColor = spec.textColour;
    bitmap.horizontalAlignment = 0;
    bitmap.verticalAlignment = 1;
    bitmap.margin = 4;
    bitmap.verticalOffset = 0;
    bitmap.leftImageId = GetDpiResourceId(pieces[0]);
    bitmap.middleImageId = GetDpiResourceId(pieces[1]);
    bitmap.rightImageId = GetDpiResourceId(pieces[2]);
    bitmap.captionStringId = spec.textId;
    return bitmap.Render();
}

// An empty size for a null bitmap lets AddTextButton go on without a picture.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace

HWND CropBundle::Create(HWND parent) {
    return CWindowImpl::Create(parent, RECT{0, 0, 0, 0}, nullptr,
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TRANSPARENT);
}

LRESULT CropBundle::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    AddTextButton(kApply, apply_);
    AddTextButton(kCancel, cancel_);
    return 0;
}

// The normal bitmap sets the size of both the button and its image list, so the pressed one should
// have the same size.
void CropBundle::AddTextButton(const CropButtonSpec& spec, CBitmapButton& button) {
    HBITMAP normal = RenderButton(spec, spec.normal);
    HBITMAP pressed = RenderButton(spec, spec.pressed);
    const SIZE size = BitmapSize(normal);
    if (!button.Create(m_hWnd, RECT{0, 0, size.cx, size.cy}, nullptr, WS_CHILD | WS_VISIBLE, 0,
                       static_cast<UINT>(spec.command))) {
        // This early return skips the cleanup below, so the bitmaps are deleted here.
        if (normal) DeleteObject(normal);
        if (pressed) DeleteObject(pressed);
        return;
    }
    if (normal) {
        HIMAGELIST list = ImageList_Create(size.cx, size.cy, ILC_COLOR32, 0, 1);
        if (list) {
            // The order fixes the indexes used by SetImages below: 0 normal, 1 pressed.
            ImageList_Add(list, normal, nullptr);
            if (pressed) ImageList_Add(list, pressed, nullptr);
            button.SetImageList(list);
        }
    }
    if (normal) DeleteObject(normal);
    if (pressed) DeleteObject(pressed);
    // Without a pressed bitmap the button shows its normal picture while held down.
    button.SetImages(0, pressed ? 1 : 0);
    button.SetBitmapButtonExtendedStyle(BMPBTN_HOVER, BMPBTN_HOVER);
    PlaceButton(button);
}

// Puts the button a gap beyond the row's right edge and widens the row by the same amount. With
// two buttons 60 px wide, the first sits at x 5 and the row becomes 65; the second sits at 70 and
// the row becomes 130.
void CropBundle::PlaceButton(CBitmapButton& button) {
    RECT client;
    GetClientRect(&client);
    // GetWindowRect gives screen coordinates; they are mapped to the row so that own.top can be
    // reused as the button's y.
    RECT own;
    button.GetWindowRect(&own);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&own), 2);
    const int width = own.right - own.left;
    const int x = client.right + kButtonGap;
    button.SetWindowPos(nullptr, x, own.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A client height of 0 means no button has been placed yet, so the first one sets the row's
    // height.
    const int height = client.bottom == 0 ? own.bottom - own.top : client.bottom;
    SetWindowPos(nullptr, 0, 0, client.right + width + kButtonGap, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sent and not posted, so the parent's result goes back to the control that asked, such as the
// brush for WM_CTLCOLORBTN.
LRESULT CropBundle::ForwardToParent(UINT message, WPARAM wParam, LPARAM lParam, BOOL&) {
    const HWND parent = GetParent();
    return parent ? ::SendMessageW(parent, message, wParam, lParam) : 0;
}
