/*
 * Answers the Win32 calls for environment variables, command line and module path from the process
 * environment, /proc/self and the user's folders. GetEnvironmentWide asks GetEnvironmentUtf8 first
 * and turns to the folder fallbacks only for an unset variable; the folder functions here read
 * through GetEnvironmentUtf8, so a fallback never leads back to itself. One mutex guards the reads
 * and writes of the environment made here. It is not recursive, so no function may call
 * GetEnvironmentUtf8 while holding it.
 */
#include "platform/win/environment.h"

#include "platform/win/command_line.h"
#include "platform/win/error.h"
#include "platform/win/module.h"
#include "platform/win/temp_path.h"
#include "platform/win/text.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>


namespace platform {

namespace {

std::mutex& EnvironmentMutex() {
    static std::mutex mutex;
    return mutex;
}

// A relative or empty value counts as unset: "config" gives the fallback, "/srv/config" is used.
std::filesystem::path AbsoluteVariableOr(const char* name, const std::filesystem::path& fallback) {
    const std::optional<std::string> value = GetEnvironmentUtf8(name);
    if (value && !value->empty() && (*value)[0] == '/') return *value;
    return fallback;
}

// Keeps a lone "/" so that the root doesn't become an empty path; "/tmp/x//" becomes "/tmp/x".
std::wstring WithoutTrailingSeparator(std::wstring path) {
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    return path;
}

// Windows variables answered from this system's folders when unset.
std::optional<std::wstring> WindowsFallback(std::wstring_view name) {
    if (EqualsIgnoreAsciiCase(name, L"USERPROFILE") || EqualsIgnoreAsciiCase(name, L"HOMEPATH"))
        return PathToWide(HomeFolder());
    if (EqualsIgnoreAsciiCase(name, L"APPDATA")) return PathToWide(ConfigHome());
    if (EqualsIgnoreAsciiCase(name, L"LOCALAPPDATA")) return PathToWide(DataHome());
    if (EqualsIgnoreAsciiCase(name, L"TEMP") || EqualsIgnoreAsciiCase(name, L"TMP")) {
        const std::wstring temp = PrivateTempFolderPath();
        // An empty answer falls through to nullopt, so the variable looks unset instead of set to
        // nothing.
        if (!temp.empty()) return WithoutTrailingSeparator(temp);
    }
    return std::nullopt;
}

std::wstring ReadCommandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::wstring> arguments;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\0', start);
        // A last argument without its zero runs to the end of the bytes. For "app", zero, "-x",
        // zero the second round leaves start at the size, so no empty argument is added at the
        // end, while an empty one between two zeros is kept.
        const std::size_t stop = end == std::string::npos ? bytes.size() : end;
        arguments.push_back(Utf8ToWide(std::string_view(bytes).substr(start, stop - start)));
        start = stop + 1;
    }
    // Keeps arguments[0] valid below when /proc gave nothing.
    if (arguments.empty()) arguments.push_back(ModuleFileName());
    // Windows parsers read the program name up to the next quote without backslash escapes, so it
    // gets plain quotes and the rest go through QuoteArgument.
    std::wstring line = L"\"" + arguments[0] + L"\"";
    for (std::size_t i = 1; i < arguments.size(); ++i) line += L" " + QuoteArgument(arguments[i]);
    return line;
}

}  // namespace

std::optional<std::string> GetEnvironmentUtf8(const char* name) {
    std::lock_guard lock(EnvironmentMutex());
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    // Copied while the lock is held, because a later setenv or unsetenv may invalidate the pointer
    // from getenv.
    return std::string(value);
}

std::optional<std::wstring> GetEnvironmentWide(std::wstring_view name) {
    if (name.empty() || name.find(L'=') != std::wstring_view::npos) return std::nullopt;
    const std::optional<std::string> value = GetEnvironmentUtf8(WideToUtf8(name).c_str());
    // A variable set to an empty text counts as set and hides its fallback.
    if (value) return Utf8ToWide(*value);
    return WindowsFallback(name);
}

std::filesystem::path HomeFolder() {
    const std::optional<std::string> home = GetEnvironmentUtf8("HOME");
    if (home && !home->empty()) return *home;
    const passwd* entry = ::getpwuid(::getuid());
    // The folder is copied into the returned path, since a later getpwuid may overwrite the entry.
    if (entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::filesystem::path ConfigHome() { return AbsoluteVariableOr("XDG_CONFIG_HOME", HomeFolder() / ".config"); }

std::filesystem::path DataHome() { return AbsoluteVariableOr("XDG_DATA_HOME", HomeFolder() / ".local" / "share"); }

std::optional<std::filesystem::path> RuntimeFolder() {
    const std::optional<std::string> value = GetEnvironmentUtf8("XDG_RUNTIME_DIR");
    if (!value || value->empty() || (*value)[0] != '/') return std::nullopt;
    struct stat info {};
    // stat follows links, so a link to a folder this user owns passes; a missing path, a plain
    // file or another user's folder gives nullopt.
    if (::stat(value->c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return std::nullopt;
    return std::filesystem::path(*value);
}

std::wstring ModuleFileName() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::wstring() : PathToWide(exe);
}

}  // namespace platform

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
    const std::optional<std::wstring> value = name ? platform::GetEnvironmentWide(name) : std::nullopt;
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    // The NUL needs room too: "abc" with size 3 answers 4 and copies nothing, with size 4 it is
    // copied and answers 3. A result below size therefore means success.
    if (!buffer || size <= value->size()) return static_cast<DWORD>(value->size() + 1);
    std::memcpy(buffer, value->c_str(), (value->size() + 1) * sizeof(WCHAR));
    // An empty value also answers 0, so the cleared last error is what tells it from an unset
    // variable.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(value->size());
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
    if (!name || !*name || std::wcschr(name, L'=')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string narrowName = platform::WideToUtf8(name);
    std::lock_guard lock(platform::EnvironmentMutex());
    // Removing a variable that isn't set succeeds as well, since unsetenv reports no error for it.
    const int result = value ? ::setenv(narrowName.c_str(), platform::WideToUtf8(value).c_str(), 1)
                             : ::unsetenv(narrowName.c_str());
    if (result != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

namespace {
std::optional<std::wstring>& CommandLineOverride() {
    static std::optional<std::wstring> line;
    return line;
}
}  // namespace

void platform::OverrideCommandLine(std::optional<std::wstring> line) {
    // The previous text is kept until now, so earlier answers stay readable.
    static std::optional<std::wstring> previous;
    previous = std::move(CommandLineOverride());
    CommandLineOverride() = std::move(line);
}

LPWSTR GetCommandLineW() {
    // Read on the first call, even under an override, and kept for the life of the process.
    // Callers get a pointer to this very text, so what they write into it shows in later answers.
    static std::wstring line = platform::ReadCommandLine();
    if (CommandLineOverride()) return CommandLineOverride()->data();
    return line.data();
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    if (module && module != platform::ProgramModule()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    const std::wstring path = platform::ModuleFileName();
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // Size 0 has to be settled here, because size - 1 below would wrap.
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A path of 10 characters with size 10 has no room for its NUL: 9 are copied and the answer is
    // 10. With size 11 it fits and the answer is again 10, so only a result equal to size means
    // truncation.
    if (path.size() >= size) {
        std::memcpy(buffer, path.c_str(), (size - 1) * sizeof(WCHAR));
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}
