#pragma once

// The allocators whose blocks the program frees with the matching Windows
// call: LocalFree for texts handed out by the system, the process heap for
// SID copies, CoTaskMemFree for shell paths. Each is the C heap here, so a
// block may be freed by any of them; freeing null does nothing.

#include "platform/win/types.h"

using HLOCAL = HANDLE;

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
// Returns null on success, as Windows does.
HLOCAL LocalFree(HLOCAL block);

HANDLE GetProcessHeap();
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);

LPVOID CoTaskMemAlloc(SIZE_T bytes);
void CoTaskMemFree(LPVOID block);

namespace platform {

// Makes every large block (a megabyte or more: pictures, frame buffers)
// come straight from the system and go back to it when freed, as the
// Windows heap does with blocks above its threshold. Without it the C heap
// keeps freed pictures as its own, so a process that captured and saved a
// 4K screen once stays several frames larger for good. Called once, first
// thing in the program.
void ReturnLargeBlocksToSystem();

}  // namespace platform
