/*
 * Keeps a dialog's owner from taking input and hands the dialog a pump to run meanwhile. The
 * constructor and destructor form a pair around disabled_, which stays null when there was nothing
 * to disable.
 */
#include "platform/wtl/common_dialog_owner.h"

#include "platform/win/message.h"
#include "platform/win/window.h"
#include "platform/win/window_node.h"

namespace platform {

bool PumpMessagesOnce() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Removing WM_QUIT consumed it, so it is posted again with its exit code.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    WaitMessage();
    return true;
}

CommonDialogOwner::CommonDialogOwner(HWND owner) {
    owner_.pumpOnce = PumpMessagesOnce;
    if (!owner) return;
    const HWND root = GetAncestor(owner, GA_ROOT);
    NodePtr node = FindWindowNode(root ? root : owner);
    if (!node || node->foreign) return;
    owner_.window = node->native;
    // An owner already disabled isn't recorded, so the destructor won't enable it.
    if (!IsWindowEnabled(node->handle)) return;
    disabled_ = node->handle;
    EnableWindow(disabled_, FALSE);
}

CommonDialogOwner::~CommonDialogOwner() {
    if (disabled_ && IsWindow(disabled_)) EnableWindow(disabled_, TRUE);
}

}  // namespace platform
