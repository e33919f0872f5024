#pragma once

// The owner of a common dialog while the dialog is up: as on Windows its
// top-level window is disabled (and enabled again when the dialog goes),
// and the dialog is given that window's native id to stay above and the
// layer's message loop to run while it waits.

#include "platform/backend/backend_services.h"
#include "platform/win/types.h"

namespace platform {

class CommonDialogOwner {
public:
    explicit CommonDialogOwner(HWND owner);
    ~CommonDialogOwner();
    CommonDialogOwner(const CommonDialogOwner&) = delete;
    CommonDialogOwner& operator=(const CommonDialogOwner&) = delete;

    const DialogOwner& Get() const { return owner_; }

private:
    HWND disabled_ = nullptr;  // the window this scope disabled
    DialogOwner owner_;
};

// One turn of the calling thread's message loop: dispatches what waits,
// then waits for more. False once a quit is seen (it is posted again for
// the outer loop).
bool PumpMessagesOnce();

}  // namespace platform
