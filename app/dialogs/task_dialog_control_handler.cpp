/*
 * Swaps a control's window procedure for a static one that finds its handler object again through
 * a window property. Ctrl+C goes to the copy callback; other messages, and a Ctrl+C whose copy
 * failed, go to the procedure that stood there before. previous_ doubles as the installed flag: it
 * is set when the swap works and cleared by Uninstall, which runs at WM_NCDESTROY or in the
 * destructor, whichever comes first.
 */
#include "app/dialogs/task_dialog_control_handler.h"

#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/message_ids.h"
#include "platform/win/window.h"

namespace {

constexpr const wchar_t* kHandlerProperty = L"pictrix.taskdialog.handler";

}  // namespace

TaskDialogControlMsgHandler::TaskDialogControlMsgHandler(HWND control, CopyHandler copy)
    : control_(control), copy_(std::move(copy)) {
    // A second handler on the same control stays uninstalled, since its property would displace
    // the first one's. Its previous_ remains null, so destroying it leaves the control alone.
    if (!IsWindow(control_) || GetPropW(control_, kHandlerProperty)) return;
    SetPropW(control_, kHandlerProperty, static_cast<HANDLE>(this));
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TaskDialogControlMsgHandler::Procedure)));
    if (!previous_) RemovePropW(control_, kHandlerProperty);
}

TaskDialogControlMsgHandler::~TaskDialogControlMsgHandler() { Uninstall(); }

// Gives the control its procedure back, unless someone stands in front of
// this handler now (their chain would break) or the control is gone.
void TaskDialogControlMsgHandler::Uninstall() {
    if (!previous_) return;
    if (IsWindow(control_)) {
        RemovePropW(control_, kHandlerProperty);
        const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control_, GWLP_WNDPROC));
        if (current == &TaskDialogControlMsgHandler::Procedure)
            SetWindowLongPtrW(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    }
    previous_ = nullptr;
}

bool TaskDialogControlMsgHandler::IsCopyKey(UINT message, WPARAM key) {
    return message == WM_KEYDOWN && key == 'C' && GetKeyState(VK_CONTROL) < 0;
}

LRESULT CALLBACK TaskDialogControlMsgHandler::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<TaskDialogControlMsgHandler*>(GetPropW(window, kHandlerProperty));
    if (!self || !self->previous_) return DefWindowProcW(window, message, wParam, lParam);
    if (IsCopyKey(message, wParam) && self->copy_ && self->copy_()) return 0;
    // Read before Uninstall clears the member, because WM_NCDESTROY must still reach the control's
    // own procedure.
    const WNDPROC previous = self->previous_;
    if (message == WM_NCDESTROY) self->Uninstall();
    return CallWindowProcW(previous, window, message, wParam, lParam);
}
