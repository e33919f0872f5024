#include "capture/save_image_bytes_to_file.h"

#include "capture/picture.h"
#include "capture/png_output.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/win/file.h"
#include "platform/win/thread.h"

#include <atomic>
#include <cwctype>
#include <optional>
#include <vector>

namespace Screenshot {
namespace {

// Larger writes go in pieces so that a DWORD count never overflows.
constexpr std::size_t kMaxWriteChunk = 1u << 30;
constexpr int kTemporaryNameAttempts = 16;

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool IsValid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    bool Close() {
        if (!IsValid()) return true;
        const BOOL closed = CloseHandle(handle_);
        handle_ = nullptr;
        return closed != FALSE;
    }

private:
    HANDLE handle_;
};

std::wstring ExtensionOf(const std::wstring& path) {
    const std::size_t nameStart = path.find_last_of(L"/\\");
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos) return {};
    if (nameStart != std::wstring::npos && dot < nameStart) return {};
    return path.substr(dot);
}

std::wstring UpperCase(std::wstring text) {
    for (auto& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
    return text;
}

bool WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min(bytes.size(), kMaxWriteChunk));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written != chunk) return false;
        bytes = bytes.subspan(chunk);
    }
    return true;
}

std::wstring TemporaryNameFor(const std::wstring& path, int attempt) {
    static std::atomic<unsigned> counter{0};
    return path + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) + L"-" +
           std::to_wstring(attempt) + L".tmp";
}

// Creates a file of our own beside the target that no one else has opened.
std::optional<std::wstring> WriteTemporaryFile(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::wstring temporary = TemporaryNameFor(path, attempt);
        FileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsValid()) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return std::nullopt;
        }
        const bool written = WriteAll(file.Get(), bytes);
        if (file.Close() && written) return temporary;
        DeleteFileW(temporary.c_str());
        return std::nullopt;
    }
    return std::nullopt;
}

bool WriteFileReplacing(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    const auto temporary = WriteTemporaryFile(path, bytes);
    if (!temporary) return false;
    if (MoveFileExW(temporary->c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteFileW(temporary->c_str());
    return false;
}

// JPEG has no transparency: what was see-through becomes white, as it
// looks in the editor, rather than whatever colour the pixels carried.
std::optional<std::vector<std::uint8_t>> ConvertToJpeg(std::span<const std::uint8_t> bytes) {
    Picture picture;
    if (!LoadImageFromBytes(bytes, picture)) return std::nullopt;
    FlattenAlphaOnWhite(picture);
    return platform::EncodeJpeg(picture.Surface());
}

}  // namespace

bool IsJpegFileName(const std::wstring& path) {
    const std::wstring extension = UpperCase(ExtensionOf(path));
    return extension == L".JPG" || extension == L".JPEG";
}

bool SaveImageBytesToFile(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    if (path.empty() || bytes.empty()) return false;
    if (!IsJpegFileName(path)) return WriteFileReplacing(path, bytes);
    const auto jpeg = ConvertToJpeg(bytes);
    if (!jpeg || jpeg->empty()) return false;
    return WriteFileReplacing(path, *jpeg);
}

}  // namespace Screenshot
