#pragma once

// What the dialog manager keeps per dialog window, from WM_NCCREATE until
// WM_NCDESTROY. Shared, so a modal loop can read its result after the
// window is gone.

#include "platform/wtl/dialog_manager.h"

#include <memory>

namespace platform {

struct DialogState {
    HFONT font = nullptr;
    bool ownsFont = false;
    DialogBaseUnits units;
    WORD defaultId = 0;  // 0: none set by DM_SETDEFID
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND lastFocus = nullptr;
};

// Handed to the dialog window through CreateWindowExW.
struct DialogCreation {
    DLGPROC procedure = nullptr;
    std::shared_ptr<DialogState> state;
};

std::shared_ptr<DialogState> FindDialogState(HWND dialog);
HWND CreateDialogWindow(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                        LPARAM initParam, bool modal);
// Registers the dialog class on first use.
bool EnsureDialogClass();

}  // namespace platform
