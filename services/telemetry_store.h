#pragma once

// The local store of usage counters, "events_editor.dat" in the
// application-data folder, shared by every running editor: each update
// takes the store's lock file, merges with what is stored and replaces the
// file. Nothing is sent anywhere.

#include "services/telemetry_file_lock.h"
#include "services/telemetry_records.h"

#include <cstdint>
#include <memory>
#include <string>

inline constexpr const wchar_t* kUsageEventStoreName = L"events_editor.dat";

// How often and how long a lock held by another process is waited for. A
// holder keeps it only for one read-merge-write of a small file, so the
// wait is short; a lasting cause (a missing or read-only folder) fails at
// once.
inline constexpr int kLockAttempts = 5;
inline constexpr std::uint32_t kLockRetryMilliseconds = 50;

// The application-data folder and the file name.
std::wstring GetTelemetryStorePath(const std::wstring& fileName);

// Merges the chunk into the store at path. False when the lock can't be
// taken, the stored file is damaged (it is then left as it is, not
// replaced by the new counts alone), or the new store can't be written.
// Never throws.
[[nodiscard]] bool AppendTelemetryChunk(const std::wstring& path, const core_utils::telemetry_chunk& chunk);

// The store's lock, or an empty pointer. Sleeps (through the program's
// clock) only between attempts, never after the last one.
std::shared_ptr<file_locker> AcquireFileLock(const std::wstring& path);

enum class TelemetryStoreState { Read, Missing, Damaged };

// The stored chunk; empty when the file is missing or can't be read.
core_utils::telemetry_chunk LoadTelemetryChunk(const std::wstring& path);
// The same, telling a missing store from a damaged one.
TelemetryStoreState ReadTelemetryStore(const std::wstring& path, core_utils::telemetry_chunk& chunk);

// Merges source into target: counters add (saturating), items of the kinds
// that keep their first value stay as stored, new names are inserted.
void MergeTelemetryChunks(core_utils::telemetry_chunk& target, const core_utils::telemetry_chunk& source);
