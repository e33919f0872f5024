/*
 * Answers messages for dialog windows and holds the table that ties each window handle to its
 * shared state. DefDlgProcW stores the state and the program's procedure at WM_NCCREATE, offers
 * every message to that procedure first, and falls back to DefaultProcessing when it declines.
 * EndDialog only marks the state as ended and hides the dialog or wakes its loop; it doesn't
 * destroy the window. The state leaves the table at WM_NCDESTROY, after the procedure has seen
 * that message. EnsureDialogClass ties the window class to DefDlgProcW, so it has to succeed
 * before a window of that class can be created.
 */
#include "platform/win/error.h"
#include "platform/win/font.h"
#include "platform/win/gdi.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/system_colors.h"
#include "platform/wtl/dialog_state.h"

#include <map>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct StateTable {
    // Guards the map only; the fields inside a DialogState are read and written without it.
    std::mutex mutex;
    std::map<HWND, std::shared_ptr<DialogState>> states;
};

StateTable& States() {
    // Never deleted, so a dialog destroyed during program exit still finds a working table.
    static StateTable* table = new StateTable;
    return *table;
}

void Remember(HWND dialog, std::shared_ptr<DialogState> state) {
    auto& table = States();
    std::lock_guard lock(table.mutex);
    table.states[dialog] = std::move(state);
}

void Forget(HWND dialog) {
    auto& table = States();
    // Takes the state out under the lock, then deletes the font after releasing it. The font field
    // is cleared because another holder of the shared state may outlive the window.
    std::shared_ptr<DialogState> state;
    {
        std::lock_guard lock(table.mutex);
        auto it = table.states.find(dialog);
        if (it == table.states.end()) return;
        state = std::move(it->second);
        table.states.erase(it);
    }
    if (state->ownsFont && state->font) DeleteObject(state->font);
    state->font = nullptr;
}

// Messages whose answer is the procedure's return value, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
    // The color messages have consecutive numbers, so one range test covers them; their answer is
    // a brush handle returned by the procedure itself.
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

// Asks each direct child in Z order for its dialog code and returns the id of the first that calls
// itself the default push button, or 0.
WORD FindDefaultButton(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return static_cast<WORD>(GetDlgCtrlID(child));
    }
    return 0;
}

// A nonzero low word of lParam means wParam is the window to focus. Otherwise wParam is a
// direction: 0 moves to the next tab stop, anything else to the previous one.
LRESULT NextControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
    HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                 : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0 ? TRUE : FALSE);
    if (target && IsChild(dialog, target)) SetFocus(target);
    return 0;
}

void FocusSomeControl(HWND dialog, DialogState& state) {
    HWND target = state.lastFocus;
    // The remembered control may have been destroyed or disabled since deactivation; then the
    // first tab stop gets the focus.
    if (!target || !IsChild(dialog, target) || !IsWindowEnabled(target))
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (target) SetFocus(target);
}

