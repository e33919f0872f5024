/*
 * Works out where the running program lives and which folder it may write to, and keeps both in
 * one record shared by the whole process. BuildAppPaths fills a fresh record, StoredAppPaths holds
 * it in a function-local static, and the getters read from there. The data folder falls back to
 * the temporary one when it can't be made.
 */
#include "services/app_paths.h"

#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/shell.h"
#include "services/known_folders.h"
#include "services/path_text.h"

const std::wstring kMakerFolderName = L"Korvel";
const std::wstring kStorageClientFolderName = L"Korvel.Vimo.2";
const std::wstring kStorageProductName = L"Korvel.Vimo";

namespace {
constexpr DWORD kMaxPath = 260;
}

void SplitExePath(AppPaths& paths, const std::wstring& exePath) {
    paths.exePath = exePath;
    const std::size_t last = exePath.rfind(kPathSeparator);
    // Without a separator only exePath is set; exeDir and exeName keep their earlier values.
    if (last == std::wstring::npos) return;
    paths.exeDir = exePath.substr(0, last + 1);
    paths.exeName = exePath.substr(last + 1);
}

std::wstring MakeAppDataDir(const std::wstring& localAppData) {
    if (localAppData.empty()) return {};
    const std::wstring folder =
        WithTrailingSeparator(localAppData) + kMakerFolderName + kPathSeparator + kStorageClientFolderName;
    if (!PathFileExistsW(folder.c_str())) SHCreateDirectory(nullptr, folder.c_str());
    // Existence decides, not the result of the creation, so a folder that another process made in
    // the meantime still counts.
    return PathFileExistsW(folder.c_str()) ? folder : std::wstring();
}

AppPaths BuildAppPaths() {
    AppPaths paths;
    WCHAR exePath[kMaxPath] = {};
    const DWORD length = GetModuleFileNameW(nullptr, exePath, kMaxPath);
    // A path cut at the buffer's end names no file; it is treated as a failure.
    if (length > 0 && GetLastError() != ERROR_INSUFFICIENT_BUFFER) SplitExePath(paths, std::wstring(exePath, length));
    paths.appDataDir = MakeAppDataDir(GetLocalAppDataFolder());
    if (paths.appDataDir.empty()) paths.appDataDir = GetTempDirectory();
    if (!paths.appDataDir.empty()) paths.appDataDir = WithTrailingSeparator(paths.appDataDir);
    return paths;
}

namespace {
AppPaths& StoredAppPaths() {
    static AppPaths paths = BuildAppPaths();
    return paths;
}
}  // namespace

const AppPaths& GetAppPaths() { return StoredAppPaths(); }

// Assigns into the same object: references from GetAppPaths stay valid but show the new values.
void RebuildAppPaths() { StoredAppPaths() = BuildAppPaths(); }

std::wstring GetAppDataDir() { return GetAppPaths().appDataDir; }
