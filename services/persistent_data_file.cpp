#include "services/persistent_data_file.h"

#include "platform/win/atomic_file.h"

#include <fstream>
#include <system_error>

namespace {

// Enough for any number of damaged files a user would keep; the bound keeps a full folder from looping.
constexpr unsigned kMaxKeptNumber = 1000;

std::filesystem::path KeptName(const std::filesystem::path& path, unsigned number) {
    std::filesystem::path name = path;
    name += ".damaged";
    if (number > 1) name += " (" + std::to_string(number) + ")";
    return name;
}

}  // namespace


StoredFile ReadStoredFile(const std::filesystem::path& path, std::size_t maxBytes) {
    StoredFile file;
    try {
        std::error_code error;
        const auto status = std::filesystem::status(path, error);
        if (!std::filesystem::exists(status)) return file;
        file.status = StoredFileStatus::Unreadable;
        if (!std::filesystem::is_regular_file(status)) return file;
        const auto size = std::filesystem::file_size(path, error);
        if (error) return file;
        if (size > maxBytes) return file.status = StoredFileStatus::TooLarge, file;
        std::ifstream stream(path, std::ios::binary);
        if (!stream.is_open()) return file;
        // One byte more than the size tells a file that grew since it was measured.
        file.content.resize(static_cast<std::size_t>(size) + 1);
        stream.read(file.content.data(), static_cast<std::streamsize>(file.content.size()));
        if (stream.bad()) return file.content.clear(), file;
        file.content.resize(static_cast<std::size_t>(stream.gcount()));
        if (file.content.size() > size) return file.content.clear(), file;
        file.status = StoredFileStatus::Read;
    } catch (...) {
        file.content.clear();
        file.status = StoredFileStatus::Unreadable;
    }
    return file;
}

bool ReplaceStoredFile(const std::filesystem::path& path, std::string_view content) {
    try {
        std::error_code error;
        if (!std::filesystem::is_directory(path.parent_path(), error)) return false;
        // The stores are the user's own: readable by nobody else.
        return platform::WriteFileAtomically(path, content, 0600).ok;
    } catch (...) {
    }
    return false;
}

bool KeepDamagedFile(const std::filesystem::path& path, std::filesystem::path& kept) {
    try {
        for (unsigned number = 1; number <= kMaxKeptNumber; ++number) {
            const std::filesystem::path target = KeptName(path, number);
            std::error_code error;
            if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) continue;
            std::filesystem::create_hard_link(path, target, error);
            // Copying never replaces either: the name was free a moment ago, and a clash fails it.
            if (error) std::filesystem::copy_file(path, target, std::filesystem::copy_options::none, error);
            if (error) return false;
            kept = target;
            return true;
        }
    } catch (...) {
    }
    return false;
}
