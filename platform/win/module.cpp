/*
 * Answers the Win32 module functions from a fixed table that stands for the program and five
 * system libraries; nothing is loaded from disk. A handle is the address of a table entry:
 * FindLibrary leads from a name to an entry, FindModule from a handle. AddModuleExport fills the
 * export lists and GetProcAddress searches them, both under one mutex. The module names never
 * change, so finding a module takes no lock.
 */
#include "platform/win/module.h"

#include "platform/win/error.h"
#include "platform/win/shell.h"
#include "platform/win/shell_item.h"
#include "platform/win/text.h"
#include "platform/win/version.h"

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Export {
    std::string name;
    FARPROC function;
};

struct Module {
    std::wstring name;
    std::vector<Export> exports;
};

template <typename Function>
FARPROC AsProc(Function* function) {
    return reinterpret_cast<FARPROC>(function);
}

// The program first, then the built-in libraries. Built on first use, so
// that other files may add exports while the program starts.
struct Modules {
    std::mutex mutex;
    // A fixed array, because the handles are addresses into it and its elements must not move.
    // ProgramModule relies on the program being first.
    std::array<Module, 6> all{{
        {L"", {}},
        {L"kernel32", {{"IsWow64Process", AsProc(&IsWow64Process)}}},
        {L"shell32",
         {{"SHGetKnownFolderPath", AsProc(&SHGetKnownFolderPath)},
          {"SHCreateItemFromParsingName", AsProc(&SHCreateItemFromParsingName)}}},
        {L"user32", {}},
        {L"dwmapi", {}},
        {L"shcore", {}},
    }};
};

Modules& TheModules() {
    static Modules* modules = new Modules;  // handles stay valid until the very end
    return *modules;
}

HMODULE AsHandle(Module& module) { return reinterpret_cast<HMODULE>(&module); }

Module* FindModule(HMODULE handle) {
    for (Module& module : TheModules().all) {
        // The handle is compared, not followed, so null or a stray value just finds nothing.
        if (AsHandle(module) == handle) return &module;
    }
    return nullptr;
}

Module* FindLibrary(std::wstring_view name) {
    std::wstring base = platform::AsciiLower(name);
    // "KERNEL32.DLL" becomes "kernel32". The whole name is compared, so one with a directory in
    // front finds nothing.
    if (base.size() > 4 && base.ends_with(L".dll")) base.resize(base.size() - 4);
    if (base.empty()) return nullptr;
    for (Module& module : TheModules().all) {
        if (base == module.name) return &module;
    }
    return nullptr;
}

}  // namespace

namespace platform {

HMODULE ProgramModule() { return AsHandle(TheModules().all[0]); }

bool AddModuleExport(std::wstring_view name, const char* function, FARPROC address) {
    Module* module = FindLibrary(name);
    if (!module || !function || !address) return false;
    std::lock_guard lock(TheModules().mutex);
    for (Export& entry : module->exports) {
        if (entry.name != function) continue;
        entry.function = address;
        return true;
    }
    module->exports.push_back({function, address});
    return true;
}

}  // namespace platform

HMODULE GetModuleHandleW(LPCWSTR name) {
    if (!name) return platform::ProgramModule();
    Module* module = FindLibrary(name);
    if (!module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return AsHandle(*module);
}

HMODULE LoadLibraryW(LPCWSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return GetModuleHandleW(name);
}

// Only checks the handle: there is no reference count, and the module stays usable afterwards.
BOOL FreeLibrary(HMODULE module) {
    if (!FindModule(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name) {
    Module* module = FindModule(handle);
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Needed because AddModuleExport may move the list's storage as it grows.
    std::lock_guard lock(TheModules().mutex);
    for (const Export& entry : module->exports) {
        // A null name matches nothing and ends in ERROR_PROC_NOT_FOUND.
        if (name && entry.name == name) return entry.function;
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}
