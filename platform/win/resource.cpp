/*
 * Answers the Win32 resource calls from a table of entries in memory. A lookup returns the address
 * of a table entry as its handle, and the data calls check that address against the current table
 * before they read through it. Strings and accelerator tables are decoded on first use into two
 * caches keyed by entry address, so what they hand out lasts until the table is switched. One
 * mutex guards the table pointer and another the caches; where both are held, the table's is taken
 * first.
 */
#include "platform/win/resource.h"

#include "platform/win/module.h"
#include "platform/win/resource_table.h"
#include "platform/win/text.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace platform {
namespace {

std::mutex tableMutex;
const ResourceTable* currentTable = &kProgramResources;

constexpr WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// Strings as program text, kept so LoadStringW can hand out pointers into
// them, and accelerator tables by the resource they came from. Both belong
// to one table and are dropped when a test switches tables.
std::mutex cacheMutex;
// A std::map leaves its nodes in place, so pointers to cached values survive later insertions. The
// second part of the key is the string's index within its block, 0 to 15.
std::map<std::tuple<const ResourceEntry*, UINT>, std::wstring> stringCache;
std::map<const ResourceEntry*, std::vector<ACCEL>> acceleratorTables;

// Runs with tableMutex held, which fixes the lock order. Code that holds cacheMutex must not ask
// for the current table, or two threads could deadlock.
void DropCaches() {
    std::lock_guard lock(cacheMutex);
    stringCache.clear();
    acceleratorTables.clear();
}

}  // namespace

// The lock covers only the read of the pointer. Callers use the reference after it is released, so
// a table must outlive every call that may still be reading it.
const ResourceTable& CurrentResourceTable() {
    std::lock_guard lock(tableMutex);
    return *currentTable;
}

// Keeps the address of the table, not a copy, so the table must outlive this object. The caches go
// because their keys are entry addresses of the table being replaced.
ScopedResourceTable::ScopedResourceTable(const ResourceTable& table) {
    std::lock_guard lock(tableMutex);
    previous_ = currentTable;
    currentTable = &table;
    DropCaches();
}

// Restores what was current at construction, so nested instances must end in reverse order.
ScopedResourceTable::~ScopedResourceTable() {
    std::lock_guard lock(tableMutex);
    currentTable = previous_;
    DropCaches();
}

}  // namespace platform

namespace {

using platform::ResourceEntry;
using platform::ResourceTable;

bool IsOwnModule(HMODULE module) { return module == nullptr || module == platform::ProgramModule(); }

// An HRSRC and the HGLOBAL of LoadResource are pointers to an entry of the
// current table; anything else is refused.
const ResourceEntry* EntryOf(const void* handle) {
    // The handle is compared as a number and not dereferenced until it has passed. The remainder
    // test refuses addresses inside an entry: if entries take 24 bytes, first + 24 is the second
    // entry and first + 32 is refused.
    const ResourceTable& table = platform::CurrentResourceTable();
    const auto address = reinterpret_cast<ULONG_PTR>(handle);
    const auto first = reinterpret_cast<ULONG_PTR>(table.entries);
    const auto end = reinterpret_cast<ULONG_PTR>(table.entries + table.count);
    if (address < first || address >= end || (address - first) % sizeof(ResourceEntry) != 0) return nullptr;
    return static_cast<const ResourceEntry*>(handle);
}

const ResourceEntry* FindEntry(WORD type, WORD name, WORD language) {
    const ResourceTable& table = platform::CurrentResourceTable();
    const ResourceEntry* begin = table.entries;
    const ResourceEntry* end = table.entries + table.count;
    auto matches = [&](WORD wanted) {
        return std::find_if(begin, end, [&](const ResourceEntry& e) {
            return e.type == type && e.name == name && e.language == wanted;
        });
    };
    auto any = [&] {
        return std::find_if(begin, end, [&](const ResourceEntry& e) { return e.type == type && e.name == name; });
    };
    // Type and name are tested before the language so that a miss can report which of the three
    // failed.
    if (std::none_of(begin, end, [&](const ResourceEntry& e) { return e.type == type; })) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (any() == end) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The exact language wins over a neutral entry wherever the two stand in the table, because
    // each is searched for separately.
    for (auto found : {matches(language), matches(LANG_NEUTRAL)}) {
        if (found != end) return found;
    }
    // Only the primary language counts here, so a neutral language with a sublanguage gets the
    // same fallback. any() cannot fail at this point, as the name was found above.
    if (PRIMARYLANGID(language) == LANG_NEUTRAL) {
        if (auto found = matches(platform::kUsEnglish); found != end) return found;
        return any();
    }
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return nullptr;
}

// The text of one string of a block (16 strings, each a 16-bit length and
// its UTF-16 units); nothing when the block ends early.
bool ReadBlockString(const ResourceEntry& block, UINT index, std::wstring& text) {
    // Strings can only be reached by stepping over those before them. In the bytes 00 00 02 00 48
    // 00 69 00, string 0 is empty and string 1 has its length at byte 2 and its text, "Hi", from
    // byte 4.
    std::size_t at = 0;
    for (UINT i = 0;; ++i) {
        // The loop has no bound of its own: this check and the one on the text length end it
        // before anything past the block is read.
        if (at + 2 > block.size) return false;
        const std::size_t units = block.data[at] | (block.data[at + 1] << 8);
        at += 2;
        if (at + units * 2 > block.size) return false;
        if (i == index) {
            std::u16string utf16(units, u'\0');
            for (std::size_t k = 0; k < units; ++k)
                utf16[k] = static_cast<char16_t>(block.data[at + 2 * k] | (block.data[at + 2 * k + 1] << 8));
            text = platform::Utf16ToWide(utf16);
            return true;
        }
        at += units * 2;
    }
}

const std::wstring* CachedString(UINT id) {
    // Sixteen ids share a block, and block names start at 1: id 100 is string 4 of block 7.
    const ResourceEntry* block = FindEntry(6, static_cast<WORD>((id >> 4) + 1), LANG_NEUTRAL);
    if (!block) return nullptr;
    // Locked only after FindEntry, which takes tableMutex. The returned pointer stays valid after
    // the unlock, until the caches are dropped.
    std::lock_guard lock(platform::cacheMutex);
    const auto key = std::make_tuple(block, id & 15);
    if (auto found = platform::stringCache.find(key); found != platform::stringCache.end()) return &found->second;
    std::wstring text;
    if (!ReadBlockString(*block, id & 15, text)) return nullptr;
    return &platform::stringCache.emplace(key, std::move(text)).first->second;
}

std::vector<ACCEL> ParseAccelerators(const ResourceEntry& entry) {
    std::vector<ACCEL> table;
    // A last piece shorter than eight bytes is ignored: 20 bytes without an end flag give two
    // entries.
    for (std::size_t at = 0; at + 8 <= entry.size; at += 8) {
        const BYTE* e = entry.data + at;
        ACCEL accel;
        // The top bit marks the last record and is no key flag, so it is masked off: 0x8B is
        // stored as 0x0B.
        accel.fVirt = static_cast<BYTE>(e[0] & 0x7F);
        accel.key = static_cast<WORD>(e[2] | (e[3] << 8));
        accel.cmd = static_cast<WORD>(e[4] | (e[5] << 8));
        table.push_back(accel);
        if (e[0] & 0x80) break;  // the last entry
    }
    return table;
}

// The caller must hold cacheMutex for this call and for as long as it uses the result. The handle
// is only compared with the cached keys, never read through.
const std::vector<ACCEL>* AcceleratorsOf(HACCEL handle) {
    for (auto& [entry, table] : platform::acceleratorTables) {
        if (reinterpret_cast<HACCEL>(const_cast<ResourceEntry*>(entry)) == handle) return &table;
    }
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return nullptr;
}

}  // namespace

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
    if (!IsOwnModule(module)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!IS_INTRESOURCE(type)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const auto* entry = FindEntry(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(type)),
                                  static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), language);
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    return FindResourceExW(module, type, name, LANG_NEUTRAL);
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    if (!IsOwnModule(module) || !EntryOf(resource)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return resource;
}

