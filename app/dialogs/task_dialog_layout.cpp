// The task dialog's layout, made when it starts (WM_INITDIALOG): the text
// column beside the picture, the check box under the texts and the button
// row on the band, the window fitted around them and centred.
#include "app/dialogs/task_dialog.h"

#include "app/images/gdi_holders.h"
#include "platform/controls/button_control.h"
#include "platform/win/gdi.h"
#include "platform/win/icon_resource.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "platform/win/monitor.h"
#include "platform/win/system_metrics.h"
#include "platform/win/window.h"
#include "services/localization.h"

#include <algorithm>

namespace KoTaskDialog {

namespace {

constexpr int kCheckBoxId = 102;
// In dialog units, so the minimum grows with the dialog's font once MapDialogRect has turned it
// into pixels.
constexpr int kMinimumWidthUnits = 384;
constexpr int kMeasureBox = 1024;

}  // namespace

HFONT Dialog::DialogFont() { return reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)); }

// MapDialogRect scales by the dialog's font and needs the window, so this can't be called before
// the dialog exists.
int Dialog::BandHeight() {
    RECT band{0, 0, 0, 30};
    MapDialogRect(&band);
    return band.bottom;
}

// Fills just the three font-dependent measures. The width comes from MeasureButtons, and y is set
// and advanced while OnInitDialog places the controls.
Dialog::Layout Dialog::MeasureUnits() {
    RECT units{0, 0, 7, 15};
    MapDialogRect(&units);
    Layout layout;
    layout.m = units.right;
    layout.bh = units.bottom;
    layout.band = BandHeight();
    return layout;
}

// Returns one size per button, in the order of buttons_, and also sets layout.width. With m = 12
// and two buttons 60 and 80 wide, the row needs 12 + (6 + 60) + (6 + 80) = 164 pixels. One button
// in the left group adds 48 for the space between the groups, making 212. The minimum width then
// applies if it is larger.
std::vector<SIZE> Dialog::MeasureButtons(Layout& layout) {
    std::vector<SIZE> sizes;
    ScreenDC screen;
    // DrawTextW measures with the font selected in the device context, so the dialog's font has to
    // be in it or the widths would not fit the buttons. The old font goes back before the context
    // is released.
    HGDIOBJ previous = screen.Get() ? SelectObject(screen.Get(), DialogFont()) : nullptr;
    int width = layout.m;
    bool anyLeft = false;
    for (const Button& button : buttons_) {
        const std::wstring text = GetLocalizedString(button.textId);
        RECT box{0, 0, kMeasureBox, kMeasureBox};
        if (screen.Get()) DrawTextW(screen.Get(), text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_SINGLELINE);
        sizes.push_back(SIZE{box.right - box.left + button.extraWidth, box.bottom - box.top});
        width += layout.m / 2 + sizes.back().cx;
        anyLeft = anyLeft || button.alignLeft;
    }
    if (previous) SelectObject(screen.Get(), previous);
    if (anyLeft) width += 4 * layout.m;
    RECT minimum{0, 0, kMinimumWidthUnits, 0};
    MapDialogRect(&minimum);
    layout.width = std::max(width, static_cast<int>(minimum.right));
    return sizes;
}

