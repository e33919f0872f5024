/*
 * Keeps a per-thread pointer that callers set and clear by reference.
 */
#include "platform/wtl/dialog_impl.h"

namespace platform {

void*& CreatingDialogObject() {
    thread_local void* creating = nullptr;
    return creating;
}

}  // namespace platform
