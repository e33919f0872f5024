/*
 * Serves the registry calls from content that is addressed by path. A key handle carries just a
 * path and the rights asked for, so PlaceOf turns a handle back into these and the call then looks
 * the path up afresh. Opening and querying work on a snapshot from LoadRegistry. Changes run as a
 * callback inside UpdateRegistry and find their key again there, because the file may have changed
 * since the handle was made. The value calls check the rights kept in the handle, which stays in
 * the handle table until RegCloseKey removes it.
 */
#include "platform/win/registry.h"

#include "platform/win/error.h"
#include "platform/win/registry_store.h"

#include <cstring>
#include <cwchar>

namespace platform {

namespace {

// Holds no pointer into the content, so a handle stays usable while the file is rewritten. If its
// path is no longer stored, the value calls answer ERROR_KEY_DELETED.
class RegistryKeyObject final : public KernelObject {
public:
    RegistryKeyObject(std::wstring path, REGSAM access) : path(std::move(path)), access(access) {}
    const std::wstring path;
    const REGSAM access;
};

constexpr REGSAM kFullAccess = KEY_ALL_ACCESS;

// The range is wider than the four roots declared in the header: 0x80000004 to 0x80000006 count as
// roots too, ones that hold nothing.
bool IsPredefined(HKEY key) {
    const auto value = reinterpret_cast<ULONG_PTR>(key);
    return value >= 0x80000000u && value <= 0x80000006u;
}

// Where a key handle points: its path and rights. The current user's root
// may do everything; other roots hold nothing.
struct KeyPlace {
    LSTATUS status = ERROR_SUCCESS;
    std::wstring path;
    REGSAM access = 0;
};

// Roots are fixed numbers, not entries of the handle table, so they must be sorted out before the
// lookup. The empty path stands for the root key.
KeyPlace PlaceOf(HKEY key) {
    if (key == HKEY_CURRENT_USER) return {ERROR_SUCCESS, L"", kFullAccess};
    if (IsPredefined(key)) return {static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND), L"", 0};
    const auto object = LookupHandleAs<RegistryKeyObject>(reinterpret_cast<HANDLE>(key));
    if (!object) return {static_cast<LSTATUS>(ERROR_INVALID_HANDLE), L"", 0};
    return {ERROR_SUCCESS, object->path, object->access};
}

// Joins a sub-key onto a path, dropping empty components.
std::wstring JoinKey(const std::wstring& base, LPCWSTR subKey) {
    std::wstring path = base;
    if (!subKey) return path;
    std::wstring_view rest(subKey);
    while (!rest.empty()) {
        // With no further backslash, find gives npos and min turns it into the length, so the rest
        // is the last component. Base "Software" and sub-key "\Maker\\Product" give
        // "Software\Maker\Product": the empty pieces have end 0 and add nothing.
        const std::size_t end = std::min(rest.find(L'\\'), rest.size());
        if (end > 0) {
            if (!path.empty()) path += L'\\';
            path += rest.substr(0, end);
        }
        // After the last component end + 1 would pass the end of the view, which remove_prefix
        // does not allow.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return path;
}

HKEY NewKeyHandle(const std::wstring& path, REGSAM access) {
    return reinterpret_cast<HKEY>(InsertHandle(std::make_shared<RegistryKeyObject>(path, access)));
}

// A null name and an empty one both mean the key's unnamed value, stored under "".
std::wstring ValueId(LPCWSTR name) { return RegistryKeyId(name ? name : L""); }

}  // namespace

}  // namespace platform

