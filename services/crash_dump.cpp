/*
 * Names and writes the dump file of a crash in two phases. InstallMiniDumpExceptionFilter runs
 * beforehand: it stores the folder and the fixed part of the name in prepared, readies the writer,
 * and only then sets ready and registers the filter. At a crash, MiniDumpExceptionFilter admits
 * one thread at a time to WriteMiniDump, which completes the path with the current seconds, or
 * with a GUID when there is no prefix. GetDumpBaseName and NewGuidText form the same kinds of name
 * as wide text, so a change of format has to be made on both sides.
 */
#include "services/crash_dump.h"

#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/minidump.h"
#include "platform/win/shell.h"
#include "platform/win/text.h"
#include "platform/win/system_time.h"
#include "services/app_paths.h"
#include "services/known_folders.h"
#include "services/path_text.h"
#include "services/system_info.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <random>
#include <sched.h>
#include <sys/random.h>
#include <time.h>

namespace {

constexpr std::size_t kBaseNameBuffer = 256;
constexpr DWORD kMaxPath = 260;

std::int64_t SecondsNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // FILETIME splits its count of 100-nanosecond ticks into two 32-bit halves; the high one is
    // widened first, since a 32-bit value can't be shifted by 32.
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

std::optional<std::uint16_t> ProgramRevision(const std::wstring& program) {
    WORD major = 0, minor = 0, build = 0, revision = 0;
    if (program.empty() || !GetFileVersion(program, major, minor, build, revision)) return std::nullopt;
    return revision;
}

// What the filter needs, made before any crash: the folder and the name's
// "<program>-<revision>-" part, both UTF-8.
constexpr std::size_t kPreparedPath = 4096;
struct PreparedDump {
    char folder[kPreparedPath] = {};
    // A base name has at most 255 wide characters of up to four UTF-8 bytes, 1020 in all, so the
    // prefix fits with its terminator.
    char programPrefix[kBaseNameBuffer * 4] = {};  // empty: the program has no version, names are GUIDs
    std::atomic<bool> ready{false};
};
PreparedDump prepared;
std::atomic_flag dumpLock = ATOMIC_FLAG_INIT;

bool CopyText(char* target, std::size_t capacity, const std::string& text) {
    // The terminator counts, so a 4096-byte target takes at most 4095 bytes; a longer text leaves
    // target as it was.
    if (text.size() + 1 > capacity) return false;
    std::memcpy(target, text.c_str(), text.size() + 1);
    return true;
}

bool AppendChars(char* target, std::size_t capacity, const char* text) {
    const std::size_t used = std::strlen(target);
    const std::size_t added = std::strlen(text);
    // Refuses before writing, so target never ends in part of the text.
    if (used + added + 1 > capacity) return false;
    std::memcpy(target + used, text, added + 1);
    return true;
}

void FormatSignedDecimal(char* target, std::int32_t value) {
    char digits[12];
    std::size_t count = 0;
    // Subtracting from 0u works even for -2147483648, whose magnitude 2147483648 doesn't fit in
    // int32_t.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // The do loop gives 0 its one digit. Digits come out lowest first, 123 as 3, 2, 1, and are
    // copied back in reverse.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    std::size_t at = 0;
    if (value < 0) target[at++] = '-';
    while (count > 0) target[at++] = digits[--count];
    target[at] = '\0';
}

// A random GUID in its registry form; async-signal-safe.
void FormatGuid(char* target) {
    unsigned char bytes[16] = {};
    // GRND_NONBLOCK makes the call fail rather than wait when random data isn't ready, so a
    // crashing process doesn't stall here; the bytes then come from the clock.
    if (::getrandom(bytes, sizeof(bytes), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(bytes))) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(now.tv_sec);
        for (unsigned char& byte : bytes) {
            mix ^= mix >> 29;
            mix *= 0xBF58476D1CE4E5B9ull;
            // After the multiplication the high bits depend on more of the input than the low
            // ones, so the top byte is used.
            byte = static_cast<unsigned char>(mix >> 56);
        }
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    const char* hex = "0123456789ABCDEF";
    std::size_t at = 0;
    target[at++] = '{';
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits; with braces
        // and terminator, target needs 39 characters.
        if (i == 4 || i == 6 || i == 8 || i == 10) target[at++] = '-';
        target[at++] = hex[bytes[i] >> 4];
        target[at++] = hex[bytes[i] & 0xF];
    }
    target[at++] = '}';
    target[at] = '\0';
}

