#pragma once

// Modules. The program's own module stands for the running executable;
// the system libraries that the program looks functions up in
// ("kernel32.dll", "shell32.dll", "user32.dll", "dwmapi.dll", "shcore.dll",
// names compared without regard to case, with or without ".dll") are built
// in and export what this layer provides. Any other library fails to load with ERROR_MOD_NOT_FOUND.

#include "platform/win/types.h"

#include <string_view>

using FARPROC = void (*)();

// Null gives the program's module; a built-in library's name gives its module.
HMODULE GetModuleHandleW(LPCWSTR name);
HMODULE LoadLibraryW(LPCWSTR name);
BOOL FreeLibrary(HMODULE module);
// Null with ERROR_PROC_NOT_FOUND for a name the module does not export.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

namespace platform {
HMODULE ProgramModule();
// Adds a function that a built-in library exports ("user32" or
// "user32.dll"), or replaces the one of that name; false for a library
// that isn't built in. Parts of the layer call it once at start-up for
// what they offer by name.
bool AddModuleExport(std::wstring_view module, const char* name, FARPROC function);
}
