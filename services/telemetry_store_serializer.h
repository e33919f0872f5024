#pragma once

// A second kind of counter store: counts by integer id in a Boost binary
// archive, guarded between processes by a named mutex. Nothing in the
// program uses it yet.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

class TelemetryStoreSerializerImpl {
public:
    TelemetryStoreSerializerImpl(std::wstring path, std::wstring storeName);
    virtual ~TelemetryStoreSerializerImpl() = default;

    // Replaces the file with the counts; false when the mutex isn't had
    // within two seconds or the file can't be written. Never throws.
    [[nodiscard]] virtual bool Save();
    // Reads the counts; false, with the counts unchanged, when the mutex
    // isn't had or the file is missing, damaged or too large. Never throws.
    [[nodiscard]] virtual bool Load();

    std::map<std::int32_t, std::int32_t>& Counts() { return counts_; }

private:
    std::wstring path_;
    std::wstring storeName_;
    std::map<std::int32_t, std::int32_t> counts_;
};

// The counts of a store's bytes; false, with counts unchanged, when the
// bytes are not a whole store. Never throws.
bool ParseCounterStore(const std::string& content, std::map<std::int32_t, std::int32_t>& counts);

// The largest binary store that is read.
inline constexpr std::size_t kMaxCounterStoreBytes = 1024 * 1024;
