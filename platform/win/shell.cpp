/*
 * Finds the user's folders, creates directories and hands paths to the file manager. Both folder
 * calls end in FolderOf, known-folder ids being mapped to CSIDLs first; desktop and documents are
 * read from user-dirs.dirs, the application-data folders come from the data and config homes.
 * Known-folder paths and item lists are CoTaskMemAlloc blocks that pass to the caller. An item
 * list goes from SHParseDisplayName to SHOpenFolderAndSelectItems, which reads the path back out
 * of it.
 */
#include "platform/win/shell.h"

#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/file_manager.h"
#include "platform/win/memory.h"
#include "platform/win/text.h"

#include <cstring>
#include <fstream>
#include <sys/stat.h>

const KNOWNFOLDERID FOLDERID_Desktop{0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}};
const KNOWNFOLDERID FOLDERID_LocalAppData{0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};
const KNOWNFOLDERID FOLDERID_RoamingAppData{0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};

// One parsed path; the text follows the header in the same block.
struct ITEMIDLIST {
    // Counts characters, without the terminator stored after them.
    std::size_t length;
};

namespace platform {

namespace {

constexpr std::size_t kMaxPath = 260;

// The value of <variable>="..." with $HOME expanded, or empty.
std::string FolderFromUserDirs(const std::string& line, const std::string& variable) {
    const std::string key = variable + "=";
    // The key must start in the first column, so comments and indented lines give nothing.
    if (line.rfind(key, 0) != 0) return {};
    std::string value = line.substr(key.size());
    // The size is tested first because a lone quote would pass as both the opening and the closing
    // one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    value = value.substr(1, value.size() - 2);
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash makes the next character literal; one at the very end is kept.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        unescaped += value[i];
    }
    // With the home folder /home/u, $HOME/Desk becomes /home/u/Desk. A path that is still relative
    // after this counts as no entry.
    if (unescaped.rfind("$HOME", 0) == 0) return HomeFolder().string() + unescaped.substr(5);
    if (!unescaped.empty() && unescaped[0] == '/') return unescaped;
    return {};
}

// Stops at one character, so the root folder stays "/".
std::wstring WithoutTrailingSeparator(std::wstring path) {
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    return path;
}

std::wstring FolderOf(int csidl) {
    // The create flag is masked off so that a CSIDL combined with it still finds its case.
    switch (csidl & ~CSIDL_FLAG_CREATE) {
        case CSIDL_DESKTOP: return DesktopFolderPath();
        case CSIDL_PERSONAL: return DocumentsFolderPath();
        case CSIDL_LOCAL_APPDATA: return WithoutTrailingSeparator(PathToWide(DataHome()));
        case CSIDL_APPDATA: return WithoutTrailingSeparator(PathToWide(ConfigHome()));
        default: return {};
    }
}

// Failure is negative because 0 is a real CSIDL on Windows, the desktop's.
int CsidlOf(REFKNOWNFOLDERID id) {
    if (id == FOLDERID_Desktop) return CSIDL_DESKTOP;
    if (id == FOLDERID_LocalAppData) return CSIDL_LOCAL_APPDATA;
    if (id == FOLDERID_RoamingAppData) return CSIDL_APPDATA;
    return -1;
}

WCHAR* CopyToTaskMemory(const std::wstring& text) {
    auto* block = static_cast<WCHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
    if (block) std::memcpy(block, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return block;
}

DWORD ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS: return ERROR_ACCESS_DENIED;
        case ENOSPC: return ERROR_DISK_FULL;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        default: return ERROR_PATH_NOT_FOUND;
    }
}

}  // namespace

// The user's folder of that kind from user-dirs.dirs (the last entry
// wins), else the home folder's own one of that name.
std::wstring UserDirectory(const std::string& variable, const char* fallbackName) {
    // If the file cannot be opened, the loop reads nothing and the fallback name applies.
    std::ifstream in(ConfigHome() / "user-dirs.dirs");
    std::string line;
    std::string folder;
    while (std::getline(in, line)) {
        const std::string found = FolderFromUserDirs(line, variable);
        if (!found.empty()) folder = found;
    }
    if (folder.empty()) folder = (HomeFolder() / fallbackName).string();
    return WithoutTrailingSeparator(Utf8ToWide(folder));
}

