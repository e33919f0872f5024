/*
 * Maps handle values to shared cursor objects in one table guarded by a mutex. Creating or loading
 * a cursor registers an object, lookups hand out a shared pointer to it, and SetCursor passes its
 * image to the backend for the window recorded by SetCursorWindow. The mutex is not recursive, so
 * functions that take it are called only after the caller has let go of it. Pointer position calls
 * go straight to the backend without the table.
 */
#include "platform/win/cursor.h"

#include "platform/win/cursor_object.h"
#include "platform/win/error.h"
#include "platform/win/icon_resource.h"
#include "platform/win/window.h"

#include <map>
#include <mutex>

namespace platform {

namespace {

struct CursorTable {
    std::mutex mutex;
    std::map<ULONG_PTR, std::shared_ptr<CursorObject>> cursors;
    // Caches the handle for each system cursor id, so repeated loads return the same one.
    std::map<WORD, HCURSOR> system;
    ULONG_PTR next = 0x3000;
    HCURSOR current = nullptr;
    NativeWindowId window = 0;
    int showCount = 0;
};

CursorTable& Table() {
    // Never deleted, so the table remains usable while other static objects are being destroyed at
    // exit.
    static CursorTable* table = new CursorTable;
    return *table;
}

HICON Register(std::shared_ptr<CursorObject> object) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // The number is a key, not an address. It grows by 4 with each registration, the first being
    // 0x3004, so the handle of a destroyed cursor is not given to the next one.
    const ULONG_PTR id = table.next += 4;
    table.cursors[id] = std::move(object);
    return reinterpret_cast<HICON>(id);
}

std::optional<CursorShape> ShapeForId(WORD id) {
    switch (id) {
        case 32512: return CursorShape::Arrow;
        case 32513: return CursorShape::IBeam;
        case 32514: return CursorShape::Wait;
        case 32515: return CursorShape::Cross;
        case 32516: return CursorShape::UpArrow;
        case 32642: return CursorShape::SizeNWSE;
        case 32643: return CursorShape::SizeNESW;
        case 32644: return CursorShape::SizeWE;
        case 32645: return CursorShape::SizeNS;
        case 32646: return CursorShape::SizeAll;
        case 32648: return CursorShape::No;
        case 32649: return CursorShape::Hand;
        case 32650: return CursorShape::AppStarting;
        case 32651: return CursorShape::Help;
        default: return std::nullopt;
    }
}

// Copies the window id under the lock and then releases it, because LookupCursor locks the same
// mutex. A null or unknown handle leaves the image as Hidden, which is how SetCursor(nullptr)
// hides the pointer. With no window recorded, nothing is sent.
void ShowOnBackend(HCURSOR cursor) {
    auto& table = Table();
    NativeWindowId window;
    {
        std::lock_guard lock(table.mutex);
        window = table.window;
    }
    if (!window) return;
    CursorImage image{CursorShape::Hidden, nullptr, POINT{}};
    if (auto object = LookupCursor(cursor)) image = object->Image();
    CurrentBackend().SetNativeWindowCursor(window, image);
}

bool Bit(const BYTE* plane, int stride, int x, int y) {
    // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 of the row, shifted
    // right by 5.
    return (plane[y * stride + x / 8] >> (7 - x % 8)) & 1;
}

}  // namespace

CursorObject::~CursorObject() {
    if (pixels) cairo_surface_destroy(pixels);
}

HICON CreateIconFromSurface(cairo_surface_t* argb, POINT hotSpot, bool icon) {
    if (!argb || cairo_surface_status(argb) != CAIRO_STATUS_SUCCESS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<CursorObject>();
    object->shape = CursorShape::Image;
    // Takes a reference instead of copying the pixels, so the caller still destroys its own
    // reference, and drawing on the surface later would alter the cursor.
    object->pixels = cairo_surface_reference(argb);
    object->hotSpot = hotSpot;
    object->isIcon = icon;
    return Register(std::move(object));
}

// The returned pointer keeps the object and its pixels alive even if another thread destroys the
// handle meanwhile.
std::shared_ptr<CursorObject> LookupCursor(HICON handle) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.cursors.find(reinterpret_cast<ULONG_PTR>(handle));
    return it == table.cursors.end() ? nullptr : it->second;
}

