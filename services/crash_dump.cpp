#include "services/crash_dump.h"

#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/shell.h"
#include "platform/win/system_time.h"
#include "services/app_paths.h"
#include "services/known_folders.h"
#include "services/path_text.h"
#include "services/system_info.h"

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <mutex>
#include <random>

namespace {

constexpr std::size_t kBaseNameBuffer = 256;
constexpr DWORD kMaxPath = 260;

std::int64_t SecondsNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const auto since1970 = platform::FromFileTime(ticks).time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(since1970).count();
}

std::wstring ProgramPath() {
    WCHAR path[kMaxPath] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, kMaxPath);
    if (length == 0 || GetLastError() == ERROR_INSUFFICIENT_BUFFER) return {};
    return std::wstring(path, length);
}

}  // namespace

std::wstring GetDumpDirectory() {
    const std::wstring localAppData = GetLocalAppDataFolder();
    if (localAppData.empty()) return {};
    const std::wstring folder = WithTrailingSeparator(WithTrailingSeparator(localAppData) + kMakerFolderName +
                                                      kPathSeparator + kStorageClientFolderName);
    SHCreateDirectory(nullptr, folder.c_str());
    return folder;
}

std::wstring GetDumpFilePath(const std::wstring& name) {
    const std::wstring folder = GetDumpDirectory();
    return folder.empty() ? std::wstring() : folder + name;
}

std::wstring FormatDumpBaseName(const std::wstring& programPath, std::optional<std::uint16_t> revision,
                                std::int64_t secondsSince1970) {
    if (!revision) return {};
    std::wstring program = FileNameOf(programPath);
    if (program.empty()) program = L"kov";
    // The low 32 bits as a signed number, as the storage client names its dumps.
    const auto seconds = static_cast<std::int32_t>(static_cast<std::uint32_t>(secondsSince1970));
    wchar_t buffer[kBaseNameBuffer];
    const int length =
        std::swprintf(buffer, kBaseNameBuffer, L"%ls-%d-%d", program.c_str(), static_cast<int>(*revision), seconds);
    if (length < 0 || static_cast<std::size_t>(length) >= kBaseNameBuffer) return {};
    return std::wstring(buffer, static_cast<std::size_t>(length));
}

std::wstring GetDumpBaseName() {
    const std::wstring program = ProgramPath();
    WORD major = 0, minor = 0, build = 0, revision = 0;
    std::optional<std::uint16_t> found;
    if (!program.empty() && GetFileVersion(program, major, minor, build, revision)) found = revision;
    return FormatDumpBaseName(program, found, SecondsNow());
}

std::wstring NewGuidText() {
    std::random_device source;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(source());
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // variant 1
    wchar_t text[40];
    std::swprintf(text, 40, L"{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

long WriteMiniDump(EXCEPTION_POINTERS*) {
    std::wstring baseName = GetDumpBaseName();
    if (baseName.empty()) baseName = NewGuidText();
    const std::wstring path = GetDumpFilePath(baseName + L".dmp");
    // Here the dump would be written to path; this system has no minidump
    // writer, and a file without one would only mislead.
    (void)path;
    return 1;
}

long MiniDumpExceptionFilter(EXCEPTION_POINTERS* exception) {
    static std::mutex writing;
    std::lock_guard<std::mutex> lock(writing);
    try {
        return WriteMiniDump(exception);
    } catch (...) {
        return 0;
    }
}
