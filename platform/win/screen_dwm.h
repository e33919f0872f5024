#pragma once

// The one Desktop Window Manager query the program makes: the visible
// frame of a window, without the invisible resize borders and shadows that
// its window rectangle includes.

#include "platform/win/types.h"

constexpr DWORD DWMWA_EXTENDED_FRAME_BOUNDS = 9;

// S_OK and the frame in screen coordinates (a RECT, size 16); E_INVALIDARG
// for another attribute or size, E_HANDLE for a stale window.
HRESULT DwmGetWindowAttribute(HWND window, DWORD attribute, void* value, DWORD size);

constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