using namespace platform;

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const KeyPlace place = PlaceOf(key);
    if (place.status != ERROR_SUCCESS) return place.status;
    const std::wstring path = JoinKey(place.path, subKey);
    const RegistryContent content = LoadRegistry();
    // A null or empty sub-key leaves the path as it was, so this opens a second, independent
    // handle to the same key.
    if (!content.contains(RegistryKeyId(path))) return ERROR_FILE_NOT_FOUND;
    *result = NewKeyHandle(path, access);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES,
                        PHKEY result, DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const KeyPlace place = PlaceOf(key);
    // A root that holds nothing is "not found" when opening, but here the caller wants to add to
    // it, so the answer becomes access denied.
    if (place.status != ERROR_SUCCESS) return place.status == ERROR_FILE_NOT_FOUND ? ERROR_ACCESS_DENIED : place.status;
    const std::wstring path = JoinKey(place.path, subKey);
    bool created = false;
    const RegistryContent current = LoadRegistry();
    // An existing key is opened without taking the update lock or rewriting the file.
    if (!current.contains(RegistryKeyId(path))) {
        const DWORD status = UpdateRegistry([&](RegistryContent& content) {
            if (!content.contains(RegistryKeyId(place.path))) return ERROR_KEY_DELETED;
            // Tested again under the lock: if another process made the key after the snapshot,
            // created stays false and the caller is told REG_OPENED_EXISTING_KEY.
            created = !content.contains(RegistryKeyId(path));
            EnsureRegistryKey(content, path);
            return ERROR_SUCCESS;
        });
        if (status != ERROR_SUCCESS) return static_cast<LSTATUS>(status);
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewKeyHandle(path, access);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size) {
    if (reserved || (data && !size)) return ERROR_INVALID_PARAMETER;
    const KeyPlace place = PlaceOf(key);
    if (place.status != ERROR_SUCCESS) return place.status;
    if (!(place.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    const RegistryContent content = LoadRegistry();
    const auto found = content.find(RegistryKeyId(place.path));
    if (found == content.end()) return ERROR_KEY_DELETED;
    const auto value = found->second.values.find(ValueId(valueName));
    if (value == found->second.values.end()) return ERROR_FILE_NOT_FOUND;
    const std::vector<BYTE>& bytes = value->second.data;
    if (type) *type = value->second.type;
    const DWORD needed = static_cast<DWORD>(bytes.size());
    // Without a buffer this is a question about type and size; size itself may be null here, as
    // the first check demands it just when data is given.
    if (!data) {
        if (size) *size = needed;
        return ERROR_SUCCESS;
    }
    // The caller's capacity must be read before the needed size overwrites it. For a 4-byte value
    // and *size of 2, *size becomes 4, data stays untouched and the result is ERROR_MORE_DATA.
    const DWORD room = *size;
    *size = needed;
    if (room < needed) return ERROR_MORE_DATA;
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (needed) std::memcpy(data, bytes.data(), needed);
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (!data && size) return ERROR_INVALID_PARAMETER;
    const KeyPlace place = PlaceOf(key);
    if (place.status != ERROR_SUCCESS) return place.status == ERROR_FILE_NOT_FOUND ? ERROR_ACCESS_DENIED : place.status;
    if (!(place.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    RegistryValue value;
    value.name = valueName ? valueName : L"";
    value.type = type;
    if (size) value.data.assign(data, data + size);
    return static_cast<LSTATUS>(UpdateRegistry([&](RegistryContent& content) {
        const auto found = content.find(RegistryKeyId(place.path));
        if (found == content.end()) return ERROR_KEY_DELETED;
        // Replaces type, data and the displayed spelling together; writing "NAME" over "Name"
        // keeps one value.
        found->second.values[ValueId(valueName)] = value;
        return ERROR_SUCCESS;
    }));
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    const KeyPlace place = PlaceOf(key);
    if (place.status != ERROR_SUCCESS) return place.status;
    if (!(place.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return static_cast<LSTATUS>(UpdateRegistry([&](RegistryContent& content) {
        const auto found = content.find(RegistryKeyId(place.path));
        if (found == content.end()) return ERROR_KEY_DELETED;
        // Erasing nothing returns an error from the callback, so UpdateRegistry leaves the file
        // unwritten.
        return found->second.values.erase(ValueId(valueName)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    }));
}

LSTATUS RegCloseKey(HKEY key) {
    // Roots were not inserted in the handle table, so there is nothing to remove and closing them
    // succeeds.
    if (IsPredefined(key)) return ERROR_SUCCESS;
    const bool removed = RemoveHandleOf<RegistryKeyObject>(reinterpret_cast<HANDLE>(key));
    return removed ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
