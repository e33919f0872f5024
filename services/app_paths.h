#pragma once

// The program's own file and the folders it works in.

#include <string>

extern const std::wstring kMakerFolderName;          // "Korvel"
extern const std::wstring kStorageClientFolderName;  // "Korvel.Vimo.2"
extern const std::wstring kStorageProductName;       // "Korvel.Vimo"

struct AppPaths {
    std::wstring exePath;  // the running program, at most 260 characters
    std::wstring exeDir;   // up to and including the last separator
    std::wstring exeName;  // after the last separator
    // Local application data + maker + storage client, created when missing,
    // else the temporary folder; ends with a separator, empty only when
    // neither can be had.
    std::wstring appDataDir;
};

// Built once, on the first call from any thread; read-only afterwards.
const AppPaths& GetAppPaths();
std::wstring GetAppDataDir();
// Builds the record again from the environment, for tests that give each
// case a home folder of its own; only while no other thread reads it.
void RebuildAppPaths();

// The steps of the build, for a caller (and a test) that wants a fresh record.
AppPaths BuildAppPaths();
void SplitExePath(AppPaths& paths, const std::wstring& exePath);
// The application-data folder under `localAppData`, made when missing; empty when it can't be.
std::wstring MakeAppDataDir(const std::wstring& localAppData);
