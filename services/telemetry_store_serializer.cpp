/*
 * Saves and loads a map of counts as a Boost binary archive. Save and Load each hold the named
 * mutex from before the file is touched until they return, and both give false if they don't get
 * it. The bytes pass through WriteCounts and ReadCounts, which work in memory and turn exceptions
 * into failure results. ParseCounterStore offers the same reading for bytes already at hand,
 * without mutex or file.
 */
#include "services/telemetry_store_serializer.h"

#include "services/log.h"
#include "services/persistent_data_file.h"

#include "platform/win/handle.h"
#include "platform/win/synch.h"
#include "platform/win/text.h"

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/map.hpp>

#include <cstring>
#include <optional>
#include <sstream>

namespace {

const std::wstring kMutexPrefix = L"TelemetryStoreSerializerImpl";
constexpr DWORD kMutexWaitMilliseconds = 2000;
constexpr std::string_view kSignature = "serialization::archive";

// Holds the store's named mutex for a scope.
class StoreMutex {
public:
    // The mutex name is the prefix, an underscore and the store name. The file path plays no part,
    // so two objects exclude each other only if they were given the same store name.
    explicit StoreMutex(const std::wstring& storeName)
        : handle_(CreateMutexW(nullptr, FALSE, (kMutexPrefix + L"_" + storeName).c_str())) {
        owned_ = handle_ && WaitForSingleObject(handle_, kMutexWaitMilliseconds) == WAIT_OBJECT_0;
    }
    ~StoreMutex() {
        if (!handle_) return;
        ReleaseMutex(handle_);
        CloseHandle(handle_);
    }
    StoreMutex(const StoreMutex&) = delete;
    StoreMutex& operator=(const StoreMutex&) = delete;

    bool owned() const { return owned_; }

private:
    HANDLE handle_;
    bool owned_ = false;
};

// The archive library reads the signature's length from the file and sizes
// a string to it before anything is checked, so the header is checked first.
bool HasArchiveHeader(const std::string& content) {
    std::uint64_t length = 0;
    // The length takes 8 bytes and the signature 22, so content under 30 bytes is refused before
    // memcpy and compare read from it.
    if (content.size() < sizeof length + kSignature.size()) return false;
    std::memcpy(&length, content.data(), sizeof length);
    return length == kSignature.size() && content.compare(sizeof length, kSignature.size(), kSignature) == 0;
}

bool ReadCounts(const std::string& content, std::map<std::int32_t, std::int32_t>& counts) {
    if (!HasArchiveHeader(content)) return false;
    try {
        std::istringstream stream(content, std::ios::binary);
        boost::archive::binary_iarchive archive(stream);
        // Loads into a local map first, so an archive that breaks off halfway leaves the caller's
        // counts untouched.
        std::map<std::int32_t, std::int32_t> loaded;
        archive >> loaded;
        counts = std::move(loaded);
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<std::string> WriteCounts(const std::map<std::int32_t, std::int32_t>& counts) {
    try {
        std::ostringstream stream(std::ios::binary);
        {
            // The inner scope destroys the archive before the stream is checked and its text
            // taken, so that everything the archive writes is in the stream by then.
            boost::archive::binary_oarchive archive(stream);
            archive << counts;
        }
        if (!stream) return std::nullopt;
        return std::move(stream).str();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

bool ParseCounterStore(const std::string& content, std::map<std::int32_t, std::int32_t>& counts) {
    return ReadCounts(content, counts);
}

TelemetryStoreSerializerImpl::TelemetryStoreSerializerImpl(std::wstring path, std::wstring storeName)
    : path_(std::move(path)), storeName_(std::move(storeName)) {}

bool TelemetryStoreSerializerImpl::Save() {
    try {
        const StoreMutex mutex(storeName_);
        if (!mutex.owned()) return false;
        const std::optional<std::string> content = WriteCounts(counts_);
        return content && ReplaceStoredFile(platform::WideToPath(path_), *content);
    } catch (...) {
        return false;
    }
}

bool TelemetryStoreSerializerImpl::Load() {
    try {
        const StoreMutex mutex(storeName_);
        if (!mutex.owned()) return false;
        const StoredFile file = ReadStoredFile(platform::WideToPath(path_), kMaxCounterStoreBytes);
        // A store that doesn't exist yet is an ordinary case and isn't logged, unlike one that is
        // too large or damaged.
        if (file.status == StoredFileStatus::Missing) return false;
        if (file.status == StoredFileStatus::Read && ReadCounts(file.content, counts_)) return true;
        Log("Error: counter store " + platform::WideToUtf8(storeName_) + " can't be read");
        return false;
    } catch (...) {
        return false;
    }
}
