#pragma once

// COM initialisation of a thread. Nothing here needs COM's machinery, so the
// calls only keep the per-thread count and apartment model that callers
// pair their CoUninitialize with: the first call of a thread gives S_OK,
// later ones S_FALSE, a call with the other model RPC_E_CHANGED_MODE.

#include "platform/win/types.h"

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);

HRESULT CoInitializeEx(LPVOID reserved, DWORD model);
// CoInitializeEx in the apartment model.
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
