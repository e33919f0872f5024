#include "platform/win/accelerator.h"

#include "platform/win/error.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct AcceleratorTables {
    std::mutex mutex;
    std::map<ULONG_PTR, std::vector<ACCEL>> tables;
    ULONG_PTR next = 0x6000;
};

AcceleratorTables& Tables() {
    static AcceleratorTables* tables = new AcceleratorTables;
    return *tables;
}

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool Matches(const ACCEL& entry, const MSG& message) {
    const BYTE modifiers = (Down(VK_SHIFT) ? FSHIFT : 0) | (Down(VK_CONTROL) ? FCONTROL : 0) | (Down(VK_MENU) ? FALT : 0);
    if (entry.fVirt & FVIRTKEY) {
        if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
        return entry.key == (message.wParam & 0xFFFF) && (entry.fVirt & (FSHIFT | FCONTROL | FALT)) == modifiers;
    }
    if (message.message == WM_CHAR) return entry.key == message.wParam && !(entry.fVirt & FALT);
    if (message.message == WM_SYSCHAR) return (entry.fVirt & FALT) && entry.key == message.wParam;
    return false;
}

}  // namespace

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count) {
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& tables = Tables();
    std::lock_guard lock(tables.mutex);
    const ULONG_PTR id = tables.next += 4;
    tables.tables[id] = std::vector<ACCEL>(entries, entries + count);
    return reinterpret_cast<HACCEL>(id);
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    auto& tables = Tables();
    std::lock_guard lock(tables.mutex);
    if (!tables.tables.erase(reinterpret_cast<ULONG_PTR>(table))) {
        SetLastError(ERROR_INVALID_ACCEL_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int CopyAcceleratorTableW(HACCEL table, LPACCEL entries, int capacity) {
    auto& tables = Tables();
    std::lock_guard lock(tables.mutex);
    auto it = tables.tables.find(reinterpret_cast<ULONG_PTR>(table));
    if (it == tables.tables.end()) {
        SetLastError(ERROR_INVALID_ACCEL_HANDLE);
        return 0;
    }
    const int count = static_cast<int>(it->second.size());
    if (!entries) return count;
    const int copied = std::min(count, capacity);
    std::copy_n(it->second.begin(), std::max(0, copied), entries);
    return copied;
}

int TranslateAcceleratorW(HWND window, HACCEL table, MSG* message) {
    if (!message || !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::vector<ACCEL> entries;
    {
        auto& tables = Tables();
        std::lock_guard lock(tables.mutex);
        auto it = tables.tables.find(reinterpret_cast<ULONG_PTR>(table));
        if (it == tables.tables.end()) {
            SetLastError(ERROR_INVALID_ACCEL_HANDLE);
            return 0;
        }
        entries = it->second;
    }
    for (const ACCEL& entry : entries) {
        if (!Matches(entry, *message)) continue;
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
