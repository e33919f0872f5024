/*
 * Finds the visible dialog on each timer tick, records its caption and text, and posts the command
 * its button would send. The timer callback carries no object, so it reaches the answerer through
 * the file-wide pointer, which allows for one DialogAnswers at a time.
 */
#include "dialog_answers.h"

#include "platform/controls/message_box.h"
#include "platform/win/message.h"
#include "platform/win/timer.h"
#include "platform/win/window.h"
#include "platform/wtl/dialog_manager.h"

#include <algorithm>

namespace frame_testing {

namespace {

constexpr UINT kTickMilliseconds = 10;
constexpr int kTaskDialogContentId = 101;

DialogAnswers* current = nullptr;

std::wstring TextOf(HWND window) {
    wchar_t text[2048] = {};
    const int length = GetWindowTextW(window, text, 2048);
    return std::wstring(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace

DialogAnswers::DialogAnswers(std::vector<int> buttons) : buttons_(std::move(buttons)) {
    current = this;
    timer_ = SetTimer(nullptr, 0, kTickMilliseconds, Tick);
}

DialogAnswers::~DialogAnswers() {
    if (timer_) KillTimer(nullptr, timer_);
    current = nullptr;
}

void DialogAnswers::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current) current->AnswerOpenDialog();
}

void DialogAnswers::AnswerOpenDialog() {
    const HWND dialog = FindWindowW(WC_DIALOG, nullptr);
    if (!dialog || !IsWindowVisible(dialog)) return;
    // Several ticks can pass before an answered dialog closes, so each window handle is answered
    // once.
    if (std::find(answered_.begin(), answered_.end(), dialog) != answered_.end()) return;
    answered_.push_back(dialog);
    AnsweredDialog seen;
    seen.caption = TextOf(dialog);
    HWND text = GetDlgItem(dialog, platform::kMessageBoxTextId);
    if (!text) text = GetDlgItem(dialog, kTaskDialogContentId);
    if (text) seen.text = TextOf(text);
    // Once the list runs out, further dialogs are cancelled: with one button given, the second
    // dialog gets IDCANCEL.
    seen.button = shown_.size() < buttons_.size() ? buttons_[shown_.size()] : IDCANCEL;
    shown_.push_back(seen);
    // Posted rather than sent, so the dialog handles it after this timer callback has returned.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(seen.button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, seen.button)));
}

}  // namespace frame_testing
