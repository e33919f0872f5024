#pragma once

// An open registry key, closed when the holder goes.

#include "platform/win/registry.h"

#include <string>

class RegistryKeyHolder {
public:
    RegistryKeyHolder() = default;
    ~RegistryKeyHolder() { Close(); }
    RegistryKeyHolder(const RegistryKeyHolder&) = delete;
    RegistryKeyHolder& operator=(const RegistryKeyHolder&) = delete;
    RegistryKeyHolder(RegistryKeyHolder&& other) noexcept : key_(other.key_) { other.key_ = nullptr; }
    RegistryKeyHolder& operator=(RegistryKeyHolder&& other) noexcept;

    LSTATUS Create(HKEY root, const std::wstring& path, REGSAM access);
    LSTATUS Open(HKEY root, const std::wstring& path, REGSAM access);
    void Close();

    bool IsOpen() const { return key_ != nullptr; }
    HKEY Get() const { return key_; }

    LSTATUS SetDword(const wchar_t* name, DWORD value);
    // Reads a string value into `buffer` of *characters (NUL included); on
    // return *characters holds the characters the value needs.
    LSTATUS QueryString(const wchar_t* name, WCHAR* buffer, ULONG* characters);

private:
    HKEY key_ = nullptr;
};
