/*
 * Ties a module handle to an object's lifetime. A null name or a failed load leaves the handle
 * null, which lookups answer with null and the destructor skips.
 */
#include "services/dynamic_library.h"

DynamicLibrary::DynamicLibrary(const wchar_t* name) : module_(name ? LoadLibraryW(name) : nullptr) {}

DynamicLibrary::~DynamicLibrary() {
    if (module_) FreeLibrary(module_);
}

FARPROC DynamicLibrary::GetProc(const char* name) const { return module_ ? GetProcAddress(module_, name) : nullptr; }

const DynamicLibrary& GetShell32Module() {
    // A pointer obtained from this holder stays usable until exit, unlike one from a local holder.
    static const DynamicLibrary shell32(L"shell32.dll");
    return shell32;
}

FARPROC GetCreateItemFromParsingNameProc() { return GetShell32Module().GetProc("SHCreateItemFromParsingName"); }
