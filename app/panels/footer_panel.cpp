/*
 * Turns a standard Windows toolbar into the editor's bottom bar: two separators followed by three
 * captioned buttons. The first separator only reserves room for the zoom control, which floats
 * above it as a child window; the second is resized on each WM_SIZE to push the buttons to the
 * right. The buttons store no picture index, so the toolbar asks for one and AnswerImageRequest
 * finds it in the map that Create filled. Commands from child controls are passed to the parent.
 */
#include "app/panels/footer_panel.h"

#include "app/panels/panel_commands.h"
#include "platform/controls/tooltip_control.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "res/resource_ids.h"
#include "services/localization.h"

#include <algorithm>
#include <array>

namespace {

using namespace panel_commands;

constexpr int kFooterControlId = 0xE80A;
constexpr int kButtonPadding = 7;
constexpr int kCopyTipId = 4407;

struct FooterButton {
    int command;
    int textId;
    UINT icon;
    UINT darkIcon;
};

constexpr std::array<FooterButton, 3> kFooterButtons = {{
    {kCopy, 42216, IDI_COPY, IDI_COPY_DARK},
    {kSave, 42217, IDI_SAVE, IDI_SAVE_DARK},
    {kUpload, 42218, IDI_UPLOAD, IDI_UPLOAD_DARK},
}};

}  // namespace

CFooterPanel::~CFooterPanel() {
    // The image list comes from icons_, a member destroyed after this body, so the toolbar lets go
    // of it first.
    if (IsWindow()) SendMessage(TB_SETIMAGELIST, 0, 0);
}

HWND CFooterPanel::Create(HWND parent) {
    // The CCS styles stop the toolbar from choosing its own size and position, which would undo
    // the SetWindowPos in UpdateMetrics.
    constexpr DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TBSTYLE_LIST |
                            TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;
    if (!CWindowImpl::Create(parent, RECT{0, 0, 100, 40}, nullptr, style, 0, static_cast<UINT>(kFooterControlId)))
        return nullptr;
    // The toolbar needs the structure size before any button is added.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    for (const FooterButton& row : kFooterButtons) images_[row.command] = {icons_.Load(row.icon), icons_.Load(row.darkIcon)};
    SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(icons_.List()));

    std::array<TBBUTTON, 5> buttons{};
    // The separators get command ids too, so that they can later be measured and resized by id.
    buttons[0].idCommand = kZoomPlaceholder;
    buttons[0].fsStyle = BTNS_SEP;
    buttons[1].idCommand = kFooterSpacer;
    buttons[1].fsStyle = BTNS_SEP;
    for (size_t i = 0; i < kFooterButtons.size(); ++i) {
        TBBUTTON& button = buttons[i + 2];
        // Makes the toolbar ask for the picture through TBN_GETDISPINFO, so the answer can follow
        // the contrast mode of the moment.
        button.iBitmap = I_IMAGECALLBACK;
        button.idCommand = kFooterButtons[i].command;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = BTNS_BUTTON;
    }
    SendMessage(TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    const LRESULT extended = SendMessage(TB_GETEXTENDEDSTYLE);
    // With TBSTYLE_LIST this style limits captions to buttons marked BTNS_SHOWTEXT; the others
    // show theirs as tooltips.
    SendMessage(TB_SETEXTENDEDSTYLE, 0, extended | TBSTYLE_EX_MIXEDBUTTONS);
    for (const FooterButton& row : kFooterButtons) {
        std::wstring text = GetLocalizedString(row.textId);
        TBBUTTONINFOW info;
        info.dwMask = TBIF_TEXT | TBIF_STYLE;
        // This replaces the whole style, which loses nothing because BTNS_BUTTON is 0.
        info.fsStyle = BTNS_SHOWTEXT;
        info.pszText = text.data();
        SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(row.command), reinterpret_cast<LPARAM>(&info));
    }
    if (scale_.Create(m_hWnd) && SendMessage(TB_COMMANDTOINDEX, kZoomPlaceholder) >= 0) PlaceScaleControl();
    UpdateMetrics(false);
    Invalidate();
    return m_hWnd;
}

