#include "services/persistent_data_file.h"

#include <fstream>
#include <random>
#include <system_error>

namespace {

// A name no other writer picks: two processes may save at the same time.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& path) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    char suffix[17];
    const unsigned long long value = generator();
    for (int i = 15; i >= 0; --i) suffix[15 - i] = "0123456789abcdef"[(value >> (i * 4)) & 0xF];
    suffix[16] = '\0';
    std::filesystem::path name = path.filename();
    name += std::string(".") + suffix + ".tmp";
    return path.parent_path() / name;
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    if (!stream.is_open()) return false;
    stream.write(content.data(), static_cast<std::streamsize>(content.size()));
    stream.flush();
    stream.close();
    return !stream.fail();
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
        const std::filesystem::path temporary = TemporaryNameBeside(path);
        if (WriteWholeFile(temporary, content)) {
            std::filesystem::rename(temporary, path, error);
            if (!error) return true;
        }
        std::filesystem::remove(temporary, error);
    } catch (...) {
    }
    return false;
}
