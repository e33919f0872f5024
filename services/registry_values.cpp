/*
 * Opens keys and reads or writes single values in them. The two Open functions add the 64-bit view
 * to the access rights where it is needed, so reads and writes reach the same keys, and they
 * signal failure through a closed holder. The value readers build on the read opener, check the
 * stored type, and hand a value out only after every check has passed.
 */
#include "services/registry_values.h"

#include "platform/win/handle.h"
#include "services/app_paths.h"
#include "services/dynamic_library.h"

#include <atomic>
#include <vector>

namespace {

constexpr REGSAM kWriteAccess = KEY_READ | KEY_WRITE;
const wchar_t* const kThemeManagerKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";

using IsWow64ProcessProc = BOOL (*)(HANDLE, BOOL*);

// The 64-bit view, so that a 32-bit build shares the values with the maker's 64-bit programs.
REGSAM WithView(REGSAM access) { return IsWow64() ? access | KEY_WOW64_64KEY : access; }

DWORD ReadSwitch(const wchar_t* name) {
    DWORD value = 0;
    if (!ReadRegistryDword(HKEY_CURRENT_USER, GetRegistryKeyPath(), name, value)) return 0;
    // A stored 2 reads as 0, just like a missing value, so callers can't tell the two apart.
    return value < 2 ? value : 0;
}

}  // namespace

std::wstring GetMakerRegistryKeyPath() { return L"Software\\" + kMakerFolderName; }

std::wstring GetRegistryKeyPath() { return GetMakerRegistryKeyPath() + L"\\" + kStorageProductName; }

bool IsWow64() {
    // Looked up by name once, on the first call; without the function the answer is false.
    static const auto proc = reinterpret_cast<IsWow64ProcessProc>(
        GetProcAddress(GetModuleHandleW(L"kernel32"), "IsWow64Process"));
    BOOL wow64 = FALSE;
    return proc && proc(GetCurrentProcess(), &wow64) && wow64;
}

RegistryKeyHolder OpenRegistryKeyForWrite(HKEY root, const std::wstring& path) {
    RegistryKeyHolder key;
    // Create makes the key when it doesn't exist, where the read opener below fails.
    if (key.Create(root, path, WithView(kWriteAccess)) != ERROR_SUCCESS) key.Close();
    return key;
}

RegistryKeyHolder OpenRegistryKeyForRead(HKEY root, const std::wstring& path) {
    RegistryKeyHolder key;
    if (key.Open(root, path, WithView(KEY_QUERY_VALUE)) != ERROR_SUCCESS) key.Close();
    return key;
}

bool WriteEditorRegistryFlag(HKEY root, const std::wstring& path) {
    RegistryKeyHolder key = OpenRegistryKeyForWrite(root, path);
    return key.IsOpen() && key.SetDword(L"Pictrix", 1) == ERROR_SUCCESS;
}

bool ReadRegistryDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD& value) {
    RegistryKeyHolder key = OpenRegistryKeyForRead(root, path);
    if (!key.IsOpen()) return false;
    DWORD type = 0;
    DWORD read = 0;
    DWORD size = sizeof read;
    if (RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) != ERROR_SUCCESS) return false;
    // A REG_DWORD can be stored with fewer than four bytes; such a value is refused and the
    // caller's variable stays untouched.
    if (type != REG_DWORD || size != sizeof read) return false;
    value = read;
    return true;
}

DWORD ReadScreenshotNameSetting() { return ReadSwitch(L"ScreenshotName"); }

DWORD ReadScreenshotTypeSetting() { return ReadSwitch(L"ScreenshotType"); }

bool ReadRegistryString(HKEY root, const std::wstring& path, const wchar_t* name, std::wstring& text) {
    RegistryKeyHolder key = OpenRegistryKeyForRead(root, path);
    if (!key.IsOpen()) return false;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.Get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size < 2) return false;
    // Room for one character more, because QueryString keeps one back: 8 stored bytes give 5
    // characters, and 8 bytes are offered to the read. A value that grows in between fails.
    ULONG characters = size / sizeof(WCHAR) + 1;
    std::vector<WCHAR> buffer(characters, 0);
    if (key.QueryString(name, buffer.data(), &characters) != ERROR_SUCCESS) return false;
    text.assign(buffer.data());
    return true;
}

bool ReadThemeManagerValue(const wchar_t* name, std::wstring& text) {
    return ReadRegistryString(HKEY_CURRENT_USER, kThemeManagerKey, name, text);
}
