/*
 * Keeps a nesting count and an apartment model per thread, so threads do not affect each other;
 * once the count is back at zero, either model is accepted again.
 */
#include "platform/win/com_init.h"

namespace {
thread_local int initialisations = 0;
thread_local DWORD threadModel = 0;
}  // namespace

HRESULT CoInitializeEx(LPVOID, DWORD model) {
    const DWORD apartment = model & COINIT_APARTMENTTHREADED;
    if (initialisations > 0 && apartment != threadModel) return RPC_E_CHANGED_MODE;
    threadModel = apartment;
    return initialisations++ == 0 ? S_OK : S_FALSE;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
    if (initialisations > 0) --initialisations;
}
