#include "platform/win/input.h"
#include "platform/wtl/dialog_state.h"

#include <vector>

namespace platform {
namespace {

bool IsTabStop(HWND control) {
    return (GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(control) && IsWindowEnabled(control);
}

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
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

int DefaultCommand(HWND dialog, HWND focus, LRESULT focusCode) {
    if (focus && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return GetDlgCtrlID(focus);
    LRESULT defId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
}

bool HandleDialogKey(HWND dialog, MSG& message) {
    LRESULT code = SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
    if (code & DLGC_WANTMESSAGE) return false;
    HWND focus = message.hwnd == dialog ? nullptr : message.hwnd;
    switch (message.wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) return false;
            bool back = GetKeyState(VK_SHIFT) < 0;
            HWND next = GetNextDlgTabItem(dialog, focus, back ? TRUE : FALSE);
            if (next) SetFocus(next);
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

void ShowWhenIdle(HWND dialog, DialogState& state, bool& shown) {
    if (shown || state.ended) return;
    MSG peek{};
    if (PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) return;
    shown = true;
    ShowWindow(dialog, SW_SHOWNORMAL);
}

INT_PTR RunModalLoop(HWND dialog, const std::shared_ptr<DialogState>& state) {
    bool shown = IsWindowVisible(dialog) != FALSE;
    MSG message{};
    while (!state->ended && IsWindow(dialog)) {
        ShowWhenIdle(dialog, *state, shown);
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) continue;
        if (got == 0) {
            // The outer loop must see the quit too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (!IsWindow(dialog) || !IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return state->ended ? state->result : -1;
}

}  // namespace
}  // namespace platform

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    auto stops = platform::TabStops(dialog);
    if (stops.empty()) return nullptr;
    HWND current = platform::DirectChild(dialog, control);
    std::size_t count = stops.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (stops[i] != current) continue;
        return previous ? stops[(i + count - 1) % count] : stops[(i + 1) % count];
    }
    return previous ? stops.back() : stops.front();
}

BOOL IsDialogMessageW(HWND dialog, LPMSG message) {
    if (!message || !IsWindow(dialog)) return FALSE;
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
    if (message->message == WM_KEYDOWN && platform::HandleDialogKey(dialog, *message)) return TRUE;
    TranslateMessage(message);
    DispatchMessageW(message);
    return TRUE;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam) {
    HWND dialog = platform::CreateDialogWindow(instance, dialogTemplate, owner, procedure, initParam, true);
    if (!dialog) return -1;
    auto state = platform::FindDialogState(dialog);
    bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner && !state->ended) EnableWindow(owner, FALSE);
    INT_PTR result = platform::RunModalLoop(dialog, state);
    if (disabledOwner) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}
