/*
 * Finds the user's folders by asking up to three sources in turn, from the newest system call to
 * an environment variable. Each helper turns its own kind of failure into an empty text, and that
 * emptiness is what makes GetKnownFolderPath go on to the next source. The temporary folder is
 * asked for separately, with no fallback.
 */
#include "services/known_folders.h"

#include "platform/win/environment.h"
#include "platform/win/memory.h"
#include "platform/win/temp_path.h"
#include "services/dynamic_library.h"

#include <vector>

namespace {

constexpr DWORD kMaxPath = 260;

using GetKnownFolderPathProc = HRESULT (*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);

// Systems before the known-folder call lack it, so it is looked up by name.
std::wstring FromKnownFolder(const KNOWNFOLDERID& folderId) {
    // Must stay alive until the call below is done, since the function pointer is valid only while
    // the library is loaded.
    DynamicLibrary shell32(L"shell32.dll");
    auto proc = reinterpret_cast<GetKnownFolderPathProc>(shell32.GetProc("SHGetKnownFolderPath"));
    if (!proc) return {};
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(proc(folderId, KF_FLAG_NO_ALIAS, nullptr, &path)) && path) result = path;
    // The shell allocates the path and the caller frees it, after the copy into result. Null is
    // accepted, so the failure path needs no branch.
    CoTaskMemFree(path);
    return result;
}

std::wstring FromCsidl(int csidl) {
    WCHAR path[kMaxPath] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, 0, path))) return {};
    return path;
}

std::wstring FromVariable(const wchar_t* name) {
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) return {};
    std::vector<WCHAR> value(needed);
    const DWORD length = GetEnvironmentVariableW(name, value.data(), needed);
    // The first call counts the terminator, the second doesn't: a value of 7 characters gives
    // needed 8 and length 7. A length of needed or more means the variable grew between the calls,
    // and the buffer is not used.
    return length > 0 && length < needed ? std::wstring(value.data(), length) : std::wstring();
}

}  // namespace

std::wstring GetKnownFolderPath(const KNOWNFOLDERID* folderId, std::optional<int> csidl, const wchar_t* variable) {
    std::wstring path;
    if (folderId) path = FromKnownFolder(*folderId);
    if (path.empty() && csidl) path = FromCsidl(*csidl);
    if (path.empty() && variable) path = FromVariable(variable);
    return path;
}

std::wstring GetDesktopFolder() { return GetKnownFolderPath(&FOLDERID_Desktop, CSIDL_DESKTOP, nullptr); }

std::wstring GetLocalAppDataFolder() {
    return GetKnownFolderPath(&FOLDERID_LocalAppData, CSIDL_LOCAL_APPDATA, L"APPDATA");
}

std::wstring GetTempDirectory() {
    WCHAR path[kMaxPath] = {};
    const DWORD length = GetTempPathW(kMaxPath, path);
    // With too small a buffer the call returns the size it needs, so a length of kMaxPath or more
    // means path holds no result.
    return length > 0 && length < kMaxPath ? std::wstring(path, length) : std::wstring();
}
