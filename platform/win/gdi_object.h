#pragma once

// The table behind every GDI handle. A handle is a number that the table
// maps to a live object of one type; a handle that was deleted, or one of
// another type, looks up to nothing, so a stale handle fails its call with
// ERROR_INVALID_HANDLE instead of touching freed memory. Handle numbers are
// never reused within a process.

#include "platform/win/types.h"

#include <atomic>
#include <memory>

constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;
constexpr DWORD OBJ_EXTPEN = 11;

namespace platform {

class GdiObject {
public:
    explicit GdiObject(DWORD type) : type_(type) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    DWORD Type() const { return type_; }

    // Stock objects survive DeleteObject (which still reports success).
    bool IsStock() const { return stock_; }
    void MarkStock() { stock_ = true; }

    // How many device-context states (current or saved) hold this object;
    // a selected object refuses deletion, as on Windows.
    bool IsSelected() const { return selections_.load() > 0; }
    void AddSelection() { ++selections_; }
    void RemoveSelection() { --selections_; }

private:
    DWORD type_;
    bool stock_ = false;
    std::atomic<int> selections_{0};
};

// Holds one selection of an object in a device-context state; copies count
// as further selections, so saved states keep their objects selected.
class SelectionRef {
public:
    SelectionRef() = default;
    SelectionRef(void* handle, std::shared_ptr<GdiObject> object);
    SelectionRef(const SelectionRef& other);
    SelectionRef& operator=(const SelectionRef& other);
    ~SelectionRef();

    void* Handle() const { return handle_; }
    const std::shared_ptr<GdiObject>& Object() const { return object_; }
    template <typename T>
    T* As() const { return static_cast<T*>(object_.get()); }

private:
    void Release();
    void* handle_ = nullptr;
    std::shared_ptr<GdiObject> object_;
};

// Registers an object and returns its new handle (never null).
void* RegisterGdiObject(std::shared_ptr<GdiObject> object);

// The object behind a handle, or null when the handle is not live.
std::shared_ptr<GdiObject> LookupGdiObject(const void* handle);

// The object when it is live and of the given type (OBJ_DC accepts memory
// DCs as well, OBJ_PEN extended pens); otherwise null with
// ERROR_INVALID_HANDLE set.
std::shared_ptr<GdiObject> LookupTyped(const void* handle, DWORD type);

template <typename T>
std::shared_ptr<T> LookupGdiObjectAs(const void* handle, DWORD type) {
    return std::static_pointer_cast<T>(LookupTyped(handle, type));
}

// Removes a handle; false when it was not live.
bool UnregisterGdiObject(const void* handle);

// The number of live handles, for tests that look for leaks.
std::size_t LiveGdiObjectCount();

}  // namespace platform
