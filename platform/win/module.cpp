#include "platform/win/module.h"

#include "platform/win/error.h"
#include "platform/win/shell.h"
#include "platform/win/text.h"
#include "platform/win/version.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

struct Export {
    const char* name;
    FARPROC function;
};

struct Module {
    const wchar_t* name;
    std::vector<Export> exports;
};

template <typename Function>
FARPROC AsProc(Function* function) {
    return reinterpret_cast<FARPROC>(function);
}

Module programModule{L"", {}};
Module kernel32{L"kernel32", {{"IsWow64Process", AsProc(&IsWow64Process)}}};
Module shell32{L"shell32", {{"SHGetKnownFolderPath", AsProc(&SHGetKnownFolderPath)}}};

HMODULE AsHandle(Module& module) { return reinterpret_cast<HMODULE>(&module); }

Module* FindModule(HMODULE handle) {
    for (Module* module : {&programModule, &kernel32, &shell32}) {
        if (AsHandle(*module) == handle) return module;
    }
    return nullptr;
}

Module* FindModule(std::wstring_view name) {
    std::wstring base = platform::AsciiLower(name);
    if (base.size() > 4 && base.ends_with(L".dll")) base.resize(base.size() - 4);
    for (Module* module : {&kernel32, &shell32}) {
        if (base == module->name) return module;
    }
    return nullptr;
}

}  // namespace

namespace platform {
HMODULE ProgramModule() { return AsHandle(programModule); }
}  // namespace platform

HMODULE GetModuleHandleW(LPCWSTR name) {
    if (!name) return AsHandle(programModule);
    Module* module = FindModule(std::wstring_view(name));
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
    for (const Export& entry : module->exports) {
        if (name && std::strcmp(entry.name, name) == 0) return entry.function;
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}
