#pragma once

// Sits in front of one control of the task dialog (after any window object
// that already stands behind it) so that Ctrl+C in that control copies the
// dialog's texts. Every other message goes on to the control.

#include "platform/win/window.h"

#include <functional>

class TaskDialogControlMsgHandler {
public:
    // Answers whether the copy was made; when not, the key goes on.
    using CopyHandler = std::function<bool()>;

    TaskDialogControlMsgHandler(HWND control, CopyHandler copy);
    ~TaskDialogControlMsgHandler();
    TaskDialogControlMsgHandler(const TaskDialogControlMsgHandler&) = delete;
    TaskDialogControlMsgHandler& operator=(const TaskDialogControlMsgHandler&) = delete;

    bool Installed() const { return previous_ != nullptr; }

    // True for the key-down of C with Control held.
    static bool IsCopyKey(UINT message, WPARAM key);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Uninstall();

    HWND control_;
    WNDPROC previous_ = nullptr;
    CopyHandler copy_;
};
