/*
 * Wraps Windows calls for shortcut texts, session and logon ids, window activation, error texts,
 * mouse tracking and the clock. The functions are independent of each other except that
 * GetLogonSidString builds on GetTokenLogonSid and HeapBlock, and FormatError on FillTemplate.
 * Failures come back as a fallback text, an empty string or false. Memory is released with the
 * function that matches its allocator: HeapFree for process heap blocks, LocalFree for buffers the
 * system allocated.
 */
#include "services/windows_helpers.h"

#include "platform/win/error.h"
#include "platform/win/format_message.h"
#include "platform/win/handle.h"
#include "platform/win/input.h"
#include "platform/win/memory.h"
#include "platform/win/system_time.h"
#include "platform/win/window.h"
#include "platform/win/window_styles.h"
#include "services/system_info.h"

#include <boost/format.hpp>

#include <cstdio>
#include <new>

namespace {

struct KeyName {
    WORD key;
    const wchar_t* text;
};

// Searched only for keys that are not letters, digits or function keys. Different codes may share
// a text, as 107 and 187 both give "+", so a text can't be turned back into one code.
constexpr KeyName kKeyNames[] = {
    {8, L"Back"},   {9, L"Tab"},    {13, L"Enter"},  {20, L"Caps"},  {27, L"Esc"},     {32, L"Space"},
    {33, L"PgUp"},  {34, L"PgDn"},  {35, L"End"},    {36, L"Home"},  {37, L"Left"},    {38, L"Up"},
    {39, L"Right"}, {40, L"Down"},  {44, L"PrnScr"}, {45, L"Ins"},   {46, L"Del"},     {93, L"Apps"},
    {107, L"+"},    {187, L"+"},    {109, L"-"},     {189, L"-"},    {186, L";"},      {188, L","},
    {190, L"."},    {191, L"/"},    {192, L"~"},     {219, L"["},    {220, L"\\"},     {221, L"]"},
    {223, L"]"},    {222, L"'"},    {226, L"|"},
};

std::wstring KeyText(WORD key) {
    if (key == 0) return {};
    // The virtual-key codes of letters and digits equal their character codes, so 90 gives "Z".
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::wstring(1, static_cast<wchar_t>(key));
    // Codes 112 to 135 are F1 to F24: 112 - 111 = 1 and 135 - 111 = 24.
    if (key >= 112 && key <= 135) return L"F" + std::to_wstring(key - 111);
    for (const KeyName& name : kKeyNames) {
        if (name.key == key) return name.text;
    }
    // The longest text is "0xffff", six characters and the terminator, so 16 are enough for any
    // WORD.
    wchar_t hex[16];
    std::swprintf(hex, 16, L"0x%x", static_cast<unsigned>(key));
    return hex;
}

// The terminal-services session id of the process, when the token tells it.
bool ReadSessionId(DWORD& session) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    DWORD length = 0;
    // A session id is a single DWORD, so no call is needed to ask for the size first.
    const bool read = GetTokenInformation(token, TokenSessionId, &session, sizeof session, &length) != FALSE;
    CloseHandle(token);
    return read;
}

std::wstring FillTemplate(const wchar_t* pattern, const std::wstring& first, DWORD second) {
    return (boost::wformat(pattern) % first % second).str();
}

}  // namespace

std::wstring FormatAcceleratorText(const ACCEL& accelerator) {
    std::wstring text;
    try {
        if (accelerator.fVirt & FCONTROL) text += L"Ctrl+";
        if (accelerator.fVirt & FALT) text += L"Alt+";
        if (accelerator.fVirt & FSHIFT) text += L"Shift+";
        text += KeyText(accelerator.key);
    } catch (const std::bad_alloc&) {
        // What was built so far is the answer.
    }
    return text;
}

std::wstring GetSessionIdSuffix(const std::wstring& base) {
    DWORD session = 0;
    if (!ReadSessionId(session)) return base;
    return base + L"SessionId-" + std::to_wstring(session);
}

