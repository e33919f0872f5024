/*
 * Copies a global block while it is locked, so the bytes remain valid after the block is unlocked
 * or freed.
 */
#include "app/images/global_memory_read.h"

#include "platform/win/global_memory.h"

void ReadGlobalMemory(HGLOBAL block, std::vector<std::uint8_t>& bytes) {
    if (!block) return;
    const auto* data = static_cast<const std::uint8_t*>(GlobalLock(block));
    if (!data) return;
    const SIZE_T size = GlobalSize(block);
    if (size > 0) bytes.assign(data, data + size);
    GlobalUnlock(block);
}
