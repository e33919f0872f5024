/*
 * Hands out numbered handles for zero-filled byte blocks kept in one process-wide map. Calls on an
 * existing block, GlobalFree aside, turn the handle into a shared pointer through Find and then
 * take the same mutex again to work on the block. That mutex guards the map, the lock counts and
 * the vectors, but not what a caller does through a pointer from GlobalLock. The lock count is
 * what keeps GlobalReAlloc from moving bytes under such a pointer.
 */
#include "platform/win/global_memory.h"

#include "platform/win/error.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace {

struct Block {
    std::vector<std::uint8_t> bytes;
    int locks = 0;
};

struct Blocks {
    std::mutex mutex;
    // Shared ownership keeps a Block alive for a call that found it just before another thread's
    // GlobalFree erased the entry.
    std::map<ULONG_PTR, std::shared_ptr<Block>> blocks;
    ULONG_PTR next = 0x20000;
};

Blocks& AllBlocks() {
    static Blocks* blocks = new Blocks;
    return *blocks;
}

// Blocks above this are refused rather than risking the process.
constexpr SIZE_T kLargestBlock = SIZE_T{1} << 32;

// Takes and releases the mutex itself, so it must not be called with the mutex held: std::mutex is
// not recursive.
std::shared_ptr<Block> Find(HGLOBAL handle) {
    auto& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    auto it = all.blocks.find(reinterpret_cast<ULONG_PTR>(handle));
    if (it == all.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
    if (bytes > kLargestBlock) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto block = std::make_shared<Block>();
    try {
        block->bytes.assign(bytes, 0);  // always cleared: no stale bytes ever leave the process
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    // The counter moves first, so the first handle is 0x20008 and the next 0x20010.
    const ULONG_PTR id = all.next += 8;
    all.blocks[id] = std::move(block);
    return reinterpret_cast<HGLOBAL>(id);
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT) {
    auto block = Find(handle);
    if (!block) return nullptr;
    if (bytes > kLargestBlock) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    // Shrinking a locked block is allowed because a vector keeps its storage when it gets smaller:
    // 100 bytes cut to 40 stay at the same address.
    if (block->locks > 0 && bytes > block->bytes.size()) {
        // A locked block would move under its user's pointer.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    try {
        // Growth is zero-filled whatever the flags say; bytes may move, but the handle stays the
        // same.
        block->bytes.resize(bytes, 0);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return handle;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    if (!handle) return nullptr;
    auto& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    if (!all.blocks.erase(reinterpret_cast<ULONG_PTR>(handle))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return handle;
    }
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL handle) {
    auto block = Find(handle);
    if (!block) return nullptr;
    auto& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    ++block->locks;
    // An empty block still locks to a valid address.
    static std::uint8_t emptyBlock = 0;
    return block->bytes.empty() ? &emptyBlock : block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle) {
    auto block = Find(handle);
    if (!block) return FALSE;
    auto& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    // After two locks the first unlock leaves 1 and returns TRUE; the second reaches 0 and returns
    // FALSE with ERROR_SUCCESS, which tells it apart from a failure.
    if (--block->locks > 0) return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle) {
    auto block = Find(handle);
    if (!block) return 0;
    auto& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    return block->bytes.size();
}

namespace platform {

bool CopyGlobalBlock(HGLOBAL handle, std::vector<std::uint8_t>& bytes) {
    auto block = Find(handle);
    if (!block) return false;
    auto& all = AllBlocks();
    std::lock_guard lock(all.mutex);
    bytes = block->bytes;
    return true;
}

}  // namespace platform