LRESULT DefaultProcessing(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // This local reference keeps the state alive even if a message sent below destroys the dialog
    // and Forget drops the table's reference.
    auto state = FindDialogState(dialog);
    if (!state) return DefWindowProcW(dialog, message, wParam, lParam);
    switch (message) {
        case WM_CLOSE:
            // The close box and Alt+F4 mean Cancel, even without such a button.
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            return 0;
        case WM_SETFONT:
            state->font = reinterpret_cast<HFONT>(wParam);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state->font);
        case DM_SETDEFID:
            state->defaultId = static_cast<WORD>(wParam);
            return TRUE;
        case DM_GETDEFID: {
            // An id set by DM_SETDEFID wins; 0 counts as unset, so sending DM_SETDEFID with 0
            // brings back the search through the buttons.
            WORD id = state->defaultId ? state->defaultId : FindDefaultButton(dialog);
            return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
        }
        case WM_NEXTDLGCTL:
            return NextControl(dialog, wParam, lParam);
        case WM_SETFOCUS:
            FocusSomeControl(dialog, *state);
            return 0;
        case WM_ERASEBKGND: {
            // The dialog's own background brush, as it answers for itself.
            auto brush = reinterpret_cast<HBRUSH>(
                SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
            if (!brush) return DefWindowProcW(dialog, message, wParam, lParam);
            RECT client{};
            GetClientRect(dialog, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            return 1;
        }
        default:
            return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

// Sets answered apart from the return value, because 0 can be a real answer: a procedure that
// returns TRUE and leaves DWLP_MSGRESULT alone has answered 0.
LRESULT CallDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, bool& answered) {
    answered = false;
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
    if (!procedure) return 0;
    // Cleared so that an earlier message's result can't leak into this one. A message sent to the
    // dialog from inside the procedure clears it too, so the procedure must set its result after
    // such calls.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    INT_PTR handled = procedure(dialog, message, wParam, lParam);
    if (!handled) return 0;
    answered = true;
    if (AnswersDirectly(message)) return handled;
    return IsWindow(dialog) ? GetWindowLongPtrW(dialog, DWLP_MSGRESULT) : 0;
}

void TakeCreation(HWND dialog, LPARAM lParam) {
    // Any creation parameter passed to this window class must point to a DialogCreation, since the
    // cast can't check it. With a null one nothing is stored, and the window gets plain
    // DefWindowProcW handling.
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* creation = create ? static_cast<DialogCreation*>(create->lpCreateParams) : nullptr;
    if (!creation || !creation->state) return;
    Remember(dialog, creation->state);
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(creation->procedure));
}

}  // namespace

std::shared_ptr<DialogState> FindDialogState(HWND dialog) {
    auto& table = States();
    std::lock_guard lock(table.mutex);
    auto it = table.states.find(dialog);
    return it == table.states.end() ? nullptr : it->second;
}

bool EnsureDialogClass() {
    // Runs once, even with several threads calling; the first outcome is kept, a failure included.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
        wc.lpfnWndProc = DefDlgProcW;
        // Makes room for the DWLP_ slots that this code reads and writes on every dialog.
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        wc.lpszClassName = WC_DIALOG;
        return RegisterClassExW(&wc) != 0;
    }();
    return registered;
}

}  // namespace platform

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace platform;
    // Must come before CallDialogProcedure, which reads the procedure from the slot filled here;
    // that way the procedure receives WM_NCCREATE as well.
    if (message == WM_NCCREATE) TakeCreation(dialog, lParam);
    // Deactivation keeps the focused control for the next activation.
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
        auto state = FindDialogState(dialog);
        HWND focus = GetFocus();
        if (state && focus && IsChild(dialog, focus)) state->lastFocus = focus;
    }
    bool answered = false;
    LRESULT result = CallDialogProcedure(dialog, message, wParam, lParam, answered);
    if (message == WM_NCDESTROY) {
        Forget(dialog);
        return answered ? result : DefWindowProcW(dialog, message, wParam, lParam);
    }
    if (answered) return result;
    // The procedure may have destroyed the dialog while handling the message, and then no default
    // handling may touch it.
    if (!IsWindow(dialog)) return 0;
    return DefaultProcessing(dialog, message, wParam, lParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    auto state = platform::FindDialogState(dialog);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Stored before the loop is woken, so that it finds the final values. A second call simply
    // overwrites the result.
    state->ended = true;
    state->result = result;
    if (!state->modal) {
        ShowWindow(dialog, SW_HIDE);
        return TRUE;
    }
    HWND owner = GetWindow(dialog, GW_OWNER);
    // The owner is enabled while the dialog still exists; a disabled owner couldn't take the
    // activation when the dialog goes away, and another program's window might come forward.
    if (owner) EnableWindow(owner, TRUE);
    // Wakes the modal loop when it waits.
    PostMessageW(dialog, WM_NULL, 0, 0);
    return TRUE;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    return SetWindowTextW(item, text);
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int capacity) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // Leaves an empty string for a missing control, so the caller never reads old buffer
        // contents.
        if (text && capacity > 0) text[0] = L'\0';
        return 0;
    }
    int copied = GetWindowTextW(item, text, capacity);
    return copied > 0 ? static_cast<UINT>(copied) : 0;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}