LPVOID LockResource(HGLOBAL data) {
    const ResourceEntry* entry = EntryOf(data);
    if (!entry) return nullptr;
    // Read-only, as on Windows, where writing to it faults.
    return const_cast<BYTE*>(entry->data);
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    const ResourceEntry* entry = IsOwnModule(module) ? EntryOf(resource) : nullptr;
    if (!entry) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return entry->size;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
    if (!buffer || size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring* text = IsOwnModule(instance) ? CachedString(id) : nullptr;
    // In this mode buffer is storage for one pointer and must have room for it, whatever its
    // declared type. A missing string stores null.
    if (size == 0) {
        const LPCWSTR pointer = text ? text->c_str() : nullptr;
        std::memcpy(buffer, &pointer, sizeof pointer);
        return text ? static_cast<int>(text->size()) : 0;
    }
    // An empty string and a missing one both return 0 and an empty buffer; only the missing one
    // sets the error.
    if (!text || text->empty()) {
        buffer[0] = L'\0';
        if (!text) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // size is at least 1 here, so the subtraction cannot wrap. With size 4, "Hello" is cut to
    // "Hel" and 3 is returned.
    const std::size_t copied = std::min<std::size_t>(text->size(), static_cast<std::size_t>(size) - 1);
    std::wmemcpy(buffer, text->data(), copied);
    buffer[copied] = L'\0';
    return static_cast<int>(copied);
}

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name) {
    HRSRC resource = FindResourceW(instance, name, RT_ACCELERATOR);
    // A failed lookup gives null, which EntryOf refuses without touching the last error, so the
    // lookup's own error reaches the caller.
    const ResourceEntry* entry = EntryOf(resource);
    if (!entry) return nullptr;
    std::lock_guard lock(platform::cacheMutex);
    platform::acceleratorTables.try_emplace(entry, ParseAccelerators(*entry));
    return reinterpret_cast<HACCEL>(const_cast<ResourceEntry*>(entry));
}

int CopyAcceleratorTableW(HACCEL handle, LPACCEL entries, int count) {
    std::lock_guard lock(platform::cacheMutex);
    const std::vector<ACCEL>* table = AcceleratorsOf(handle);
    if (!table) return 0;
    if (!entries) return static_cast<int>(table->size());
    // A negative count is raised to 0 below and copies nothing.
    const int copied = std::min(count, static_cast<int>(table->size()));
    std::copy_n(table->begin(), std::max(copied, 0), entries);
    return std::max(copied, 0);
}

BOOL DestroyAcceleratorTable(HACCEL handle) {
    std::lock_guard lock(platform::cacheMutex);
    // Tables loaded from resources stay for the process, as on Windows.
    return AcceleratorsOf(handle) ? TRUE : FALSE;
}