// The dump's path from the prepared parts; async-signal-safe.
bool BuildDumpPath(char* path, std::size_t capacity) {
    if (!CopyText(path, capacity, prepared.folder)) return false;
    // Holds the longest prefix plus the seconds, at most 11 characters as in -2147483648, or else
    // the GUID.
    char name[kBaseNameBuffer * 4 + 64] = {};
    if (prepared.programPrefix[0]) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        // The low 32 bits as a signed number, as GetDumpBaseName writes them.
        const auto seconds = static_cast<std::int32_t>(static_cast<std::uint32_t>(now.tv_sec));
        std::memcpy(name, prepared.programPrefix, std::strlen(prepared.programPrefix) + 1);
        FormatSignedDecimal(name + std::strlen(name), seconds);
    } else {
        FormatGuid(name);
    }
    return AppendChars(path, capacity, name) && AppendChars(path, capacity, ".dmp");
}

}  // namespace

std::wstring GetDumpDirectory() {
    const std::wstring localAppData = GetLocalAppDataFolder();
    if (localAppData.empty()) return {};
    // The trailing separator lets GetDumpFilePath and BuildDumpPath append a name directly.
    const std::wstring folder = WithTrailingSeparator(WithTrailingSeparator(localAppData) + kMakerFolderName +
                                                      kPathSeparator + kStorageClientFolderName);
    // The result is ignored because an existing folder is reported as an error too.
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
    // swprintf returns a negative number when the text doesn't fit, so an overlong name gives an
    // empty result, not a shortened one.
    if (length < 0 || static_cast<std::size_t>(length) >= kBaseNameBuffer) return {};
    return std::wstring(buffer, static_cast<std::size_t>(length));
}

std::wstring GetDumpBaseName() {
    const std::wstring program = ProgramPath();
    return FormatDumpBaseName(program, ProgramRevision(program), SecondsNow());
}

std::wstring NewGuidText() {
    std::random_device source;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(source());
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // variant 1
    // The braced text takes 38 characters and a terminator, so it fits.
    wchar_t text[40];
    std::swprintf(text, 40, L"{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

bool InstallMiniDumpExceptionFilter() {
    const std::wstring folder = GetDumpDirectory();
    if (folder.empty() || !CopyText(prepared.folder, sizeof(prepared.folder), platform::WideToUtf8(folder))) return false;
    // The seconds are filled in at the crash; the rest of the name is known now.
    const std::wstring program = ProgramPath();
    // With 0 seconds the result is, for instance, "name-12-0"; dropping its last character leaves
    // the prefix "name-12-".
    std::wstring prefix = FormatDumpBaseName(program, ProgramRevision(program), 0);
    if (!prefix.empty()) prefix.pop_back();  // the "0" of the seconds
    if (!CopyText(prepared.programPrefix, sizeof(prepared.programPrefix), platform::WideToUtf8(prefix))) {
        // An empty prefix selects GUID names, so a prefix that can't be stored doesn't prevent
        // dumps.
        prepared.programPrefix[0] = '\0';
    }
    if (!platform::PrepareMiniDumpWriter()) return false;
    // Set only after the arrays are filled and the writer is prepared, because WriteMiniDump
    // relies on both once it sees true.
    prepared.ready.store(true);
    SetUnhandledExceptionFilter(&MiniDumpExceptionFilter);
    return true;
}

long WriteMiniDump(EXCEPTION_POINTERS* exception) {
    if (!prepared.ready.load()) return 1;
    char path[kPreparedPath + kBaseNameBuffer * 4 + 64];
    // A failure leaves no file, and there is no one left to tell.
    if (BuildDumpPath(path, sizeof(path))) (void)platform::WriteMiniDumpFile(path, exception);
    return 1;
}

long MiniDumpExceptionFilter(EXCEPTION_POINTERS* exception) {
    // A lock of the standard library could be held by the crashed thread
    // itself; a flag of our own only ever by a thread writing a dump.
    while (dumpLock.test_and_set(std::memory_order_acquire)) ::sched_yield();
    // Runs with the flag held: another thread that crashes meanwhile keeps yielding in the loop
    // above until this dump is finished.
    const long result = WriteMiniDump(exception);
    dumpLock.clear(std::memory_order_release);
    return result;
}
