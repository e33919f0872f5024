/*
 * Starts threads and reports their end through waitable handles. StartThread shares a ThreadObject
 * with a detached std::thread, waits until RunThread has recorded the thread's id, and only then
 * creates the handle. RunThread stores the procedure's return value as the exit code, or the code
 * that _endthreadex threw to unwind the stack. The object's state changes under the wait lock, and
 * waiters are woken after each change.
 */
#include "platform/win/thread.h"

#include "platform/win/error.h"
#include "platform/win/synch.h"
#include "platform/win/waitable.h"

#include <exception>
#include <functional>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

class ThreadObject final : public WaitableKernelObject {
public:
    // finished_ does not go back to false, so a wait uses nothing up and later waits succeed at
    // once.
    bool IsReady(DWORD) override { return finished_; }

    void Started(DWORD id) {
        {
            std::lock_guard lock(WaitLock());
            id_ = id;
        }
        NotifyWaiters();
    }

    void Finished(DWORD code) {
        {
            std::lock_guard lock(WaitLock());
            code_ = code;
            finished_ = true;
        }
        NotifyWaiters();
    }

    // An id of 0 means that the thread has not begun. Without this wait StartThread could return
    // before there is an id to report.
    DWORD WaitForId() {
        WaitUntil([&] { return id_ != 0; });
        return id_;
    }

    DWORD ExitCode() {
        std::lock_guard lock(WaitLock());
        return finished_ ? code_ : STILL_ACTIVE;
    }

private:
    DWORD id_ = 0;
    DWORD code_ = STILL_ACTIVE;
    bool finished_ = false;
};

// Thrown by _endthreadex and caught where the thread began.
struct ThreadExit {
    unsigned code;
};

// Tells _endthreadex whether RunThread is below it on the stack to catch ThreadExit.
thread_local bool startedHere = false;

void RunThread(const std::shared_ptr<ThreadObject>& object, const std::function<DWORD()>& start) {
    startedHere = true;
    object->Started(GetCurrentThreadId());
    DWORD code;
    try {
        code = start();
    } catch (const ThreadExit& exit) {
        code = exit.code;
    }
    object->Finished(code);
}

HANDLE StartThread(std::function<DWORD()> start, DWORD flags, DWORD* threadId) {
    if (flags & CREATE_SUSPENDED) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>();
    try {
        // Nobody joins the thread; its own reference keeps the object alive even if the handle is
        // closed first.
        std::thread(RunThread, object, std::move(start)).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const DWORD id = object->WaitForId();
    if (threadId) *threadId = id;
    return InsertHandle(object);
}

}  // namespace

}  // namespace platform

DWORD GetCurrentThreadId() {
    // Cached per thread, so the system call is made once in each thread.
    thread_local const DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
    return id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    DWORD* threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::StartThread([start, parameter] { return start(parameter); }, flags, threadId);
}

std::uintptr_t _beginthreadex(void*, unsigned, unsigned (*start)(void*), void* argument, unsigned flags,
                              unsigned* threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD id = 0;
    HANDLE handle = platform::StartThread([start, argument] { return static_cast<DWORD>(start(argument)); }, flags, &id);
    // If the start failed, this writes 0, whereas CreateThread leaves the caller's variable
    // untouched.
    if (threadId) *threadId = id;
    return reinterpret_cast<std::uintptr_t>(handle);
}

void _endthreadex(unsigned code) {
    // A thread that this layer did not start has nowhere to unwind to.
    if (!platform::startedHere) std::terminate();
    throw platform::ThreadExit{code};
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* code) {
    const auto object = platform::LookupHandleAs<platform::ThreadObject>(thread);
    if (!object || !code) {
        // Sets an error only for a null code pointer; for a failed lookup the last error is left
        // as it stands.
        if (object) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *code = object->ExitCode();
    return TRUE;
}
