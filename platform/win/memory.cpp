#include "platform/win/memory.h"

#include "platform/win/error.h"

#include <cstdlib>
#include <malloc.h>

namespace {

// One non-null value that stands for the one process heap.
int processHeap;

void* Allocate(SIZE_T bytes, bool zeroed) {
    void* block = zeroed ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return Allocate(bytes, (flags & LMEM_ZEROINIT) != 0); }

HLOCAL LocalFree(HLOCAL block) {
    std::free(block);
    return nullptr;
}

HANDLE GetProcessHeap() { return &processHeap; }

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    if (heap != &processHeap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return Allocate(bytes, (flags & HEAP_ZERO_MEMORY) != 0);
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID block) {
    if (heap != &processHeap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::free(block);
    return TRUE;
}

LPVOID CoTaskMemAlloc(SIZE_T bytes) { return Allocate(bytes, false); }

void CoTaskMemFree(LPVOID block) { std::free(block); }

namespace platform {

void ReturnLargeBlocksToSystem() {
    // A fixed threshold also ends the C heap's own raising of it after
    // each large block freed, which is what let pictures stay in the heap.
    constexpr int kLargeBlock = 1 << 20;
    (void)mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}

}  // namespace platform
