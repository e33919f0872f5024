/*
 * Maps handle numbers to shared objects under one mutex and counts how many DC states hold an
 * object. A lookup returns a shared_ptr, so an object found by one thread outlives the removal of
 * its handle by another until the last reference goes. SelectionRef pairs each count it adds with
 * one it takes away, separately from the shared_ptr's own ownership.
 */
#include "platform/win/gdi_object.h"

#include "platform/win/error.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
    // Starts high and steps by 16 so that a small integer or a pointer
    // into ordinary memory is unlikely to name a live handle by accident.
    std::uintptr_t next = 0x47440000;
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable;  // outlives static destructors that delete objects
    return *table;
}

}  // namespace

SelectionRef::SelectionRef(void* handle, std::shared_ptr<GdiObject> object)
    : handle_(handle), object_(std::move(object)) {
    if (object_) object_->AddSelection();
}

SelectionRef::SelectionRef(const SelectionRef& other) : handle_(other.handle_), object_(other.object_) {
    if (object_) object_->AddSelection();
}

// The new object is counted before the old one is released. If both sides hold the same object,
// its count goes from 1 to 2 and back, and never shows it as unselected in between.
SelectionRef& SelectionRef::operator=(const SelectionRef& other) {
    if (this == &other) return *this;
    if (other.object_) other.object_->AddSelection();
    Release();
    handle_ = other.handle_;
    object_ = other.object_;
    return *this;
}

SelectionRef::~SelectionRef() { Release(); }

void SelectionRef::Release() {
    // The count is lowered first, because dropping the reference may destroy the object.
    if (object_) object_->RemoveSelection();
    object_.reset();
    handle_ = nullptr;
}

void* RegisterGdiObject(std::shared_ptr<GdiObject> object) {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    const std::uintptr_t value = table.next;
    table.next += 16;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<void*>(value);
}

// A handle that isn't found sets no error here, so callers that need one set it themselves.
std::shared_ptr<GdiObject> LookupGdiObject(const void* handle) {
    if (!handle) return nullptr;
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == table.objects.end() ? nullptr : found->second;
}

std::shared_ptr<GdiObject> LookupTyped(const void* handle, DWORD type) {
    std::shared_ptr<GdiObject> object = LookupGdiObject(handle);
    // The wider match works one way: asking for OBJ_DC accepts a memory DC, but asking for
    // OBJ_MEMDC refuses a surface DC.
    const bool matches = object && (object->Type() == type || (type == OBJ_DC && object->Type() == OBJ_MEMDC) ||
                                    (type == OBJ_PEN && object->Type() == OBJ_EXTPEN));
    if (!matches) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

bool UnregisterGdiObject(const void* handle) {
    std::shared_ptr<GdiObject> removed;  // destroyed outside the lock
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == table.objects.end()) return false;
    // Locals are destroyed in reverse order, so the lock ends before this reference does. A
    // destructor that came back to the table would otherwise block on the mutex its own thread
    // holds.
    removed = std::move(found->second);
    table.objects.erase(found);
    return true;
}

std::size_t LiveGdiObjectCount() {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    return table.objects.size();
}

}  // namespace platform