// Fits the first separator to the zoom control and centres the control over it. A control 100 px
// wide gets a separator of 110.
void CFooterPanel::PlaceScaleControl() {
    const SIZE size = scale_.GetSize();
    TBBUTTONINFOW info;
    info.dwMask = TBIF_SIZE;
    info.cx = static_cast<WORD>(size.cx + 10);
    SendMessage(TB_SETBUTTONINFOW, kZoomPlaceholder, reinterpret_cast<LPARAM>(&info));
    // Read only after the resize above, so that the rectangle is the current one.
    RECT place{};
    SendMessage(TB_GETRECT, kZoomPlaceholder, reinterpret_cast<LPARAM>(&place));
    // In a separator 40 px high a control of 24 is moved down by 8. A control taller than the
    // separator stays at its top and is not moved above it.
    const int y = place.top + std::max(0, static_cast<int>(place.bottom - place.top - size.cy) / 2);
    scale_.SetWindowPos(nullptr, place.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void CFooterPanel::UpdateMetrics(bool maximized) {
    if (!IsWindow()) return;
    const int fontHeight = FontHeight(ToolbarFont(m_hWnd));
    SIZE icon = icons_.IconSize();
    // Without an image list the buttons are still laid out, as if for 32 px icons.
    if (!icons_.List()) icon = SIZE{32, 32};
    const int height = std::max(static_cast<int>(icon.cy), fontHeight);
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(icon.cx, height));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(icon.cx + kButtonPadding, height + kButtonPadding));
    // With 24 px icons, a 16 px font and a 30 px zoom control, the bar is 30 + 7 = 37 high, or 42
    // when maximized.
    const int barHeight = std::max(static_cast<int>(scale_.GetSize().cy), height) + (maximized ? 12 : 7);
    // The width of 1 is only provisional. OnSize then finds no spare room and sets the spacer to 0
    // until the frame gives the real width.
    SetWindowPos(nullptr, 0, 0, 1, barHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The new metrics can move the separator, so the control is placed again.
    if (scale_.IsWindow()) PlaceScaleControl();
}

// TB_GETRECT takes a command id, not an index; a button that is not there counts as 0.
int CFooterPanel::ButtonWidth(int command) {
    RECT rect{};
    if (!SendMessage(TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&rect))) return 0;
    return rect.right - rect.left;
}

// The spacer is left out because OnSize works out its width from this sum.
int CFooterPanel::GetItemsWidth() {
    int width = ButtonWidth(kZoomPlaceholder);
    for (const FooterButton& row : kFooterButtons) width += ButtonWidth(row.command);
    return width;
}

LRESULT CFooterPanel::OnSize(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    // The toolbar must still see WM_SIZE for its own layout.
    handled = FALSE;
    // In a bar 600 px wide with items of 380, the spacer gets 600 - 380 - 4 = 216.
    const int spare = LOWORD(lParam) - GetItemsWidth() - 4;
    TBBUTTONINFOW info;
    info.dwMask = TBIF_SIZE;
    // cx is a 16-bit field: a negative number would wrap to a huge width, so a bar that is too
    // narrow gets 0.
    info.cx = static_cast<WORD>(std::clamp(spare, 0, 0xFFFF));
    SendMessage(TB_SETBUTTONINFOW, kFooterSpacer, reinterpret_cast<LPARAM>(&info));
    return 0;
}

LRESULT CFooterPanel::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (!info) return 0;
    RECT window{};
    GetWindowRect(&window);
    // Uses the same 4 px as OnSize, so at the smallest width the spacer is exactly 0.
    info->ptMinTrackSize.x = GetItemsWidth() + 4;
    info->ptMinTrackSize.y = window.bottom - window.top;
    return 0;
}

// Supplies a tooltip for Copy alone; other notifications are left to default handling.
LRESULT CFooterPanel::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    if (!tip || tip->hdr.code != TTN_GETDISPINFOW || tip->hdr.idFrom != static_cast<UINT_PTR>(kCopy)) {
        handled = FALSE;
        return 0;
    }
    // The text is kept in a member because the tooltip reads the pointer after this handler has
    // returned. It is loaded once, on first use.
    if (copyTip_.empty()) copyTip_ = GetLocalizedString(kCopyTipId);
    tip->lpszText = copyTip_.data();
    return 0;
}

LRESULT CFooterPanel::OnCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL&) {
    // The zoom buttons post their commands here; the frame handles them.
    const HWND parent = GetParent();
    return parent ? ::SendMessageW(parent, message, wParam, lParam) : 0;
}

bool CFooterPanel::AnswerImageRequest(NMTBDISPINFOW* request, bool darkHighContrast) {
    if (!request || !(request->dwMask & TBNF_IMAGE)) return false;
    // find is used because operator[] would add an entry for each unknown command.
    const auto found = images_.find(request->idCommand);
    if (found == images_.end()) return false;
    const int image = darkHighContrast ? found->second.darkImage : found->second.image;
    // -1 is the default in ButtonImages and stands for no picture; the request is then left
    // unchanged.
    if (image < 0) return false;
    request->iImage = image;
    return true;
}
