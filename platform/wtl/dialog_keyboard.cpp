/*
 * Runs modal dialogs and gives dialogs their keyboard handling. DialogBoxIndirectParamW creates
 * the dialog, disables the owner and lets RunModalLoop pump the thread's messages until the shared
 * state is marked ended or the window is gone. Each message goes through IsDialogMessageW, which
 * tries the dialog keys, then the mnemonics, and dispatches what neither takes. Tab order and
 * mnemonic search both follow the z-order of the dialog's direct children.
 */
#include "platform/controls/button_control.h"
#include "platform/win/input.h"
#include "platform/wtl/dialog_state.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace platform {
namespace {

bool IsTabStop(HWND control) {
    return (GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(control) && IsWindowEnabled(control);
}

// Collected afresh on each call, so controls hidden or disabled in the meantime drop out. Only
// direct children count, in z-order.
std::vector<HWND> TabStops(HWND dialog) {
    std::vector<HWND> stops;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsTabStop(child)) stops.push_back(child);
    }
    return stops;
}

// The dialog's direct child that holds window, or null.
HWND DirectChild(HWND dialog, HWND window) {
    while (window && GetParent(window) != dialog) window = GetParent(window);
    return window;
}

void SendCommand(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    // A disabled button is not pressed by its key either.
    if (control && !IsWindowEnabled(control)) return;
    // Sent even when no control has this id, with a zero lParam, so Escape also reaches a dialog
    // without a cancel button.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// A focused push button wins over the dialog's default. Otherwise DM_GETDEFID is asked, and its
// low word counts only when the high word is DC_HASDEFID: 0x534B0006 gives 6, while a plain 0
// falls back to IDOK.
int DefaultCommand(HWND dialog, HWND focus, LRESULT focusCode) {
    if (focus && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return GetDlgCtrlID(focus);
    LRESULT defId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
}

// Ctrl+C or Ctrl+Insert outside a text box asks the dialog to copy (a
// message box copies its text); a dialog that answers takes the key.
bool AskToCopy(HWND dialog, const MSG& message, LRESULT code) {
    if (code & (DLGC_WANTCHARS | DLGC_HASSETSEL)) return false;
    if (message.wParam != 'C' && message.wParam != VK_INSERT) return false;
    // A negative key state means the key is down. Alt must be up, so AltGr, which reports Ctrl and
    // Alt together, does not trigger a copy.
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return false;
    return SendMessageW(dialog, WM_COPY, 0, 0) != 0;
}

bool HandleDialogKey(HWND dialog, MSG& message) {
    LRESULT code = SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
    // A control that wants the message gets it before any dialog key is tried, Enter and Escape
    // included.
    if (code & DLGC_WANTMESSAGE) return false;
    if (AskToCopy(dialog, message, code)) return true;
    // When the dialog itself has the focus there is no current control, and Tab starts from the
    // first or last stop.
    HWND focus = message.hwnd == dialog ? nullptr : message.hwnd;
    switch (message.wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) return false;
            bool back = GetKeyState(VK_SHIFT) < 0;
            HWND next = GetNextDlgTabItem(dialog, focus, back ? TRUE : FALSE);
            if (next) SetFocus(next);
            // Tab is consumed even when there is no stop to move to.
            return true;
        }
        case VK_RETURN:
            SendCommand(dialog, DefaultCommand(dialog, focus, code));
            return true;
        case VK_ESCAPE:
            SendCommand(dialog, IDCANCEL);
            return true;
        default:
            return false;
    }
}

// The letter after a single '&' in a control's text, lower-cased; 0 when none.
wchar_t MnemonicOf(HWND control) {
    // One extra character leaves room for the terminator; the next line trims the string to what
    // was really copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(control, text.data(), static_cast<int>(text.size())))));
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        // A doubled '&' is a literal ampersand, so both are skipped: "Save && E&xit" yields 'x'.
        // The loop bound also ignores a lone '&' at the very end.
        if (text[i + 1] == L'&') {
            ++i;
            continue;
        }
        return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[i + 1])));
    }
    return 0;
}

bool IsUsable(HWND control) { return IsWindowVisible(control) && IsWindowEnabled(control); }

