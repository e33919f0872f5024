#pragma once

// Small operations on the system that several parts share.

#include "platform/win/resource.h"
#include "platform/win/security.h"
#include "platform/win/types.h"

#include <cstdint>
#include <string>

// "Ctrl+", "Alt+", "Shift+" (in that order) and the key's name, e.g. "Ctrl+Shift+Z".
std::wstring FormatAcceleratorText(const ACCEL& accelerator);

// The base with "SessionId-" and the session id appended; the base alone
// when the id can't be read.
std::wstring GetSessionIdSuffix(const std::wstring& base);

// Restores a minimised window and brings it to the foreground; true when it
// is the foreground window afterwards.
bool ForceForegroundWindow(HWND window);

// "<system text> (<code>)"; the thread's last error is left as it was.
std::wstring FormatError(DWORD code);

// The text form of the process's logon SID, or empty.
std::wstring GetLogonSidString();
// A copy of the token's logon SID in *sid, to free with HeapFree of the process heap.
bool GetTokenLogonSid(HANDLE token, PSID* sid);

// Frees a block of the process heap when it goes.
class HeapBlock {
public:
    explicit HeapBlock(void* block = nullptr) : block_(block) {}
    ~HeapBlock();
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
    void* Get() const { return block_; }

private:
    void* block_;
};

// Asks for one WM_MOUSELEAVE per hover of a window.
class MouseLeaveTracker {
public:
    void SetWindow(HWND window) { window_ = window; }
    // True when tracking began; false without a window, while tracking
    // already, or when the window can't be tracked.
    bool Start();
    void OnMouseLeave() { flags_ = 0; }
    bool IsTracking() const { return (flags_ & kTracking) != 0; }

private:
    static constexpr DWORD kTracking = 0x4;
    HWND window_ = nullptr;
    DWORD flags_ = 0;
};

// The system time in 100-nanosecond units since 1601.
std::uint64_t GetCurrentFileTime();
