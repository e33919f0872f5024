#include "platform/win/temp_path.h"

#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/text.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string TempBase() {
    const std::optional<std::string> base = GetEnvironmentUtf8("TMPDIR");
    if (base && !base->empty() && (*base)[0] == '/') return *base;
    return "/tmp";
}

// A folder is ours when it is a real folder of our user that nobody else may enter.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
    if ((info.st_mode & 0077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

std::string MakePrivateFolder() {
    std::string base = TempBase();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string path = base + "/pictrix-" + std::to_string(::getuid());
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (IsPrivateFolder(path)) return path;
    // The usual name is taken by something that isn't ours: a fresh folder,
    // kept for the rest of the run.
    static std::mutex mutex;
    static std::map<std::string, std::string> fallbacks;
    std::lock_guard lock(mutex);
    std::string& fallback = fallbacks[path];
    if (!fallback.empty() && IsPrivateFolder(fallback)) return fallback;
    std::string unique = path + "-XXXXXX";
    if (!::mkdtemp(unique.data())) return {};
    fallback = unique;
    return unique;
}

}  // namespace

std::wstring PrivateTempFolderPath() {
    const std::string folder = MakePrivateFolder();
    if (folder.empty()) return {};
    return Utf8ToWide(folder) + L"/";
}

}  // namespace platform

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
    const std::wstring path = platform::PrivateTempFolderPath();
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    if (!buffer || size <= path.size()) return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return static_cast<DWORD>(path.size());
}
