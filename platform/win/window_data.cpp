/*
 * Serves the calls that read and write what a window node stores: its text, style bits, numbered
 * slots, extra bytes and named properties. Each call first turns the handle into a node, and a
 * failed lookup ends it with zero, null or FALSE. Text of our own windows travels as messages, so
 * the window procedure can answer for it, while titles of foreign windows come from a screen
 * query. The slot calls share one bounds check for the extra bytes, and style writes go through a
 * message exchange in which the procedure may alter the value or destroy the window.
 */
#include "platform/win/error.h"
#include "platform/win/window_internal.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

using namespace platform;

namespace {

// The sign is tested before the cast, since a negative index would turn into a huge unsigned
// number. With 8 extra bytes and an 8-byte value, index 0 fits (0 + 8 <= 8) but index 4 does not
// (4 + 8 = 12).
bool ExtraSlot(const WindowNode& node, int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) + size <= node.extra.size();
}

// An integer name is a number carried in the pointer and must not be read as a string. The number
// 42 gives the key "#42", the same key that the string "#42" gives.
std::wstring PropertyKey(LPCWSTR name) {
    if (IsIntegerName(name)) return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

void ChangeStyle(const NodePtr& node, int index, DWORD value) {
    STYLESTRUCT change{index == GWL_STYLE ? node->style : node->exStyle, value};
    // The procedure gets a pointer to the change and may rewrite styleNew, so the code below
    // stores the value from the struct and not the one passed in.
    CallWindowNode(node, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    // The handler may have destroyed the window, and then neither its style nor its native window
    // may be touched.
    if (node->destroyed) return;
    if (index == GWL_STYLE) {
        // Visibility changes only through ShowWindow and SetWindowPos.
        node->style = (change.styleNew & ~WS_VISIBLE) | (node->style & WS_VISIBLE);
    } else {
        node->exStyle = change.styleNew;
        if (node->native) {
            Backend& backend = CurrentBackend();
            backend.SetNativeWindowTopmost(node->native, (node->exStyle & WS_EX_TOPMOST) != 0);
            // Input passes through only when both bits are set; either one alone leaves the window
            // catching the mouse.
            backend.SetNativeWindowInputTransparent(
                node->native, (node->exStyle & (WS_EX_TRANSPARENT | WS_EX_LAYERED)) == (WS_EX_TRANSPARENT | WS_EX_LAYERED));
        }
    }
    CallWindowNode(node, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
}

}  // namespace

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    NodePtr node = LookupWindow(window);
    if (!node) return FALSE;
    if (node->foreign) return FALSE;
    return SendToNode(node, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR text, int capacity) {
    // The buffer is ended before the lookup, so a caller that ignores the result reads an empty
    // string after a failure.
    if (text && capacity > 0) text[0] = 0;
    NodePtr node = LookupWindow(window);
    if (!node || !text || capacity <= 0) return 0;
    if (node->foreign) {
        ScreenWindow info;
        if (!QueryForeignWindow(*node, info)) return 0;
        // One place is kept for the terminator: a title of 8 characters with a capacity of 5 gives
        // 4 characters and a zero.
        const int count = std::min<int>(static_cast<int>(info.title.size()), capacity - 1);
        std::wmemcpy(text, info.title.data(), static_cast<std::size_t>(count));
        text[count] = 0;
        return count;
    }
    if (node.get() == DesktopNode().get()) return 0;
    return static_cast<int>(SendToNode(node, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND window) {
    NodePtr node = LookupWindow(window);
    if (!node) return 0;
    if (node->foreign) {
        ScreenWindow info;
        return QueryForeignWindow(*node, info) ? static_cast<int>(info.title.size()) : 0;
    }
    if (node.get() == DesktopNode().get()) return 0;
    return static_cast<int>(SendToNode(node, WM_GETTEXTLENGTH, 0, 0));
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    NodePtr node = LookupWindow(window);
    if (!node) return 0;
    switch (index) {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(node->procedure);
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(node->instance);
        case GWLP_HWNDPARENT:
            // One slot has two meanings: the parent's handle for a child, the owner's handle for a
            // top-level window.
            return reinterpret_cast<LONG_PTR>(node->IsChild() ? node->parent->handle : node->owner);
        case GWLP_ID: return node->id;
        // Going through LONG extends the sign, so a style with its top bit set, such as WS_POPUP,
        // comes back negative in a wider LONG_PTR.
        case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(node->style));
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(node->exStyle));
        case GWLP_USERDATA: return node->userData;
        default: break;
    }
    if (!ExtraSlot(*node, index, sizeof(LONG_PTR))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG_PTR value = 0;
    std::memcpy(&value, node->extra.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    NodePtr node = LookupOwnWindow(window);
    if (!node) return 0;
    // The old value has to be read before the switch overwrites it. A bad index sets an error here
    // too, which is cleared next and set again by the bounds check below.
    const LONG_PTR old = GetWindowLongPtrW(window, index);
    // A previous value of 0 is told apart from failure by a cleared error.
    SetLastError(ERROR_SUCCESS);
    switch (index) {
        case GWLP_WNDPROC: node->procedure = reinterpret_cast<WNDPROC>(value); return old;
        case GWLP_HINSTANCE: node->instance = reinterpret_cast<HINSTANCE>(value); return old;
        case GWLP_HWNDPARENT:
            // For a child this slot is read only: the parent stays as it is and the old handle is
            // returned.
            if (!node->IsChild()) node->owner = reinterpret_cast<HWND>(value);
            return old;
        case GWLP_ID: node->id = value; return old;
        case GWL_STYLE:
        case GWL_EXSTYLE: ChangeStyle(node, index, static_cast<DWORD>(value)); return old;
        case GWLP_USERDATA: node->userData = value; return old;
        default: break;
    }
    if (!ExtraSlot(*node, index, sizeof(LONG_PTR))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    std::memcpy(node->extra.data() + index, &value, sizeof value);
    return old;
}

LONG GetWindowLongW(HWND window, int index) {
    NodePtr node = LookupWindow(window);
    if (!node) return 0;
    // Extra bytes are handled here because the check must use the smaller size. With 12 extra
    // bytes, a LONG at index 8 fits (8 + 4 = 12), while the pointer-sized call would refuse it (8
    // + 8 = 16).
    if (index >= 0) {
        if (!ExtraSlot(*node, index, sizeof(LONG))) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG value = 0;
        std::memcpy(&value, node->extra.data() + index, sizeof value);
        return value;
    }
    return static_cast<LONG>(GetWindowLongPtrW(window, index));
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
    NodePtr node = LookupOwnWindow(window);
    if (!node) return 0;
    if (index >= 0) {
        if (!ExtraSlot(*node, index, sizeof(LONG))) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG old = 0;
        std::memcpy(&old, node->extra.data() + index, sizeof old);
        std::memcpy(node->extra.data() + index, &value, sizeof value);
        return old;
    }
    // Negative indexes name the fixed slots, so they share the pointer-sized path, including the
    // style messages.
    return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!procedure) return 0;
    NodePtr keep = FindWindowNode(window);  // the procedure may destroy the window
    return procedure(window, message, wParam, lParam);
}

BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data) {
    NodePtr node = LookupOwnWindow(window);
    if (!node || !name) return FALSE;
    const std::wstring key = PropertyKey(name);
    // An existing entry is overwritten in place, so a key occurs at most once in the list.
    // RemovePropW relies on that when it stops at the first match.
    for (auto& property : node->properties) {
        if (property.name == key) {
            property.data = data;
            return TRUE;
        }
    }
    node->properties.push_back(WindowProperty{key, data});
    return TRUE;
}

HANDLE GetPropW(HWND window, LPCWSTR name) {
    NodePtr node = LookupWindow(window);
    if (!node || !name) return nullptr;
    const std::wstring key = PropertyKey(name);
    for (const auto& property : node->properties) {
        if (property.name == key) return property.data;
    }
    // Null also comes back for a property that was stored with null data, so the result alone does
    // not tell the two cases apart.
    return nullptr;
}

HANDLE RemovePropW(HWND window, LPCWSTR name) {
    NodePtr node = LookupOwnWindow(window);
    if (!node || !name) return nullptr;
    const std::wstring key = PropertyKey(name);
    for (auto it = node->properties.begin(); it != node->properties.end(); ++it) {
        if (it->name != key) continue;
        // The handle is copied out first, because erasing the entry makes the iterator invalid.
        HANDLE data = it->data;
        node->properties.erase(it);
        return data;
    }
    return nullptr;
}
