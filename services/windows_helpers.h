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

// Brings a window to the foreground; true when it is the foreground window
// afterwards. Until the window layer offers foreground control, this fails
// with ERROR_NOT_SUPPORTED.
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

// The system time in 100-nanosecond units since 1601.
std::uint64_t GetCurrentFileTime();
