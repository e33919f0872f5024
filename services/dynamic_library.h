#pragma once

// A loaded library, freed when the holder goes.

#include "platform/win/module.h"

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    explicit DynamicLibrary(const wchar_t* name);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool IsLoaded() const { return module_ != nullptr; }
    // Null when the library isn't loaded or lacks the name.
    FARPROC GetProc(const char* name) const;

private:
    HMODULE module_ = nullptr;
};

// "shell32.dll", loaded on first use and kept until exit.
const DynamicLibrary& GetShell32Module();
// The file-open dialog's item constructor, or null where the system lacks it.
FARPROC GetCreateItemFromParsingNameProc();
