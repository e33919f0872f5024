#pragma once

// The lock file that serialises the read-merge-write cycles of every
// process counting into one usage store: "<store>.lock" beside the store,
// held exclusively while it exists in this process.

#include "platform/win/types.h"

#include <filesystem>
#include <memory>

class file_locker {
public:
    // One attempt to take the lock; is_locked tells whether it worked.
    explicit file_locker(std::filesystem::path lockPath);
    // Deletes the lock file (errors ignored) and releases the lock.
    ~file_locker();
    file_locker(const file_locker&) = delete;
    file_locker& operator=(const file_locker&) = delete;

    bool is_locked() const { return file_ != nullptr; }
    // Why the attempt failed: ERROR_SHARING_VIOLATION while another holder
    // has the lock (worth a retry), any other code for a lasting cause such
    // as a missing or read-only folder.
    DWORD error() const { return error_; }

private:
    bool TryLock();

    std::filesystem::path path_;
    HANDLE file_ = nullptr;
    DWORD error_ = 0;
};

// The lock path of a store: its folder, its file name and ".lock".
std::filesystem::path GetLockFilePath(const std::filesystem::path& storePath);
