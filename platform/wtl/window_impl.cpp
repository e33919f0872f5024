/*
 * Gives out the thread's creation slot by reference, so callers can fill and clear it.
 */
#include "platform/wtl/window_impl.h"

#include "platform/win/module.h"

namespace platform {

void*& CreatingWindowObject() {
    thread_local void* creating = nullptr;
    return creating;
}

HINSTANCE WindowModule() { return ProgramModule(); }

}  // namespace platform
