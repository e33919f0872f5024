/*
 * Runs a modal dialog from a template built in memory and reports the chosen button and the check
 * box state. A caller gets the dialog from Make, may add to it with SetIcon and SetVerification,
 * and passes it to Show. While it runs, OnCommand fills result_ and ends the dialog, and ShowModal
 * returns a copy with a shared pointer to the dialog in it. The dialog must therefore be owned by
 * a shared_ptr, as Make arranges.
 */
#include "app/dialogs/task_dialog.h"

#include "app/images/image_resource.h"
#include "platform/controls/button_control.h"
#include "platform/win/gdi.h"
#include "services/localization.h"
#include "services/usage_events.h"

namespace KoTaskDialog {

namespace {

constexpr int kCaptionStringId = 1001;
constexpr int kMainStaticId = 100;
constexpr int kContentStaticId = 101;
constexpr int kCheckBoxId = 102;
constexpr DWORD kDialogStyle = 0x80C80040;  // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT
constexpr WORD kFontSize = 9;
constexpr BYTE kDefaultCharset = 1;

}  // namespace

Dialog::Dialog(std::vector<Button> buttons, std::wstring mainText, std::wstring contentText, bool reorderTabs)
    : mainText_(std::move(mainText)),
      contentText_(std::move(contentText)),
      buttons_(std::move(buttons)),
      reorderTabs_(reorderTabs) {}

Dialog::~Dialog() {
    // Emptied first, so that the messages DestroyWindow sends find no handlers left in the list.
    handlers_.clear();
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void Dialog::SetImage(std::shared_ptr<Gdiplus::Image> image) {
    image_ = std::move(image);
    // The picture keeps its own size at a fixed inset: one of 32 by 32 reaches from 10 to 42 both
    // ways. A null picture resets the rectangle.
    imageRect_ = image_ ? ImageRect{10, 10, static_cast<int>(image_->GetWidth()), static_cast<int>(image_->GetHeight())}
                        : ImageRect{};
}

void Dialog::SetVerification(std::wstring text, bool checked, int usageEvent) {
    verificationText_ = std::move(text);
    verificationChecked_ = checked;
    checkUsageEvent_ = usageEvent;
}

void Dialog::DoInitTemplate() {
    const std::wstring caption = GetLocalizedString(kCaptionStringId);
    m_Template.Create(true, caption.c_str(), RECT{0, 0, 384, 90}, kDialogStyle, exStyle_, L"Segoe UI", kFontSize, 0, 0,
                      kDefaultCharset);
    // The controls start with empty rectangles and texts, so they need a place and a wording once
    // the window exists.
    m_Template.AddControl(L"STATIC", kMainStaticId, RECT{}, WS_CHILD | WS_VISIBLE | WS_GROUP, 0, L"");
    m_Template.AddControl(L"STATIC", kContentStaticId, RECT{}, WS_CHILD | WS_VISIBLE | WS_GROUP, 0, L"");
    m_Template.AddControl(L"BUTTON", kCheckBoxId, RECT{}, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0,
                          L"");
}

Result Dialog::ShowModal(HWND owner) {
    // Cleared so that a second run doesn't start with the answer of the first.
    result_ = Result{};
    const INT_PTR ended = DoModal(owner);
    // A dialog that never ran (no window, no controls) is a cancel.
    if (ended <= 0 || result_.button == 0) result_.button = IDCANCEL;
    Result result = result_;
    // The pointer goes into the copy and not into result_, because a dialog holding a shared
    // pointer to itself would never be destroyed.
    result.dialog = shared_from_this();
    return result;
}

LRESULT Dialog::OnEraseBackground(UINT, WPARAM wParam, LPARAM, BOOL&) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    RECT client{};
    GetClientRect(&client);
    const int band = BandHeight();
    RECT top = client, bottom = client;
    // Both parts meet at the band's upper edge: with a height of 200 and a band of 50, white
    // covers 0 to 150 and the button colour 150 to 200.
    top.bottom = bottom.top = client.bottom - band;
    FillRect(dc, &top, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(dc, &bottom, GetSysColorBrush(COLOR_BTNFACE));
    if (image_) {
        Gdiplus::Graphics graphics(dc);
        graphics.DrawImage(image_.get(), imageRect_.x, imageRect_.y, imageRect_.width, imageRect_.height);
    }
    return 1;
}

LRESULT Dialog::OnColorStatic(UINT, WPARAM wParam, LPARAM, BOOL&) {
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    // The same white as the upper part of the background, so a text there shows no box around it.
    // A stock brush needs no deleting.
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
}

LRESULT Dialog::OnKeyDown(UINT message, WPARAM wParam, LPARAM, BOOL& handled) {
    // Copying is tried only for the copy key. If it fails, or for another key, handled is false
    // and the message goes on to further processing.
    handled = TaskDialogControlMsgHandler::IsCopyKey(message, wParam) && CopyToClipboard();
    return 0;
}

LRESULT Dialog::OnCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    // Controls' other notifications (focus and the like) are no answer.
    if (lParam != 0 && HIWORD(wParam) != BN_CLICKED) return 0;
    const int id = LOWORD(wParam);
    // The check box toggles itself, so its click at most counts a usage event and leaves the
    // dialog open.
    if (id == kCheckBoxId) {
        if (checkUsageEvent_ != 0) CountUsageEvent(checkUsageEvent_);
        return 0;
    }
    // An id that was not offered counts as a cancel: with only buttons 6 and 7, IDOK becomes
    // IDCANCEL.
    result_.button = Offers(id) ? id : IDCANCEL;
    // The state is read before EndDialog, while the check box still exists. Without one the flag
    // keeps the value that ShowModal reset it to.
    if (checkBox_ && ::IsWindow(checkBox_))
        result_.verificationChecked = ::SendMessageW(checkBox_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    EndDialog(result_.button);
    return 0;
}

// Enter with no default button sends IDOK, which the caller may not have offered.
bool Dialog::Offers(int id) const {
    // Accepted even without such a button, since Escape sends it.
    if (id == IDCANCEL) return true;
    for (const Button& button : buttons_) {
        if (button.id == id) return true;
    }
    return false;
}

std::shared_ptr<Dialog> Make(std::vector<Button> buttons, std::wstring mainText, std::wstring contentText,
                             bool reorderTabs) {
    return std::make_shared<Dialog>(std::move(buttons), std::move(mainText), std::move(contentText), reorderTabs);
}

void SetIcon(UINT imageId, const std::shared_ptr<Dialog>& dialog) {
    // An id of 0 leaves the dialog's present picture alone.
    if (imageId == 0 || !dialog) return;
    dialog->SetImage(LoadImageResource(imageId));
}

void SetVerification(std::wstring text, bool checked, const std::shared_ptr<Dialog>& dialog, int usageEvent) {
    if (dialog) dialog->SetVerification(std::move(text), checked, usageEvent);
}

Result Show(HWND owner, const std::shared_ptr<Dialog>& dialog) {
    // A null dialog reads as an unchecked cancel. The dialog pointer in the result is null too, so
    // callers have to test it before use.
    if (!dialog) return Result{IDCANCEL, false, nullptr};
    return dialog->ShowModal(owner);
}

}  // namespace KoTaskDialog
