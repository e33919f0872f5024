#pragma once

// Low-level keyboard and mouse hooks. Installing one makes the backend
// grab the keyboard (pointer), so the hook sees the desktop's input, not
// only ours. Hook procedures run on the installing thread while it
// retrieves messages, newest hook first; a non-zero result swallows the
// event, which then reaches no window and no other program.

#include "platform/win/types.h"

PICTRIX_DECLARE_HANDLE(HHOOK_);

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

constexpr int WH_KEYBOARD_LL = 13;
constexpr int WH_MOUSE_LL = 14;
constexpr int HC_ACTION = 0;

struct KBDLLHOOKSTRUCT {
    DWORD vkCode = 0;
    DWORD scanCode = 0;
    DWORD flags = 0;
    DWORD time = 0;
    ULONG_PTR dwExtraInfo = 0;
};
using PKBDLLHOOKSTRUCT = KBDLLHOOKSTRUCT*;

struct MSLLHOOKSTRUCT {
    POINT pt;
    DWORD mouseData = 0;
    DWORD flags = 0;
    DWORD time = 0;
    ULONG_PTR dwExtraInfo = 0;
};
using PMSLLHOOKSTRUCT = MSLLHOOKSTRUCT*;

constexpr DWORD LLKHF_EXTENDED = 0x01;
constexpr DWORD LLKHF_INJECTED = 0x10;
constexpr DWORD LLKHF_ALTDOWN = 0x20;
constexpr DWORD LLKHF_UP = 0x80;
constexpr DWORD LLMHF_INJECTED = 0x01;

// Only the two low-level kinds with thread 0 are offered; others fail with
// ERROR_INVALID_HOOK_FILTER (kinds) or ERROR_GLOBAL_ONLY_HOOK (a thread).
HHOOK SetWindowsHookExW(int kind, HOOKPROC procedure, HINSTANCE module, DWORD threadId);
// FALSE with ERROR_INVALID_HOOK_HANDLE for a stale handle.
BOOL UnhookWindowsHookEx(HHOOK hook);
// Calls the next hook of the chain that is running (the handle is not
// needed); 0 past the last one.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
