/*
 * Starts child processes through posix_spawn and presents them as waitable handles with an exit
 * code. CreateProcessW works out the program and its arguments, spawns the child and starts a
 * detached thread that waits for it. That thread stores the exit code in a shared ProcessObject
 * and wakes the waiters; GetExitCodeProcess reads the code from the same object.
 */
#include "platform/win/process.h"

#include "platform/win/command_line.h"
#include "platform/win/errno_map.h"
#include "platform/win/error.h"
#include "platform/win/text.h"
#include "platform/win/thread.h"
#include "platform/win/waitable.h"

#include <cerrno>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

namespace {

class ProcessObject final : public WaitableKernelObject {
public:
    // Once finished, the object stays ready: nothing resets it, so later waits succeed as well.
    bool IsReady(DWORD) override { return finished_; }

    void Finished(DWORD code) {
        {
            // Code and flag change under one lock, so a reader cannot see the process finished
            // with the old code. Waiters are notified after both are set.
            std::lock_guard lock(WaitLock());
            code_ = code;
            finished_ = true;
        }
        NotifyWaiters();
    }

    DWORD ExitCode() {
        std::lock_guard lock(WaitLock());
        return finished_ ? code_ : STILL_ACTIVE;
    }

private:
    DWORD code_ = STILL_ACTIVE;
    bool finished_ = false;
};

// Waits for the child so that it never stays a zombie, even when nobody
// keeps its handle.
void Reap(std::shared_ptr<ProcessObject> process, pid_t pid) {
    int status = 0;
    pid_t result;
    // A signal handled by this thread can interrupt the wait; the child is still running then, so
    // the wait is repeated.
    do result = ::waitpid(pid, &status, 0);
    while (result < 0 && errno == EINTR);
    // A normal exit gives its status, 0 to 255, and a signal gives 128 plus its number, as shells
    // do: SIGKILL, 9, becomes 137. If the wait itself fails, the code stays 0, and the process
    // still counts as finished so that waiters are not left hanging.
    DWORD code = 0;
    if (result == pid && WIFEXITED(status)) code = static_cast<DWORD>(WEXITSTATUS(status));
    if (result == pid && WIFSIGNALED(status)) code = static_cast<DWORD>(128 + WTERMSIG(status));
    process->Finished(code);
}

// Owns the argument or environment texts and the pointer array over them.
class TextVector {
public:
    void Add(std::string text) { texts_.push_back(std::move(text)); }
    // Built anew on each call, since adding a text may move the earlier ones. The array ends with
    // the null pointer that exec expects, and is valid until the next Add or the end of this
    // object.
    char** Pointers() {
        pointers_.clear();
        for (std::string& text : texts_) pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
        return pointers_.data();
    }
    bool empty() const { return texts_.empty(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

// The block is a run of null-terminated texts closed by an empty one: A=1, null, B=2, null, null
// gives two entries. A block that starts with a null gives the child an empty environment.
TextVector EnvironmentFrom(LPVOID block, bool wide) {
    TextVector environment;
    if (wide) {
        for (auto* entry = static_cast<const wchar_t*>(block); *entry; entry += std::wcslen(entry) + 1) {
            environment.Add(WideToUtf8(entry));
        }
    } else {
        for (auto* entry = static_cast<const char*>(block); *entry; entry += std::strlen(entry) + 1) {
            environment.Add(entry);
        }
    }
    return environment;
}

class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    // Not copyable, because two destructors would then destroy the same actions.
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    SpawnAttributes() {
        ::posix_spawnattr_init(&attributes_);
        // A child inherits the signal mask of the spawning thread; the empty set lets it start
        // with no signal blocked.
        sigset_t none;
        sigemptyset(&none);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        // An ignored signal stays ignored across exec. Resetting SIGPIPE lets the child end on a
        // broken pipe in the usual way even if this process ignores it.
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* Get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// The application name decides what is run, while the command line supplies the arguments, the
// first included. With /usr/bin/tool and "tool -v", that path is run with the arguments tool and
// -v. If one of the two is missing, the other fills in; if both are, program stays empty and the
// caller fails.
std::vector<std::wstring> ArgumentsOf(LPCWSTR applicationName, LPCWSTR commandLine, std::wstring& program) {
    std::vector<std::wstring> arguments;
    if (commandLine && *commandLine) arguments = SplitCommandLine(commandLine);
    if (applicationName && *applicationName) {
        program = applicationName;
        if (arguments.empty()) arguments.push_back(program);
    } else if (!arguments.empty()) {
        program = arguments[0];
    }
    return arguments;
}

// Returns 0 or an error number directly, as posix_spawn does, and leaves errno out of it.
int Spawn(const std::wstring& program, const std::vector<std::wstring>& arguments, LPVOID environmentBlock,
          bool wideEnvironment, LPCWSTR currentDirectory, pid_t& pid) {
    TextVector argv;
    for (const std::wstring& argument : arguments) argv.Add(WideToUtf8(argument));
    TextVector environment;
    if (environmentBlock) environment = EnvironmentFrom(environmentBlock, wideEnvironment);
    // Null means that the child inherits this process's environment, which differs from an empty
    // block.
    char** envp = environmentBlock ? environment.Pointers() : environ;
    SpawnActions actions;
    // Nothing of ours leaks into the child: every descriptor past the standard three is closed.
    ::posix_spawn_file_actions_addclosefrom_np(actions.Get(), 3);
    const std::string directory = currentDirectory ? WideToUtf8(currentDirectory) : std::string();
    // The change of directory takes place in the child before the program is executed, so a
    // relative program path with a slash is resolved from the new directory.
    if (!directory.empty()) ::posix_spawn_file_actions_addchdir_np(actions.Get(), directory.c_str());
    SpawnAttributes attributes;
    const std::string path = WideToUtf8(program);
    // A bare name is looked up along PATH; a name with a slash is taken as a path.
    const bool search = path.find('/') == std::string::npos;
    return search ? ::posix_spawnp(&pid, path.c_str(), actions.Get(), attributes.Get(), argv.Pointers(), envp)
                  : ::posix_spawn(&pid, path.c_str(), actions.Get(), attributes.Get(), argv.Pointers(), envp);
}

}  // namespace

}  // namespace platform

using namespace platform;

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION information) {
    if (!startupInfo || !information) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The child runs as soon as it is spawned, so a suspended start is refused instead of being
    // ignored.
    if (creationFlags & CREATE_SUSPENDED) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::wstring program;
    const std::vector<std::wstring> arguments = ArgumentsOf(applicationName, commandLine, program);
    if (program.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    pid_t pid = 0;
    const int error = Spawn(program, arguments, environment, (creationFlags & CREATE_UNICODE_ENVIRONMENT) != 0,
                            currentDirectory, pid);
    if (error != 0) {
        SetLastError(ErrorFromErrno(error));
        return FALSE;
    }
    auto process = std::make_shared<ProcessObject>();
    // The thread holds its own reference to the object, so the child is reaped and its code stored
    // even if the caller closes both handles at once.
    std::thread(Reap, process, pid).detach();
    // Both handles lead to the same object: waiting on the thread handle waits for the whole
    // process. They are separate entries, and the caller closes each. The process id serves as
    // thread id too, as it does for the main thread on Linux.
    information->hProcess = InsertHandle(process);
    information->hThread = InsertHandle(process);
    information->dwProcessId = static_cast<DWORD>(pid);
    information->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, DWORD* code) {
    const auto process = LookupHandleAs<ProcessObject>(handle);
    if (!process || !code) {
        // Sets the error only for a null code pointer; a failed lookup returns without setting one
        // here.
        if (process) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *code = process->ExitCode();
    return TRUE;
}
