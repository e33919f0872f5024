#pragma once

// Global memory blocks, the currency of the clipboard and of memory
// streams. A handle is never a pointer here, whatever the flags: the bytes
// are reached through GlobalLock. Handles are never reused, so a stale one
// fails with ERROR_INVALID_HANDLE. Any thread may use a block.

#include "platform/win/types.h"

#include <cstdint>
#include <vector>

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Null with ERROR_NOT_ENOUGH_MEMORY when the block can't be had. A size of
// 0 gives a valid empty block.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Keeps the contents up to the new size; GMEM_ZEROINIT clears what grows.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
// Null on success, the handle itself on failure, as on Windows.
HGLOBAL GlobalFree(HGLOBAL block);
LPVOID GlobalLock(HGLOBAL block);
// TRUE while still locked; FALSE with ERROR_SUCCESS once unlocked,
// FALSE with ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);

namespace platform {
// The bytes of a block, without locking (for the layer's own readers).
[[nodiscard]] bool CopyGlobalBlock(HGLOBAL block, std::vector<std::uint8_t>& bytes);
}  // namespace platform
