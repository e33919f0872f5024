/*
 * Answers two questions: which system version is running, asked once and cached, and which version
 * a file's resource states, read from the file on each call.
 */
#include "services/system_info.h"

#include "platform/win/version.h"

#include <cstring>

namespace {

OsVersion AskOsVersion() {
    OSVERSIONINFOW info{};
    // The call checks this size to tell which structure it was given, so it is set first.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info)) return {5, 1};
    return {info.dwMajorVersion, info.dwMinorVersion};
}

}  // namespace

OsVersion GetOsVersion() {
    static const OsVersion version = AskOsVersion();
    return version;
}

// 5.1 and 5.2 give false, 6.0 gives true; the 5.1 fallback therefore counts as older.
bool IsVistaOrLater() { return GetOsVersion().major > 5; }

bool ReadFileVersionInfo(const std::wstring& path, std::vector<BYTE>& buffer) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0) return false;
    buffer.assign(size, 0);
    return GetFileVersionInfoW(path.c_str(), handle, size, buffer.data()) != FALSE;
}

bool GetFileVersion(const std::wstring& path, WORD& major, WORD& minor, WORD& build, WORD& revision) {
    std::vector<BYTE> buffer;
    if (!ReadFileVersionInfo(path, buffer)) return false;
    LPVOID block = nullptr;
    UINT length = 0;
    // The root block holds the fixed version; its length is checked before the copy below. On
    // failure the four outputs keep their old values.
    if (!VerQueryValueW(buffer.data(), L"\\", &block, &length) || !block || length < sizeof(VS_FIXEDFILEINFO)) return false;
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, block, sizeof info);
    // Each DWORD packs two parts: 0x00020005 gives major 2 and minor 5.
    major = HIWORD(info.dwFileVersionMS);
    minor = LOWORD(info.dwFileVersionMS);
    build = HIWORD(info.dwFileVersionLS);
    revision = LOWORD(info.dwFileVersionLS);
    return true;
}
