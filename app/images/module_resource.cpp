/*
 * Finds an RCDATA resource in the process's executable and wraps its loaded handle and size in a
 * shared object, through which the caller reads the bytes.
 */
#include "app/images/module_resource.h"

#include "platform/win/module.h"

ModuleResource::~ModuleResource() { FreeResource(data_); }

const void* ModuleResource::Data() const { return LockResource(data_); }

std::shared_ptr<IModuleResource> FindModuleResource(LPCWSTR name) {
    if (!name) return {};
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, name, RT_RCDATA);
    if (!found) return {};
    HGLOBAL data = LoadResource(module, found);
    if (!data) return {};
    return std::make_shared<ModuleResource>(name, data, SizeofResource(module, found));
}
