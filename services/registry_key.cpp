/*
 * Wraps the registry calls around one owned key: opening, creating or moving into a holder first
 * closes the key it had, and errors come back as the registry's own status codes.
 */
#include "services/registry_key.h"

RegistryKeyHolder& RegistryKeyHolder::operator=(RegistryKeyHolder&& other) noexcept {
    // Without this test a self-assignment would close the key and then lose it.
    if (this != &other) {
        Close();
        key_ = other.key_;
        other.key_ = nullptr;
    }
    return *this;
}

LSTATUS RegistryKeyHolder::Create(HKEY root, const std::wstring& path, REGSAM access) {
    Close();
    return RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key_, nullptr);
}

LSTATUS RegistryKeyHolder::Open(HKEY root, const std::wstring& path, REGSAM access) {
    Close();
    return RegOpenKeyExW(root, path.c_str(), 0, access, &key_);
}

void RegistryKeyHolder::Close() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
}

LSTATUS RegistryKeyHolder::SetDword(const wchar_t* name, DWORD value) {
    return RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LSTATUS RegistryKeyHolder::QueryString(const wchar_t* name, WCHAR* buffer, ULONG* characters) {
    if (!buffer || !characters || *characters == 0) return ERROR_INVALID_PARAMETER;
    const ULONG capacity = *characters;
    DWORD type = 0;
    // One character is kept back: a stored text need not end with a NUL, the buffer always does.
    DWORD bytes = (capacity - 1) * sizeof(WCHAR);
    const LSTATUS status = RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    *characters = bytes / sizeof(WCHAR) + 1;
    // When the buffer was too small the status is ERROR_MORE_DATA, and *characters already tells
    // the room needed. A stored "abc" with its NUL takes 8 bytes, so 4 + 1 = 5.
    if (status != ERROR_SUCCESS) return status;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    buffer[bytes / sizeof(WCHAR)] = 0;
    return ERROR_SUCCESS;
}
