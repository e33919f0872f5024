/*
 * Keeps the usage counters of all running editors in one file by read, merge and replace.
 * AppendTelemetryChunk takes the lock and holds it while MergeIntoStore reads the store, adds the
 * new chunk and writes the result, so updates that use this lock can't overwrite each other's
 * counts. ReadTelemetryStore and LoadTelemetryChunk take no lock themselves. Exceptions end inside
 * the append and read functions and turn into a false result or the Damaged state.
 */
#include "services/telemetry_store.h"

#include "services/log.h"
#include "services/persistent_data_file.h"
#include "services/telemetry_archive.h"

#include "platform/win/clock.h"
#include "platform/win/error.h"
#include "platform/win/text.h"

#include <limits>

namespace {

bool KeepsFirstValue(int type) {
    return type == core_utils::activity_item_first_value || type == core_utils::activity_item_fixed;
}

// Adds in 64 bits, where two 32-bit values can't overflow, and then clamps: 2147483647 + 1 stays
// 2147483647 instead of wrapping to a negative count.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

bool IsWorthRetrying(DWORD error) { return error == ERROR_SHARING_VIOLATION; }

bool WriteStore(const std::filesystem::path& path, const core_utils::telemetry_chunk& chunk) {
    const std::optional<std::string> archive = WriteTelemetryArchive(chunk);
    return archive && ReplaceStoredFile(path, *archive);
}

bool MergeIntoStore(const std::wstring& path, const core_utils::telemetry_chunk& chunk) {
    core_utils::telemetry_chunk stored;
    // A missing store passes this test with an empty chunk, so the first event creates the file.
    if (ReadTelemetryStore(path, stored) == TelemetryStoreState::Damaged) {
        Log("Error: the usage counter store is damaged and is kept as it is; event not counted");
        return false;
    }
    MergeTelemetryChunks(stored, chunk);
    return WriteStore(platform::WideToPath(path), stored);
}

}  // namespace

std::shared_ptr<file_locker> AcquireFileLock(const std::wstring& path) {
    const std::filesystem::path lockPath = GetLockFilePath(platform::WideToPath(path));
    for (int attempt = 1; attempt <= kLockAttempts; ++attempt) {
        DWORD error = ERROR_SUCCESS;
        try {
            auto locker = std::make_shared<file_locker>(lockPath);
            if (locker->is_locked()) return locker;
            error = locker->error();
        } catch (...) {
            continue;  // counts as an attempt, without the wait
        }
        // Other errors aren't expected to pass by waiting, so they end the loop on the first
        // attempt.
        if (!IsWorthRetrying(error)) return nullptr;
        if (attempt < kLockAttempts) Sleep(kLockRetryMilliseconds);
    }
    return nullptr;
}

bool AppendTelemetryChunk(const std::wstring& path, const core_utils::telemetry_chunk& chunk) {
    if (chunk.empty()) return true;
    try {
        const std::shared_ptr<file_locker> lock = AcquireFileLock(path);
        if (!lock) return false;
        return MergeIntoStore(path, chunk);  // the lock goes after the store is closed
    } catch (...) {
        return false;
    }
}

TelemetryStoreState ReadTelemetryStore(const std::wstring& path, core_utils::telemetry_chunk& chunk) {
    chunk.items.clear();
    try {
        const StoredFile file = ReadStoredFile(platform::WideToPath(path), kMaxTelemetryStoreBytes);
        if (file.status == StoredFileStatus::Missing) return TelemetryStoreState::Missing;
        // This text is logged when the file's bytes were not obtained; otherwise the archive
        // reader gets the string to describe its own failure.
        std::string error = "too large or unreadable";
        if (file.status == StoredFileStatus::Read && ReadTelemetryArchive(file.content, chunk, error))
            return TelemetryStoreState::Read;
        Log("Error: usage counter store can't be read (" + error + ")");
    } catch (...) {
    }
    // A read that failed or threw part of the way may have left items behind, and callers count on
    // an empty chunk here.
    chunk.items.clear();
    return TelemetryStoreState::Damaged;
}

core_utils::telemetry_chunk LoadTelemetryChunk(const std::wstring& path) {
    core_utils::telemetry_chunk chunk;
    ReadTelemetryStore(path, chunk);
    return chunk;
}

void MergeTelemetryChunks(core_utils::telemetry_chunk& target, const core_utils::telemetry_chunk& source) {
    if (target.empty()) {
        target = source;
        return;
    }
    for (const auto& [name, item] : source.items) {
        if (!item) continue;
        const auto stored = target.items.find(name);
        if (stored == target.items.end() || !stored->second) {
            // The pointer is stored, not a copy of the item, so target and source share this item
            // afterwards.
            target.items[name] = item;
            continue;
        }
        // The incoming item's type decides, not the stored one's.
        if (KeepsFirstValue(item->type)) continue;
        stored->second->value = SaturatingAdd(stored->second->value, item->value);
    }
}
