/*
 * Builds a row of image buttons and keeps at most one of them selected. Create stores the pictures
 * and the spacing before it makes the window, because WM_CREATE arrives during that call and adds
 * one button per pair. The row window grows with each button, and its current width is where the
 * next one goes. Clicks and program changes both pass through SelectButton, and notifyOnSelect_
 * decides whether the callback runs there or in OnCommand, so one click never reports twice.
 */
#include "app/panels/context_panel_bundle.h"

#include "app/images/gdiplus_image_helpers.h"
#include "app/images/image_resource.h"
#include "platform/controls/button_control.h"
#include "platform/wtl/dialog_manager.h"
#include "platform/controls/image_list.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/window.h"
#include "services/dpi_resources.h"

namespace {

constexpr DWORD kRowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

// The first picture that loads sets the size of the whole list. A picture that fails is skipped
// and takes no slot, so those after it move down one index.
HIMAGELIST MakeImageListOf(const std::vector<UINT>& imageIds) {
    HIMAGELIST list = nullptr;
    for (UINT id : imageIds) {
        const auto image = LoadImageResource(GetDpiResourceId(id));
        if (!image) continue;
        HBITMAP bitmap = CreateHBitmapFromImage(image.get());
        if (!bitmap) continue;
        if (!list)
            list = ImageList_Create(static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight()),
                                    ILC_COLOR32, 0, 1);
        if (list) ImageList_Add(list, bitmap, nullptr);
        // ImageList_Add copies the pixels, so the bitmap is still ours to delete.
        DeleteObject(bitmap);
    }
    return list;
}

ContextPanelBundle::ContextPanelBundle(Callback callback, bool notifyOnSelect)
    : callback_(std::move(callback)), notifyOnSelect_(notifyOnSelect) {}

HWND ContextPanelBundle::Create(HWND parent, std::vector<ImagePair> pairs, int spacing) {
    pairs_ = std::move(pairs);
    spacing_ = spacing;
    return CWindowImpl::Create(parent, RECT{0, 0, 0, 0}, nullptr, kRowStyle, WS_EX_TRANSPARENT);
}

LRESULT ContextPanelBundle::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    for (size_t i = 0; i < pairs_.size(); ++i) AddButton(pairs_[i], static_cast<int>(i));
    return 0;
}

// Appends at the right edge of the row and then widens the row to fit. With 30 px pictures and a
// spacing of 4, button 0 sits at x 0 and the row becomes 30 wide; button 1 sits at 34 and the row
// becomes 64.
void ContextPanelBundle::AddButton(const ImagePair& pair, int index) {
    HIMAGELIST list = MakeImageListOf({pair.normal, pair.selected});
    int cx = 0, cy = 0;
    if (list) ImageList_GetIconSize(list, &cx, &cy);
    RECT client;
    GetClientRect(&client);
    const int x = client.right + (index != 0 ? spacing_ : 0);
    auto button = std::make_shared<CBitmapButton>(BMPBTN_AUTOSIZE | BMPBTN_HOVER);
    // The index doubles as the control id, which is how OnCommand gets it back from the low word
    // of wParam.
    button->Create(m_hWnd, RECT{x, 0, x + cx, cy}, nullptr, WS_CHILD | WS_VISIBLE, 0, static_cast<UINT>(index));
    if (list) button->SetImageList(list);
    button->SetImages(0);
    buttons_.push_back(button);
    RECT window;
    GetWindowRect(&window);
    // The first button sets the row's height; later ones keep it.
    const int height = index == 0 ? cy : window.bottom - window.top;
    SetWindowPos(nullptr, 0, 0, x + cx, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND ContextPanelBundle::ButtonWindow(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= buttons_.size()) return nullptr;
    return buttons_[static_cast<size_t>(index)]->m_hWnd;
}

LRESULT ContextPanelBundle::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (HIWORD(wParam) != BN_CLICKED) {
        handled = FALSE;
        return 0;
    }
    const int index = LOWORD(wParam);
    SelectButton(index);
    // In this mode a click on the button already selected is reported too, although SelectButton
    // ignores it.
    if (!notifyOnSelect_ && callback_) callback_(index);
    return 0;
}

// A swatch's corners are transparent: redrawn alone it is drawn over its
// old self, and the ring of a choice left behind stays. The panel's
// background goes under it first.
void ContextPanelBundle::RedrawOverPanel(HWND button) {
    const HWND panel = ::GetParent(m_hWnd);
    if (!panel) {
        ::RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return;
    }
    // The button's rectangle is turned into panel coordinates, since it is the panel that gets
    // redrawn there, together with its children.
    RECT area{};
    ::GetClientRect(button, &area);
    ::MapWindowPoints(button, panel, reinterpret_cast<POINT*>(&area), 2);
    ::RedrawWindow(panel, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void ContextPanelBundle::SelectButton(int index) {
    // The test against selected_ also ends a loop in which the callback selects the same index
    // again.
    if (index < 0 || static_cast<size_t>(index) >= buttons_.size() || index == selected_) return;
    auto show = [this](int which, int image) {
        // selected_ is -1 until the first choice, so there may be no old button to reset.
        if (which < 0 || static_cast<size_t>(which) >= buttons_.size()) return;
        CBitmapButton& button = *buttons_[static_cast<size_t>(which)];
        button.SetImages(image);
        if (button.IsWindow()) RedrawOverPanel(button.m_hWnd);
    };
    show(selected_, 0);
    show(index, 1);
    // Set before the callback runs, so that a callback asking Selected() sees the new choice.
    selected_ = index;
    if (notifyOnSelect_ && callback_) callback_(index);
}
