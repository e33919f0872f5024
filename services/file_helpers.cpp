/*
 * Copies, moves, reads and deletes files under names that must not clash with existing ones.
 * Copies and moves let the file system refuse a taken name and then retry with the next number, so
 * a file that appears between two steps is not overwritten. Reading and deleting hand-over files
 * first goes through IsInTemporaryFolder, which resolves the real folders before comparing them.
 */
#include "services/file_helpers.h"

#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/handle.h"
#include "platform/win/shell.h"
#include "platform/win/text.h"
#include "services/known_folders.h"
#include "services/path_text.h"

#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace {

// Enough for any folder; the bound keeps a full folder from looping for ever.
constexpr unsigned kMaxNumber = 100000;

// Only these two errors justify trying another number; a missing source or denied access would
// fail under each name.
bool IsNameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// Compares the text only, without asking the disk: "a/./b.png" equals "a/b.png", but two paths
// that meet through a link stay different.
bool SamePath(const std::wstring& a, const std::wstring& b) {
    return platform::WideToPath(a).lexically_normal() == platform::WideToPath(b).lexically_normal();
}

// Every failure gives an empty text, the same as an empty file, so the caller needs just one
// check.
std::string ReadWhole(HANDLE file) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0) return {};
    // Checked before allocating; the limit also keeps the size within the DWORD that ReadFile
    // takes.
    if (static_cast<unsigned long long>(size.QuadPart) > kMaxHandOverFileBytes) return {};
    std::string bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        return {};
    }
    DWORD read = 0;
    // A short read counts as a failure, so a partly read file is never handed on.
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size()) return {};
    return bytes;
}

}  // namespace

bool IsInTemporaryFolder(const std::wstring& path) {
    const std::wstring temp = GetTempDirectory();
    if (temp.empty()) return false;
    const std::filesystem::path file = platform::WideToPath(path);
    struct stat info {};
    // lstat describes a link itself, where stat would follow it and accept its target. A missing
    // file also ends here with false.
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::error_code error;
    // The folder is resolved, not the file, so links and ".." in the path can't disguise another
    // folder. A bare name has no parent and is looked for in the current folder. A file in a
    // subfolder of the temporary folder doesn't pass, because the two folders must be equal.
    const std::filesystem::path folder = std::filesystem::canonical(file.parent_path().empty() ? "." : file.parent_path(), error);
    if (error) return false;
    const std::filesystem::path tempFolder = std::filesystem::canonical(platform::WideToPath(temp), error);
    return !error && folder == tempFolder;
}

bool DeleteFileInTemporaryFolder(const std::wstring& path) {
    if (!IsInTemporaryFolder(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return DeleteFileW(path.c_str()) != FALSE;
}

std::wstring NumberedFileName(const std::wstring& name, unsigned number) {
    return StemOf(name) + L" (" + std::to_wstring(number) + L")" + ExtensionOf(name);
}

// The embedded null is refused because calls that take c_str() would stop there and see a shorter
// name than the one checked.
bool IsPlainFileName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    return name.find(kPathSeparator) == std::wstring::npos && name.find(L'\0') == std::wstring::npos;
}

void ReadAndDeleteFile(const std::wstring& path, std::string& content) {
    if (!PathFileExistsW(path.c_str()) || !IsInTemporaryFolder(path)) return;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::string bytes = ReadWhole(file);
    // Closed before the delete below: the file was opened without delete sharing, so under Windows
    // rules this handle would block it.
    CloseHandle(file);
    if (bytes.empty()) return;
    content = std::move(bytes);
    DeleteFileW(path.c_str());
}

bool MakeUniqueFileName(const std::wstring& folder, std::wstring& name) {
    // Numbers are always added to the original name, so a second clash gives "shot (3).png" and
    // not "shot (2) (3).png".
    const std::wstring original = name;
    std::wstring candidate = JoinPath(folder, name);
    for (unsigned number = 2; PathFileExistsW(candidate.c_str()) && number < kMaxNumber; ++number) {
        name = NumberedFileName(original, number);
        candidate = JoinPath(folder, name);
    }
    return true;
}

bool CopyFileWithUniqueName(const std::wstring& source, const std::wstring& folder, std::wstring& written) {
    const std::wstring name = FileNameOf(source);
    std::wstring target = JoinPath(folder, name);
    // A file that is already in the folder counts as copied, but only when it is there.
    if (SamePath(target, source) && !PathFileExistsW(source.c_str())) return false;
    if (!SamePath(target, source)) {
        for (unsigned number = 2;; ++number) {
            // TRUE makes the copy fail on an existing target, so testing the name and creating the
            // file are one step. With "shot.png" taken, the second round tries "shot (2).png".
            if (CopyFileW(source.c_str(), target.c_str(), TRUE)) break;
            if (!IsNameTaken(GetLastError()) || number >= kMaxNumber) return false;
            target = JoinPath(folder, NumberedFileName(name, number));
            if (SamePath(target, source)) break;
        }
    }
    written = target;
    return true;
}

bool MoveFileWithUniqueName(const std::wstring& source, const std::wstring& newName, std::wstring& moved) {
    if (!IsPlainFileName(newName)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    // The target folder comes from the source itself, so together with the plain-name check the
    // file can't leave its folder.
    const std::wstring folder = FolderOf(source);
    std::wstring target = JoinPath(folder, newName);
    for (unsigned number = 2; number < kMaxNumber; ++number) {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED)) {
            moved = target;
            return true;
        }
        if (!IsNameTaken(GetLastError())) return false;
        target = JoinPath(folder, NumberedFileName(newName, number));
    }
    return false;
}

bool CopyFileToTemp(const std::wstring& source, std::wstring& copied) {
    const std::wstring folder = GetTempDirectory();
    if (folder.empty()) return false;
    const std::wstring name = FileNameOf(source);
    copied = JoinPath(folder, name);
    bool done = CopyFileW(source.c_str(), copied.c_str(), TRUE) != FALSE;
    // MakeUniqueFileName only looks for a free name, and another process may take it before the
    // copy starts. The copy then fails with ERROR_FILE_EXISTS and the search runs again; another
    // error ends the loop.
    for (unsigned attempt = 0; !done && GetLastError() == ERROR_FILE_EXISTS && attempt < kMaxNumber; ++attempt) {
        std::wstring unique = name;
        if (!MakeUniqueFileName(folder, unique)) return false;
        copied = JoinPath(folder, unique);
        done = CopyFileW(source.c_str(), copied.c_str(), TRUE) != FALSE;
    }
    if (!done) return false;
    // CopyFileW carries attributes over, so a read-only source would otherwise leave a read-only
    // copy.
    return SetFileAttributesW(copied.c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE;
}
