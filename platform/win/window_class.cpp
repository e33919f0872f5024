/*
 * Keeps the window classes of the process in one list under a mutex and serves registration,
 * lookup and class data. Records are shared pointers: a window holds its class through its node,
 * and a record found by a lookup stays alive after it leaves the list. Window creation raises
 * windowCount, which UnregisterClassW checks before removing a class. The class data calls start
 * from a window and reach the record through its node instead of searching the list.
 */
#include "platform/win/window_class.h"

#include "platform/controls/common_controls.h"
#include "platform/win/error.h"
#include "platform/win/text.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <mutex>

namespace platform {

namespace {

struct ClassRegistry {
    std::mutex mutex;
    std::vector<std::shared_ptr<WindowClass>> classes;
    // Atoms are handed out in rising order: the first class gets 0xC000, the next 0xC001.
    // Unregistering a class does not give its atom back.
    ATOM nextAtom = 0xC000;
};

// The registry is never deleted, so code that runs while static objects are being destroyed can
// still use it.
ClassRegistry& Classes() {
    static ClassRegistry* registry = new ClassRegistry;
    return *registry;
}

// The caller must hold the registry's mutex. An exact instance match wins at once, even if a
// global class came earlier in the list. With exactOnly the last resort is left out: a non-global
// class of instance A can be found for instance B when creating a window, but B cannot unregister
// it.
std::shared_ptr<WindowClass> FindLocked(ClassRegistry& registry, LPCWSTR name, HINSTANCE instance,
                                        bool exactOnly) {
    std::shared_ptr<WindowClass> global;
    std::shared_ptr<WindowClass> any;
    for (const auto& c : registry.classes) {
        if (!ClassNameMatches(*c, name)) continue;
        if (c->instance == instance) return c;
        if (c->global && !global) global = c;
        if (!any) any = c;
    }
    if (exactOnly) return global;
    return global ? global : any;
}

}  // namespace

bool ClassNameMatches(const WindowClass& windowClass, LPCWSTR name) {
    // Null must be tested first, because IsIntegerName is also true for it and it would be
    // compared as atom 0.
    if (!name) return false;
    if (IsIntegerName(name)) return windowClass.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    return EqualsIgnoreAsciiCase(windowClass.name, name);
}

std::shared_ptr<WindowClass> FindWindowClass(LPCWSTR name, HINSTANCE instance) {
    // The standard controls exist before anyone looks for a class.
    RegisterStandardControlClasses();
    auto& registry = Classes();
    std::lock_guard lock(registry.mutex);
    return FindLocked(registry, name, instance, false);
}

}  // namespace platform

using namespace platform;

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
    // The size must match exactly. Negative byte counts must stop here, since they are later
    // converted to std::size_t to size the buffers and would become huge.
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpszClassName || !wc->lpfnWndProc ||
        wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 40000 || wc->cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // An atom cannot name a new class. IsIntegerName has to come first, since reading the first
    // character of such a value would access an invalid address.
    if (IsIntegerName(wc->lpszClassName) || wc->lpszClassName[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& registry = Classes();
    std::lock_guard lock(registry.mutex);
    const bool global = (wc->style & CS_GLOBALCLASS) != 0;
    for (const auto& c : registry.classes) {
        // Two instances may use the same name, unless both classes are global; within one instance
        // a name is unique whatever its case.
        if (ClassNameMatches(*c, wc->lpszClassName) && (c->instance == wc->hInstance || (global && c->global))) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto c = std::make_shared<WindowClass>();
    c->name = wc->lpszClassName;
    c->atom = registry.nextAtom++;
    c->style = wc->style;
    c->procedure = wc->lpfnWndProc;
    c->classExtraBytes = wc->cbClsExtra;
    c->windowExtraBytes = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->smallIcon = wc->hIconSm;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    c->menuName = wc->lpszMenuName;
    c->classExtra.assign(static_cast<std::size_t>(wc->cbClsExtra), 0);
    c->global = global;
    registry.classes.push_back(c);
    return c->atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
    auto& registry = Classes();
    std::lock_guard lock(registry.mutex);
    auto c = FindLocked(registry, className, instance, true);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows still point to this class, so it must stay registered until the last of them is
    // gone.
    if (c->windowCount > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    std::erase(registry.classes, c);
    return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* wc) {
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto c = FindWindowClass(className, instance);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->cbSize = sizeof(WNDCLASSEXW);
    wc->style = c->style;
    wc->lpfnWndProc = c->procedure;
    wc->cbClsExtra = c->classExtraBytes;
    wc->cbWndExtra = c->windowExtraBytes;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hIconSm = c->smallIcon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    wc->lpszMenuName = c->menuName;
    // The class's own name stays valid as long as the class.
    wc->lpszClassName = c->name.c_str();
    // The atom serves as the nonzero success value, so callers should test for nonzero and not
    // compare with TRUE.
    return c->atom;
}

int GetClassNameW(HWND window, LPWSTR name, int capacity) {
    NodePtr node = LookupWindow(window);
    if (!node) return 0;
    if (!name || capacity <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::wstring& text = node->windowClass->name;
    // One place is kept for the terminator, and longer names are cut: "Button" with capacity 4
    // gives "But" and returns 3.
    const int count = std::min<int>(static_cast<int>(text.size()), capacity - 1);
    std::wmemcpy(name, text.data(), static_cast<std::size_t>(count));
    name[count] = 0;
    return count;
}

namespace {

// The whole value must fit, not just its first byte: with 16 extra bytes and an 8-byte value,
// index 8 is accepted and 9 is not. The sign is tested before the conversion to an unsigned type.
bool ClassExtraSlot(WindowClass& c, int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) + size <= c.classExtra.size();
}

}  // namespace

ULONG_PTR GetClassLongPtrW(HWND window, int index) {
    NodePtr node = LookupWindow(window);
    if (!node) return 0;
    WindowClass& c = *node->windowClass;
    switch (index) {
        case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
        case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
        case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
        case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.smallIcon);
        case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.procedure);
        case GCL_STYLE: return c.style;
        default: break;
    }
    if (!ClassExtraSlot(c, index, sizeof(ULONG_PTR))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    ULONG_PTR value = 0;
    // Offsets count bytes and need not be aligned for a ULONG_PTR, so the value is copied rather
    // than read through a pointer.
    std::memcpy(&value, c.classExtra.data() + index, sizeof value);
    return value;
}

// Changes the class shared by its windows, though the caller must own the window it names. A
// return of 0 can mean failure or an old value of 0.
ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
    NodePtr node = LookupOwnWindow(window);
    if (!node) return 0;
    WindowClass& c = *node->windowClass;
    const ULONG_PTR old = GetClassLongPtrW(window, index);
    switch (index) {
        case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); return old;
        case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); return old;
        case GCLP_HICON: c.icon = reinterpret_cast<HICON>(value); return old;
        case GCLP_HICONSM: c.smallIcon = reinterpret_cast<HICON>(value); return old;
        // Existing windows keep their procedure, since MakeNode copies it at creation; only
        // windows created later get the new one.
        case GCLP_WNDPROC: c.procedure = reinterpret_cast<WNDPROC>(value); return old;
        // Whether the class is global was settled at registration, so changing CS_GLOBALCLASS here
        // does not affect lookups.
        case GCL_STYLE: c.style = static_cast<UINT>(value); return old;
        default: break;
    }
    if (!ClassExtraSlot(c, index, sizeof(ULONG_PTR))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    std::memcpy(c.classExtra.data() + index, &value, sizeof value);
    return old;
}