void SetCursorWindow(NativeWindowId window) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    table.window = window;
}

}  // namespace platform

using namespace platform;

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    // The program's own cursors come first; a name it lacks may still be a system cursor.
    if (instance && platform::IsIntegerName(name)) {
        if (HCURSOR own = platform::LoadResourceCursor(instance, name)) return own;
    }
    if (!platform::IsIntegerName(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // An integer name carries the id in the pointer value itself and must not be read as text.
    const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    const auto shape = ShapeForId(id);
    if (!shape) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto& table = Table();
    {
        std::lock_guard lock(table.mutex);
        auto it = table.system.find(id);
        if (it != table.system.end()) return it->second;
    }
    auto object = std::make_shared<CursorObject>();
    object->shape = *shape;
    // Makes DestroyCursor report success without removing the entry, so the cached handle stays
    // valid for other users.
    object->shared = true;
    HCURSOR handle = Register(std::move(object));
    std::lock_guard lock(table.mutex);
    // The lock was released for Register, so another thread may have cached the same id in
    // between. emplace then keeps the earlier entry, and both callers return that handle.
    auto [it, inserted] = table.system.emplace(id, handle);
    return it->second;
}

HCURSOR CreateCursor(HINSTANCE, int xHotSpot, int yHotSpot, int width, int height, const void* andPlane,
                     const void* xorPlane) {
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || !andPlane || !xorPlane) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    // Mask rows are padded to 16 bits: a width of 17 takes 4 bytes a row. Cairo's stride for the
    // result is separate and has to be asked for.
    const int stride = ((width + 15) / 16) * 2;
    auto* pixels = cairo_image_surface_get_data(surface);
    const int pixelStride = cairo_image_surface_get_stride(surface);
    const auto* andBits = static_cast<const BYTE*>(andPlane);
    const auto* xorBits = static_cast<const BYTE*>(xorPlane);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * pixelStride);
        for (int x = 0; x < width; ++x) {
            const bool a = Bit(andBits, stride, x, y);
            const bool o = Bit(xorBits, stride, x, y);
            // Transparent where AND keeps the screen and XOR leaves it;
            // inverted pixels show black, as a desktop that can't invert would.
            row[x] = a && !o ? 0u : (!a && o ? 0xFFFFFFFFu : 0xFF000000u);
        }
    }
    // Cairo must be told about pixels written directly to memory before it uses the surface again.
    cairo_surface_mark_dirty(surface);
    HICON handle = CreateIconFromSurface(surface, POINT{xHotSpot, yHotSpot}, false);
    cairo_surface_destroy(surface);
    return handle;
}

BOOL DestroyCursor(HCURSOR cursor) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.cursors.find(reinterpret_cast<ULONG_PTR>(cursor));
    if (it == table.cursors.end()) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    if (it->second->shared) return TRUE;
    table.cursors.erase(it);
    // Keeps GetCursor from returning a handle that is no longer in the table.
    if (table.current == cursor) table.current = nullptr;
    return TRUE;
}

BOOL DestroyIcon(HICON icon) { return DestroyCursor(icon); }

HCURSOR SetCursor(HCURSOR cursor) {
    auto& table = Table();
    HCURSOR previous;
    {
        std::lock_guard lock(table.mutex);
        previous = table.current;
        // An unknown handle sets the error and leaves the current cursor as it was; null is let
        // through because it means hidden.
        if (cursor && !table.cursors.count(reinterpret_cast<ULONG_PTR>(cursor))) {
            SetLastError(ERROR_INVALID_CURSOR_HANDLE);
            return previous;
        }
        table.current = cursor;
    }
    // Runs after the lock is released, since ShowOnBackend takes it again. Setting the same handle
    // twice does not reach the backend.
    if (previous != cursor) ShowOnBackend(cursor);
    return previous;
}

HCURSOR GetCursor() {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    return table.current;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *point = CurrentBackend().CursorPosition();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    CurrentBackend().SetCursorPosition(POINT{x, y});
    return TRUE;
}

int ShowCursor(BOOL show) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // The count starts at 0, so a first hide returns -1 and a matching show returns 0.
    table.showCount += show ? 1 : -1;
    return table.showCount;
}
