/*
 * Keeps one list of low-level hooks in order of installation and runs it from the newest end.
 * RunKeyboardHooks and RunMouseHooks start a chain at position 0; a procedure carries it on by
 * calling CallNextHookEx, which resumes from the position on top of the running stack. If a
 * procedure doesn't call it, older hooks never see the event. Installing and removing also refresh
 * the matching input grab.
 */
#include "platform/win/hook.h"

#include "platform/backend/backend.h"
#include "platform/win/error.h"
#include "platform/win/hook_chain.h"
#include "platform/win/input_router.h"
#include "platform/win/window_node.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct Hook {
    HHOOK handle = nullptr;
    int kind = 0;
    HOOKPROC procedure = nullptr;
    DWORD threadId = 0;
    bool removed = false;
};

// UI-thread state: hooks are installed, run and removed by the thread
// that owns them.
std::vector<Hook>& Hooks() {
    static std::vector<Hook>* hooks = new std::vector<Hook>;
    return *hooks;
}

ULONG_PTR nextHook = 0x7000;

// The chain being run on this thread: kind and position, for CallNextHookEx.
struct Running {
    int kind = 0;
    std::size_t position = 0;
};
// A stack, because a procedure can call the next hook, or start another chain, before it returns.
thread_local std::vector<Running> running;

// Call it after the list has changed: the keyboard grab follows what HasHooks finds at that
// moment, so it ends with the last live keyboard hook.
void UpdateGrab(int kind) {
    if (kind == WH_KEYBOARD_LL) {
        CurrentBackend().GrabKeyboard(HasHooks(kind));
    } else {
        UpdatePointerGrab();
    }
}

// Hooks of one kind for this thread, newest first, from a position on.
LRESULT CallFrom(int kind, std::size_t position, int code, WPARAM wParam, LPARAM lParam) {
    auto& hooks = Hooks();
    for (std::size_t i = position; i < hooks.size(); ++i) {
        // Positions count from the newest hook. With A, B and C installed in that order, position
        // 0 is index 2 (C), and C's CallNextHookEx resumes at position 1, index 1 (B).
        const std::size_t index = hooks.size() - 1 - i;
        // A copy, since the procedure may install a hook and so reallocate the vector.
        const Hook hook = hooks[index];
        if (hook.kind != kind || hook.removed || hook.threadId != CurrentThreadId()) continue;
        running.push_back(Running{kind, i + 1});
        const LRESULT result = hook.procedure(code, wParam, lParam);
        running.pop_back();
        return result;
    }
    return 0;
}

}  // namespace

bool HasHooks(int kind) {
    const auto& hooks = Hooks();
    return std::any_of(hooks.begin(), hooks.end(), [kind](const Hook& h) { return h.kind == kind && !h.removed; });
}

bool RunKeyboardHooks(WPARAM message, const KBDLLHOOKSTRUCT& event) {
    if (!HasHooks(WH_KEYBOARD_LL)) return false;
    // The procedure gets a writable pointer, so its changes reach older hooks it passes the
    // pointer on to, but not the caller's event.
    KBDLLHOOKSTRUCT copy = event;
    return CallFrom(WH_KEYBOARD_LL, 0, HC_ACTION, message, reinterpret_cast<LPARAM>(&copy)) != 0;
}

bool RunMouseHooks(WPARAM message, const MSLLHOOKSTRUCT& event) {
    if (!HasHooks(WH_MOUSE_LL)) return false;
    MSLLHOOKSTRUCT copy = event;
    return CallFrom(WH_MOUSE_LL, 0, HC_ACTION, message, reinterpret_cast<LPARAM>(&copy)) != 0;
}

}  // namespace platform

using namespace platform;

HHOOK SetWindowsHookExW(int kind, HOOKPROC procedure, HINSTANCE, DWORD threadId) {
    if (kind != WH_KEYBOARD_LL && kind != WH_MOUSE_LL) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (threadId != 0) {
        SetLastError(ERROR_GLOBAL_ONLY_HOOK);
        return nullptr;
    }
    if (!procedure) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& hooks = Hooks();
    std::erase_if(hooks, [](const Hook& h) { return h.removed; });
    Hook hook;
    hook.handle = reinterpret_cast<HHOOK>(nextHook += 4);
    hook.kind = kind;
    hook.procedure = procedure;
    // The caller's thread is recorded, not the argument, which is 0 here; CallFrom skips the hook
    // on other threads.
    hook.threadId = CurrentThreadId();
    hooks.push_back(hook);
    UpdateGrab(kind);
    return hook.handle;
}

BOOL UnhookWindowsHookEx(HHOOK handle) {
    auto& hooks = Hooks();
    // Entries already marked removed don't match, so unhooking twice fails the second time.
    auto it = std::find_if(hooks.begin(), hooks.end(), [handle](const Hook& h) { return h.handle == handle && !h.removed; });
    if (!handle || it == hooks.end()) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    const int kind = it->kind;
    // A hook removed while its chain runs is skipped, not erased under it.
    it->removed = true;
    // During a chain the marked entry stays in the list until a later install or unhook sweeps it
    // out.
    if (running.empty()) std::erase_if(hooks, [](const Hook& h) { return h.removed; });
    UpdateGrab(kind);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
    if (running.empty()) return 0;
    // Copied because CallFrom pushes onto the same stack and may move its storage.
    const Running current = running.back();
    return CallFrom(current.kind, current.position, code, wParam, lParam);
}
