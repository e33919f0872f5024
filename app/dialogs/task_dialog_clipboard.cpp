// What Ctrl+C copies from the task dialog: its title, texts, check box and
// buttons between dashed rules, as Windows' own message boxes copy theirs.
#include "app/dialogs/task_dialog.h"

#include "platform/controls/button_control.h"
#include "platform/win/clipboard.h"
#include "platform/win/drag_drop.h"
#include "platform/win/global_memory.h"
#include "platform/win/text.h"
#include "platform/win/window.h"
#include "services/localization.h"

#include <cstring>

namespace KoTaskDialog {

namespace {

constexpr const wchar_t* kRule = L"---------------------------";
constexpr const wchar_t* kLineBreak = L"\r\n";

// The text as the label shows it: the bold markup is not part of it.
std::wstring Shown(const std::wstring& markup) {
    // This label has no window behind it and serves as the parser. Joining its three parts gives
    // the words without the markup around the bold one.
    CPositionStatic label;
    label.SetMarkupText(markup);
    return label.Before() + label.Bold() + label.After();
}

std::wstring WindowTitle(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    // The extra character is room for the terminating null that GetWindowTextW writes, so an empty
    // title still gets a buffer of one.
    std::wstring title(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    const int copied = ::GetWindowTextW(window, title.data(), length + 1);
    // The length asked for beforehand may exceed what was really copied, so the string is cut to
    // the copied count, which leaves out the null.
    title.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return title;
}

}  // namespace

// Works with or without a window: before one exists the title comes from string 1001 and the check
// state from verificationChecked_.
std::wstring Dialog::ClipboardText() const {
    std::wstring text = std::wstring(kRule) + kLineBreak;
    text += (m_hWnd ? WindowTitle(m_hWnd) : GetLocalizedString(1001)) + kLineBreak;
    text += std::wstring(kRule) + kLineBreak;
    if (!mainText_.empty()) text += Shown(mainText_) + kLineBreak;
    if (!contentText_.empty()) text += Shown(contentText_) + kLineBreak;
    if (!verificationText_.empty()) {
        // A living check box is asked directly, because the user may have changed it since
        // verificationChecked_ was set.
        const bool checked = checkBox_ && ::IsWindow(checkBox_)
                                 ? ::SendMessageW(checkBox_, BM_GETCHECK, 0, 0) == BST_CHECKED
                                 : verificationChecked_;
        text += std::wstring(L"[") + (checked ? L"v" : L" ") + L"] " + verificationText_ + kLineBreak;
    }
    text += std::wstring(kRule) + kLineBreak;
    for (const Button& button : buttons_) {
        if (button.alignLeft) text += GetLocalizedString(button.textId) + L"   ";
    }
    // CreateButtons places the buttons outside the left group from the right edge inwards, so
    // walking them backwards gives their order on screen. With A in the left group and then B and
    // C, the line reads A, C, B.
    for (auto button = buttons_.rbegin(); button != buttons_.rend(); ++button) {
        if (!button->alignLeft) text += GetLocalizedString(button->textId) + L"   ";
    }
    text += kLineBreak;
    text += std::wstring(kRule) + kLineBreak;
    return text;
}

bool Dialog::CopyToClipboard() const {
    // CF_UNICODETEXT has to end in a null, so one is appended here and the byte count used below
    // already includes it.
    const std::vector<std::uint8_t> utf16 = platform::WideToUtf16LeBytes(ClipboardText() + L'\0');
    OleInitialize(nullptr);
    const bool opened = ::OpenClipboard(m_hWnd);
    bool placed = false;
    if (opened) {
        EmptyClipboard();
        // SetClipboardData requires a movable block.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, utf16.size());
        if (void* target = block ? GlobalLock(block) : nullptr) {
            std::memcpy(target, utf16.data(), utf16.size());
            GlobalUnlock(block);
            placed = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
            // Once the clipboard accepts the block the system owns it, and freeing it here would
            // destroy the copied text. It is still ours after a refusal.
            if (!placed) GlobalFree(block);
        }
        CloseClipboard();
    }
    OleUninitialize();
    return opened;
}

}  // namespace KoTaskDialog
