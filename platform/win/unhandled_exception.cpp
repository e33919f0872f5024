#include "platform/win/exception.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);
// Enough for a filter that writes a dump from prepared buffers.
constexpr std::size_t kAlternateStackBytes = 256 * 1024;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> installedFilter{nullptr};
std::atomic<platform::AbandonedFilterCleanup> abandonedCleanup{nullptr};
struct sigaction earlierActions[kSignalCount];
bool handlersInstalled = false;
// Set while this thread runs the filter: a fault then is a second fault.
thread_local bool runningFilter = false;

void RestoreEarlierActions() {
    for (std::size_t i = 0; i < kSignalCount; ++i) ::sigaction(kFatalSignals[i], &earlierActions[i], nullptr);
}

// A signal that was sent (abort, kill) is not raised again by returning,
// as a faulting instruction is: send it to this thread once more.
void LetTheSignalTakeItsCourse(int signal, const siginfo_t* info) {
    if (info->si_code > 0 && signal != SIGABRT) return;
    ::syscall(SYS_tgkill, ::getpid(), ::syscall(SYS_gettid), signal);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
    if (runningFilter) {
        if (auto cleanup = abandonedCleanup.load()) cleanup();
        RestoreEarlierActions();
        LetTheSignalTakeItsCourse(signal, info);
        return;
    }
    runningFilter = true;
    EXCEPTION_RECORD record;
    record.ExceptionCode = static_cast<DWORD>(signal);
    record.ExceptionFlags = static_cast<DWORD>(info->si_code);
    record.ExceptionAddress = info->si_addr;
    EXCEPTION_POINTERS pointers{&record, static_cast<CONTEXT*>(context)};
    if (auto filter = installedFilter.load()) filter(&pointers);
    runningFilter = false;
    RestoreEarlierActions();
    LetTheSignalTakeItsCourse(signal, info);
}

// A crash by stack overflow leaves no stack to run the handler on, so the
// calling thread gets a stack of its own unless it has a large one already.
void EnsureAlternateStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= kAlternateStackBytes) {
        return;
    }
    void* memory = ::mmap(nullptr, kAlternateStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t alternate{};
    alternate.ss_sp = memory;
    alternate.ss_size = kAlternateStackBytes;
    if (::sigaltstack(&alternate, nullptr) != 0) ::munmap(memory, kAlternateStackBytes);
}

void InstallHandlers() {
    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    // SA_NODEFER: a second fault of the same kind reaches the handler,
    // which then abandons the filter instead of the kernel killing the
    // process with the work half done.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i) ::sigaction(kFatalSignals[i], &action, &earlierActions[i]);
    handlersInstalled = true;
}

}  // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
    const LPTOP_LEVEL_EXCEPTION_FILTER earlier = installedFilter.exchange(filter);
    if (filter && !handlersInstalled) {
        EnsureAlternateStack();
        InstallHandlers();
    } else if (!filter && handlersInstalled) {
        RestoreEarlierActions();
        handlersInstalled = false;
    }
    return earlier;
}

namespace platform {

void SetAbandonedFilterCleanup(AbandonedFilterCleanup cleanup) { abandonedCleanup.store(cleanup); }

}  // namespace platform