// Places a label at layout.y and moves y below it, so the order of the calls is the order on
// screen. An empty text gets a label of no size and leaves y alone, without the gap.
void Dialog::PlaceText(CPositionStatic& label, const std::wstring& text, Layout& layout, int gapAfter, SIZE& placed) {
    placed = SIZE{0, 0};
    label.SetMarkupText(text);
    const int x0 = imageRect_.x + imageRect_.width + 10;
    // With no picture and a width of 600, the text starts at x = 10 and may be 560 wide, so it
    // ends at 570 at the latest, 30 pixels short of the right edge.
    const int limit = layout.width - imageRect_.width - 40;
    if (text.empty()) {
        label.SetWindowPos(nullptr, x0, layout.y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    RECT measured{0, 0, limit, kMeasureBox};
    label.MeasureText(measured);
    placed = SIZE{std::min(static_cast<int>(measured.right - measured.left), limit), measured.bottom - measured.top};
    label.SetWindowPos(nullptr, x0, layout.y, placed.cx, placed.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    layout.y += placed.cy + gapAfter;
}

// The width passed in is that of the wider text above, so the check box lines up with the text
// column. Without a verification text y stays where it is, and the buttons move up.
void Dialog::PlaceVerification(Layout& layout, int width) {
    if (!checkBox_ || verificationText_.empty()) return;
    ::SetWindowTextW(checkBox_, verificationText_.c_str());
    const int x0 = imageRect_.x + imageRect_.width + 10;
    ::SetWindowPos(checkBox_, nullptr, x0, layout.y, width, layout.bh, SWP_NOZORDER | SWP_NOACTIVATE);
    if (verificationChecked_) ::SendMessageW(checkBox_, BM_SETCHECK, BST_CHECKED, 0);
    layout.y += layout.bh + 30;
    AddHandler(checkBox_);
}

void Dialog::CreateButtons(const Layout& layout, const std::vector<SIZE>& sizes) {
    // Centres the row in the band: with a band of 50 and buttons 25 high, the row starts 12 pixels
    // below the band's top.
    const int top = layout.y + (layout.band - layout.bh) / 2;
    int left = layout.m;
    int right = layout.width - layout.m / 2;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const Button& button = buttons_[i];
        const int width = sizes[i].cx;
        int x = 0;
        if (button.alignLeft) {
            x = left;
            left += width;
        } else {
            // The first button listed ends up rightmost. With m = 12 and a width of 600, right
            // starts at 594; a button 80 wide lands at 594 - 6 - 80 = 508, and the next one, 90
            // wide, at 508 - 6 - 90 = 412.
            x = right - layout.m / 2 - width;
            right = x;
        }
        const std::wstring text = GetLocalizedString(button.textId);
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | (button.isDefault ? BS_DEFPUSHBUTTON : 0);
        HWND window = ::CreateWindowExW(0, L"BUTTON", text.c_str(), style, x, top, width, layout.bh, m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(button.id)),
                                        GetModuleHandleW(nullptr), nullptr);
        // A failed window is stored as null too, because buttonWindows_ and buttons_ are read by
        // the same index later on. The readers test for null.
        buttonWindows_.push_back(window);
        if (!window) continue;
        ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
        AddHandler(window);
    }
}

void Dialog::FitAndCentre(const Layout& layout) {
    // Starts from the client area the layout needs. AdjustWindowRectEx adds the frame and caption
    // for the window's current styles, as SetWindowPos takes outer sizes.
    RECT frame{0, 0, layout.width, layout.y + layout.band};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT area{};
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // Centres on the owner, or on the monitor's work area when there is no owner or its rectangle
    // can't be read.
    if (!owner || !::GetWindowRect(owner, &area)) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
        area = monitor.rcWork;
    }
    // For an owner from 100 to 900 and a dialog 600 wide, x is 100 + (800 - 600) / 2 = 200. A
    // dialog wider than its owner sticks out equally on both sides.
    const int x = area.left + (area.right - area.left - width) / 2;
    const int y = area.top + (area.bottom - area.top - height) / 2;
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Dialog::SetWindowIcons() {
    HINSTANCE module = GetModuleHandleW(nullptr);
    // LR_SHARED leaves both icons in the system's ownership, so the dialog must not destroy them.
    auto large = LoadImageW(module, MAKEINTRESOURCEW(static_cast<WORD>(iconId_)), IMAGE_ICON,
                            GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED);
    auto small = LoadImageW(module, MAKEINTRESOURCEW(static_cast<WORD>(iconId_)), IMAGE_ICON,
                            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    if (large) ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    if (small) ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

// The tab order runs from the check box through the buttons as they stand
// left to right on the screen.
void Dialog::ReorderTabs() {
    // Tab order follows the z-order of the child windows. Each control is put directly behind the
    // one before it, starting from the top.
    HWND after = HWND_TOP;
    if (checkBox_) {
        if (verificationText_.empty()) {
            ::ShowWindow(checkBox_, SW_HIDE);
        } else {
            ::SetWindowPos(checkBox_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            after = checkBox_;
        }
    }
    std::vector<HWND> order;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].alignLeft && buttonWindows_[i]) order.push_back(buttonWindows_[i]);
    }
    // Backwards, because CreateButtons fills this side from right to left. Testing i before it is
    // decremented lets the unsigned count stop at 0, even for an empty list.
    for (std::size_t i = buttons_.size(); i-- > 0;) {
        if (!buttons_[i].alignLeft && buttonWindows_[i]) order.push_back(buttonWindows_[i]);
    }
    for (HWND button : order) {
        ::SetWindowPos(button, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = button;
    }
}

void Dialog::AddHandler(HWND control) {
    // The callback holds a bare this pointer. That works because handlers_ belongs to the dialog,
    // so the handlers go when it does.
    handlers_.push_back(std::make_unique<TaskDialogControlMsgHandler>(control, [this] { return CopyToClipboard(); }));
}

LRESULT Dialog::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    ::SetForegroundWindow(m_hWnd);
    // The labels must have their windows before PlaceText measures and moves them, and before
    // AddHandler, which has to stand in front of the label's own procedure.
    mainStatic_.SubclassWindow(GetDlgItem(100));
    contentStatic_.SubclassWindow(GetDlgItem(101));
    checkBox_ = GetDlgItem(kCheckBoxId);
    Layout layout = MeasureUnits();
    // The buttons are measured first because they settle the dialog's width, which limits the text
    // lines. They are created last because their row lies below everything else.
    const std::vector<SIZE> sizes = MeasureButtons(layout);
    SIZE mainSize{}, contentSize{};
    layout.y = 10;
    PlaceText(mainStatic_, mainText_, layout, 30, mainSize);
    // Without a main text the content starts at 30. With one 40 pixels high it starts at 10 + 40 +
    // 30 = 80.
    if (mainText_.empty()) layout.y = 30;
    if (!mainText_.empty()) AddHandler(mainStatic_.m_hWnd);
    PlaceText(contentStatic_, contentText_, layout, 20, contentSize);
    if (!contentText_.empty()) AddHandler(contentStatic_.m_hWnd);
    PlaceVerification(layout, std::max(mainSize.cx, contentSize.cx));
    CreateButtons(layout, sizes);
    FitAndCentre(layout);
    SetWindowIcons();
    HWND focus = nullptr;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // If several buttons are marked as default, the last one that has a window gets the focus.
        if (buttons_[i].isDefault && buttonWindows_[i]) focus = buttonWindows_[i];
    }
    if (reorderTabs_) ReorderTabs();
    if (focus) {
        ::SetFocus(focus);
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
        // focus to its own choice.
        return FALSE;
    }
    return TRUE;
}

}  // namespace KoTaskDialog