// A label hands its mnemonic to the first tab stop after it.
HWND TabStopAfter(HWND label) {
    for (HWND next = GetWindow(label, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
        if ((GetWindowLongW(next, GWL_STYLE) & WS_TABSTOP) && IsUsable(next)) return next;
    }
    return nullptr;
}

// Alt+letter, or the letter alone where the focused control takes no
// characters, focuses the control whose text marks that letter and
// presses it when it is a button.
bool HandleMnemonic(HWND dialog, const MSG& message) {
    const bool alt = message.message == WM_SYSCHAR;
    // These messages come from TranslateMessage, so a letter's key press first passes through
    // IsDialogMessageW untaken and its character arrives as a later message.
    if (!alt && message.message != WM_CHAR) return false;
    if (!alt) {
        const LRESULT code = SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam,
                                          reinterpret_cast<LPARAM>(&message));
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE | DLGC_HASSETSEL)) return false;
    }
    const auto letter = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(message.wParam)));
    // Shuts out space and control characters. It also matters for 0, which MnemonicOf returns for
    // unmarked text and which would otherwise match the first such control.
    if (letter <= L' ') return false;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The first match in z-order wins; a later control with the same letter is not reached.
        if (!IsUsable(child) || MnemonicOf(child) != letter) continue;
        const LRESULT code = SendMessageW(child, WM_GETDLGCODE, 0, 0);
        if (code & DLGC_STATIC) {
            if (HWND target = TabStopAfter(child)) SetFocus(target);
            // The letter counts as handled even when no tab stop follows the label.
            return true;
        }
        SetFocus(child);
        if (code & DLGC_BUTTON) SendMessageW(child, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

void ShowWhenIdle(HWND dialog, DialogState& state, bool& shown) {
    if (shown || state.ended) return;
    MSG peek{};
    // Waits for an empty queue before showing. PM_NOREMOVE leaves the message for the loop's own
    // GetMessageW.
    if (PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) return;
    shown = true;
    ShowWindow(dialog, SW_SHOWNORMAL);
}

INT_PTR RunModalLoop(HWND dialog, const std::shared_ptr<DialogState>& state) {
    // True when creation already showed the dialog because its template had WS_VISIBLE.
    bool shown = IsWindowVisible(dialog) != FALSE;
    MSG message{};
    while (!state->ended && IsWindow(dialog)) {
        ShowWhenIdle(dialog, *state, shown);
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // A failed wait would fail again at once: end the dialog as failed
        // instead of spinning.
        if (got == -1) break;
        if (got == 0) {
            // The outer loop must see the quit too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // Waiting for a message can run sent messages that destroy the dialog, so the window is
        // checked again. Messages for other windows are dispatched here, which keeps them working
        // during the modal loop.
        if (!IsWindow(dialog) || !IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Quit, a failed wait, or destruction without an ended state gives -1. The shared pointer
    // keeps the state valid once the window is gone.
    return state->ended ? state->result : -1;
}

}  // namespace
}  // namespace platform

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    auto stops = platform::TabStops(dialog);
    if (stops.empty()) return nullptr;
    // Focus may sit deeper, such as in the edit field of a combo box; the direct child around it
    // marks the place in the tab order.
    HWND current = platform::DirectChild(dialog, control);
    std::size_t count = stops.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (stops[i] != current) continue;
        // Adding count before subtracting keeps the unsigned index from wrapping below zero: with
        // 3 stops, going back from 0 gives (0 + 3 - 1) % 3 = 2.
        return previous ? stops[(i + count - 1) % count] : stops[(i + 1) % count];
    }
    // Reached when control is null or not itself a tab stop; the search then starts from an end of
    // the list.
    return previous ? stops.back() : stops.front();
}

BOOL IsDialogMessageW(HWND dialog, LPMSG message) {
    if (!message || !IsWindow(dialog)) return FALSE;
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
    if (message->message == WM_KEYDOWN && platform::HandleDialogKey(dialog, *message)) return TRUE;
    if (platform::HandleMnemonic(dialog, *message)) return TRUE;
    TranslateMessage(message);
    DispatchMessageW(message);
    return TRUE;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam) {
    HWND dialog = platform::CreateDialogWindow(instance, dialogTemplate, owner, procedure, initParam, true);
    if (!dialog) return -1;
    auto state = platform::FindDialogState(dialog);
    // Remembers whether the owner was enabled, so one already disabled, for instance by an outer
    // modal dialog, stays that way afterwards.
    bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner && !state->ended) EnableWindow(owner, FALSE);
    INT_PTR result = platform::RunModalLoop(dialog, state);
    // Enabled before the dialog is destroyed, because Windows does not hand activation to a
    // disabled owner and would pick another window.
    if (disabledOwner) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}