bool ForceForegroundWindow(HWND window) {
    // Comes before the foreground test, so a window that is minimised is restored even if it
    // already counts as the foreground window.
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    if (GetForegroundWindow() == window) return true;
    if (GetOsVersion().major > 4) {
        const DWORD windowThread = GetWindowThreadProcessId(window, nullptr);
        const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
        // Joining the input of the two threads lets the window's thread act with the foreground
        // thread's right to change the foreground window. The call fails if both are the same
        // thread, and the plain attempt below then does the work.
        if (AttachThreadInput(windowThread, foregroundThread, TRUE)) {
            BringWindowToTop(window);
            SetForegroundWindow(window);
            // Detaches before the result is looked at, so that the early return can't leave the
            // two threads' input joined.
            AttachThreadInput(windowThread, foregroundThread, FALSE);
            if (GetForegroundWindow() == window) return true;
        }
        // There is no foreground lock time-out to lift here, so the second try is the plain one.
    }
    BringWindowToTop(window);
    SetForegroundWindow(window);
    return GetForegroundWindow() == window;
}

std::wstring FormatError(DWORD code) {
    // The calls below may change the thread's last error, so it is taken now and put back at the
    // end.
    const DWORD saved = GetLastError();
    LPWSTR buffer = nullptr;
    // Inserts are ignored because no arguments are passed for them, and the width mask leaves out
    // the message's own line breaks, so the code can follow on the same line.
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM |
                        FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_MAX_WIDTH_MASK;
    // With ALLOCATE_BUFFER the system stores the address of a new buffer in the pointer, hence the
    // cast of its address; LocalFree releases it below.
    const DWORD length = FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring result;
    try {
        if (length > 0 && buffer) {
            result = FillTemplate(L"%1% (%2%)", std::wstring(buffer, length), code);
        } else {
            result = FillTemplate(L"Failed to format message %1% (error %2%)", std::to_wstring(code), GetLastError());
        }
    } catch (const boost::io::format_error&) {
        result = L"FormatError boost::io::format_error";
    }
    LocalFree(buffer);
    SetLastError(saved);
    return result;
}

bool GetTokenLogonSid(HANDLE token, PSID* sid) {
    if (!sid) return false;
    *sid = nullptr;
    DWORD length = 0;
    // The first call passes no buffer and is meant to fail, as that is how the needed length is
    // learned. Success or another error gives no length to go on with.
    if (GetTokenInformation(token, TokenGroups, nullptr, 0, &length) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    HeapBlock groupsBlock(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, length));
    if (!groupsBlock.Get() || !GetTokenInformation(token, TokenGroups, groupsBlock.Get(), length, &length)) return false;
    const auto* groups = static_cast<const TOKEN_GROUPS*>(groupsBlock.Get());
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        // The logon mask has more than one bit, so the whole mask is compared; a test for non-zero
        // would also accept a group with only part of it.
        if ((groups->Groups[i].Attributes & SE_GROUP_LOGON_ID) != SE_GROUP_LOGON_ID) continue;
        const DWORD sidLength = GetLengthSid(groups->Groups[i].Sid);
        // The SID found lies inside groupsBlock, which is freed on return, so the caller gets a
        // copy of its own.
        void* copy = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sidLength);
        if (!copy) return false;
        if (!CopySid(sidLength, copy, groups->Groups[i].Sid)) {
            HeapFree(GetProcessHeap(), 0, copy);
            return false;
        }
        *sid = copy;
        return true;
    }
    return false;
}

std::wstring GetLogonSidString() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    PSID sid = nullptr;
    const bool found = GetTokenLogonSid(token, &sid);
    CloseHandle(token);
    // Owns the copy from here on, so each return below frees it. When no SID was found the pointer
    // is null and nothing is freed.
    HeapBlock sidBlock(sid);
    LPWSTR text = nullptr;
    if (!found || !ConvertSidToStringSidW(sid, &text)) return {};
    std::wstring result = text;
    LocalFree(text);
    return result;
}

bool MouseLeaveTracker::Start() {
    if (!window_ || IsTracking()) return false;
    // The flag is set before the request and taken back if that fails. Once set it makes further
    // calls return false until OnMouseLeave clears it, which must happen on every WM_MOUSELEAVE,
    // because the system ends the tracking with that message.
    flags_ |= kTracking;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window_;
    track.dwHoverTime = 0;
    if (TrackMouseEvent(&track)) return true;
    flags_ &= ~kTracking;
    return false;
}

HeapBlock::~HeapBlock() {
    if (block_) HeapFree(GetProcessHeap(), 0, block_);
}

std::uint64_t GetCurrentFileTime() {
    FILETIME time;
    GetSystemTimeAsFileTime(&time);
    // The high half is widened before the shift, as a 32-bit value can't be shifted by 32. High 1
    // and low 0 give 4294967296.
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