std::wstring DesktopFolderPath() { return UserDirectory("XDG_DESKTOP_DIR", "Desktop"); }

std::wstring DocumentsFolderPath() { return UserDirectory("XDG_DOCUMENTS_DIR", "Documents"); }

}  // namespace platform

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD, HANDLE, PWSTR* path) {
    if (!path) return E_INVALIDARG;
    *path = nullptr;
    const int csidl = platform::CsidlOf(id);
    if (csidl < 0) return E_INVALIDARG;
    *path = platform::CopyToTaskMemory(platform::FolderOf(csidl));
    return *path ? S_OK : E_OUTOFMEMORY;
}

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR path) {
    if (!path) return E_INVALIDARG;
    path[0] = 0;
    const std::wstring folder = platform::FolderOf(csidl);
    if (folder.empty()) return E_INVALIDARG;
    // The limit includes the terminator, so 259 characters is the longest path returned, and the
    // caller's buffer must hold 260.
    if (folder.size() >= platform::kMaxPath) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    std::memcpy(path, folder.c_str(), (folder.size() + 1) * sizeof(WCHAR));
    return S_OK;
}

BOOL PathFileExistsW(LPCWSTR path) {
    if (!path || !*path) return FALSE;
    struct stat info {};
    // stat follows links, so a link whose target is gone counts as missing. Any other failure of
    // stat is reported as not found too.
    if (::stat(platform::WideToPath(path).c_str(), &info) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

int SHCreateDirectoryExW(HWND, LPCWSTR path, const void*) {
    // Errors are the return value here; the last error is not set.
    if (!path || path[0] != L'/') return static_cast<int>(ERROR_BAD_PATHNAME);
    const std::filesystem::path folder = platform::WideToPath(path);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        return static_cast<int>(S_ISDIR(info.st_mode) ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS);
    }
    std::filesystem::path built;
    // The first part of an absolute path is the root, so /a/b tries /, /a and /a/b in turn. EEXIST
    // is accepted at each step, which also covers another process creating the same folder
    // meanwhile.
    for (const std::filesystem::path& part : folder) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) == 0 || errno == EEXIST) continue;
        return static_cast<int>(platform::ErrorFromErrno(errno));
    }
    // EEXIST is also given for something that is not a directory, so the result is checked once
    // more.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return static_cast<int>(ERROR_PATH_NOT_FOUND);
    return static_cast<int>(ERROR_SUCCESS);
}

int SHCreateDirectory(HWND owner, PCWSTR path) { return SHCreateDirectoryExW(owner, path, nullptr); }

HRESULT SHParseDisplayName(PCWSTR name, void*, PIDLIST_ABSOLUTE* list, SFGAOF, SFGAOF* attributes) {
    if (!list) return E_INVALIDARG;
    *list = nullptr;
    if (attributes) *attributes = 0;
    if (!name || !PathFileExistsW(name)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    const std::size_t length = std::wcslen(name);
    void* block = CoTaskMemAlloc(sizeof(ITEMIDLIST) + (length + 1) * sizeof(WCHAR));
    if (!block) return E_OUTOFMEMORY;
    auto* parsed = static_cast<ITEMIDLIST*>(block);
    parsed->length = length;
    // The text starts right behind the header, where SHOpenFolderAndSelectItems looks for it.
    std::memcpy(parsed + 1, name, (length + 1) * sizeof(WCHAR));
    *list = parsed;
    return S_OK;
}

// A list holds one undivided path, so its last item is the list itself.
PCUITEMID_CHILD ILFindLastID(PCIDLIST_ABSOLUTE list) { return list; }

HRESULT SHOpenFolderAndSelectItems(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY items, DWORD) {
    if (!folder || (count > 0 && !items)) return E_INVALIDARG;
    const std::wstring path(reinterpret_cast<const WCHAR*>(folder + 1), folder->length);
    // The path in folder is used either way: without items it is the folder to open, with items it
    // is the thing to select. The items themselves are not read.
    const auto request = count == 0 ? platform::FileManagerRequest::OpenFolder : platform::FileManagerRequest::SelectItem;
    return platform::ShowInFileManager(platform::WideToPath(path), request);
}
