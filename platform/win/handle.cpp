/*
 * Maps handle values to shared kernel objects in one mutex-guarded table. InsertHandle adds an
 * entry, LookupHandle returns a shared reference and RemoveHandle drops the table's own, so an
 * object lives on while a caller still holds it. The free functions set the error code; the table
 * itself only reports null.
 */
#include "platform/win/handle.h"

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

// These values can't collide with table entries, which are multiples of 4. They have no entry
// either, so LookupHandle fails for them.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

class HandleTable {
public:
    HANDLE Insert(std::shared_ptr<KernelObject> object) {
        std::lock_guard lock(mutex_);
        // The first handle is 0x10004, the next 0x10008; next_ only grows, so a closed value stays
        // dead.
        const std::uintptr_t value = next_;
        next_ += 4;
        entries_.emplace(value, std::move(object));
        return reinterpret_cast<HANDLE>(value);
    }

    std::shared_ptr<KernelObject> Lookup(HANDLE handle) {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == entries_.end() ? nullptr : it->second;
    }

    // The object is handed back so that its destructor runs outside the lock.
    std::shared_ptr<KernelObject> Remove(HANDLE handle) {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == entries_.end()) return nullptr;
        std::shared_ptr<KernelObject> object = std::move(it->second);
        entries_.erase(it);
        return object;
    }

private:
    std::mutex mutex_;
    // Starts well above small integers so that a stray number is no handle.
    std::uintptr_t next_ = 0x10004;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> entries_;
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable;  // outlives every static destructor
    return *table;
}

}  // namespace

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) { return Table().Insert(std::move(object)); }

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> object = handle ? Table().Lookup(handle) : nullptr;
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

bool RemoveHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> object = handle ? Table().Remove(handle) : nullptr;
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // When this is the last reference the destructor runs here, with the table unlocked, so it may
    // close other handles without deadlocking.
    object.reset();
    return true;
}

bool IsPseudoHandle(HANDLE handle) { return handle == kCurrentProcess || handle == kCurrentThread; }

}  // namespace platform

HANDLE GetCurrentProcess() { return platform::kCurrentProcess; }
HANDLE GetCurrentThread() { return platform::kCurrentThread; }

BOOL CloseHandle(HANDLE handle) {
    // Must come before RemoveHandle, which would reject a pseudo handle as not live.
    if (platform::IsPseudoHandle(handle)) return TRUE;
    return platform::RemoveHandle(handle) ? TRUE : FALSE;
}
