#pragma once

// One RCDATA resource of the program's module, held while its bytes are used.

#include "platform/win/resource.h"

#include <cstddef>
#include <memory>

class IModuleResource {
public:
    virtual ~IModuleResource() = default;
    virtual const void* Data() const = 0;
    virtual std::size_t Size() const = 0;
};

class ModuleResource final : public IModuleResource {
public:
    ModuleResource(LPCWSTR name, HGLOBAL data, DWORD size) : name_(name), data_(data), size_(size) {}
    ~ModuleResource() override;
    ModuleResource(const ModuleResource&) = delete;
    ModuleResource& operator=(const ModuleResource&) = delete;

    const void* Data() const override;
    std::size_t Size() const override { return size_; }

private:
    LPCWSTR name_;
    HGLOBAL data_;
    DWORD size_;
};

// The RCDATA resource of the program's module with that name; empty when
// there is none (or the name is null).
std::shared_ptr<IModuleResource> FindModuleResource(LPCWSTR name);
