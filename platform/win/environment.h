#pragma once

// Environment variables, the program's own path and command line, and the
// user's base folders.
//
// Variables that every Windows session defines are answered from their
// Linux counterparts when they are not set: USERPROFILE and HOMEPATH give
// $HOME (HOMEDRIVE stays unset, so HOMEDRIVE + HOMEPATH is the home folder),
// APPDATA the configuration home, LOCALAPPDATA the data home, TEMP and TMP
// the private temporary folder.

#include "platform/win/types.h"

#include <filesystem>
#include <optional>
#include <string>

// The length of the value without its NUL when it fits into `size`
// characters, else the size needed with the NUL; 0 with
// ERROR_ENVVAR_NOT_FOUND for an unset variable.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// A null value removes the variable.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);

// The process command line in the Windows form, each argument quoted as needed.
LPWSTR GetCommandLineW();

// The path of the running program (/proc/self/exe). A null module is the
// program itself; other modules have no file and fail with ERROR_MOD_NOT_FOUND.
// On truncation the buffer holds size-1 characters and a NUL, the result is
// size and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

namespace platform {

// Makes GetCommandLineW answer this line instead of the process's own, so
// tests can start the program's parts with the command line of their
// choice; nullopt gives the process's line back. The pointers
// GetCommandLineW handed out before stay valid until the next call.
void OverrideCommandLine(std::optional<std::wstring> line);

// The value of a variable as it is set (no Windows fallbacks).
std::optional<std::string> GetEnvironmentUtf8(const char* name);
// The value with the Windows fallbacks above.
std::optional<std::wstring> GetEnvironmentWide(std::wstring_view name);

std::filesystem::path HomeFolder();        // $HOME, else the password entry's folder
std::filesystem::path ConfigHome();        // $XDG_CONFIG_HOME when absolute, else ~/.config
std::filesystem::path DataHome();          // $XDG_DATA_HOME when absolute, else ~/.local/share
// $XDG_RUNTIME_DIR when it is an absolute folder of ours, else nullopt.
std::optional<std::filesystem::path> RuntimeFolder();

std::wstring ModuleFileName();

}  // namespace platform
