/*
 * Implements waiting on one process-wide lock and condition variable: the state of events and
 * mutexes is tested, taken and changed under WaitLock, and a signal wakes all waiters, which then
 * test their own objects again. A named mutex adds file locks, whose release in another process
 * can't wake this condition variable, so waits that include one poll. The name registries hold
 * weak references and don't keep objects alive. Critical sections stand apart, each with a lock of
 * its own.
 */
#include "platform/win/synch.h"

#include "platform/win/clock.h"
#include "platform/win/environment.h"
#include "platform/win/errno_map.h"
#include "platform/win/error.h"
#include "platform/win/temp_path.h"
#include "platform/win/text.h"
#include "platform/win/thread.h"
#include "platform/win/waitable.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr std::uint64_t kPollMilliseconds = 10;

// ---- waiting ----

std::optional<DWORD> TryWait(std::span<const std::shared_ptr<WaitableKernelObject>> objects, bool waitAll,
                             DWORD threadId) {
    // All objects are tested before the first is acquired, so a wait for all that can't finish yet
    // resets no event and makes no thread an owner.
    if (waitAll) {
        for (const auto& object : objects) {
            if (!object->IsReady(threadId)) return std::nullopt;
        }
        for (const auto& object : objects) object->Acquire(threadId);
        return WAIT_OBJECT_0;
    }
    // The lowest ready index wins and only that object is acquired: with 1 and 2 ready, the result
    // is WAIT_OBJECT_0 + 1 and object 2 stays signalled.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]->IsReady(threadId)) continue;
        objects[i]->Acquire(threadId);
        return static_cast<DWORD>(WAIT_OBJECT_0 + i);
    }
    return std::nullopt;
}

bool AnyPolls(std::span<const std::shared_ptr<WaitableKernelObject>> objects) {
    for (const auto& object : objects) {
        if (object->NeedsPolling()) return true;
    }
    return false;
}

bool ClockIsVirtual() { return dynamic_cast<VirtualClock*>(&CurrentClock()) != nullptr; }

// ---- events ----

class EventObject final : public WaitableKernelObject {
public:
    EventObject(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}
    bool IsReady(DWORD) override { return signalled_; }
    void Acquire(DWORD) override {
        // An auto-reset event is used up by the wait it satisfies, so one signal lets one waiter
        // through; a manual-reset event stays signalled until it is reset.
        if (!manualReset_) signalled_ = false;
    }
    // Takes WaitLock itself, so the caller must not hold it. Under the lock the change can't fall
    // between a waiter's test and its sleep, where the wake-up would be lost.
    void Set(bool signalled) {
        {
            std::lock_guard lock(WaitLock());
            signalled_ = signalled;
        }
        if (signalled) NotifyWaiters();
    }

private:
    const bool manualReset_;
    bool signalled_;
};

// ---- mutexes ----

class FileLock {
public:
    FileLock() = default;
    explicit FileLock(int fd) : fd_(fd) {}
    // Closing the descriptor also drops the flock taken through it, so a mutex gives up its file
    // locks when its object is destroyed.
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    int Get() const { return fd_; }
    bool IsValid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

std::filesystem::path KernelObjectFolder() {
    if (const std::optional<std::filesystem::path> runtime = RuntimeFolder()) return *runtime;
    return WideToPath(PrivateTempFolderPath());
}

// Names may hold any character; file names keep the safe ones and escape the rest.
std::string FileNameOf(std::wstring_view name) {
    std::string out;
    // Escaping works on UTF-8 bytes and covers % itself, so a space and a literal %20 stay apart:
    // "a b" gives a%20b, and "a%20b" gives a%2520b.
    for (const unsigned char c : WideToUtf8(name)) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            static const char digits[] = "0123456789ABCDEF";
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    // Keeps long names within file name limits. The hash is taken over the whole escaped text
    // before it is cut, so names that share their first 100 characters still normally differ.
    if (out.size() > 150) out = out.substr(0, 100) + "~" + std::to_string(std::hash<std::string>()(out));
    if (!out.empty() && out[0] == '.') out[0] = '_';
    return out;
}

FileLock OpenLockFile(const std::filesystem::path& path) {
    // An flock belongs to the open file, so without O_CLOEXEC a program started from this process
    // could inherit it and keep the lock held.
    return FileLock(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
}

int LockFile(int fd, int operation) {
    int result;
    // A signal can interrupt a blocking flock, which is then tried again. Other failures, such as
    // a lock held elsewhere under LOCK_NB, go back to the caller.
    do result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

class MutexObject final : public WaitableKernelObject {
public:
    MutexObject() = default;
    MutexObject(FileLock ownership, FileLock presence)
        : ownership_(std::move(ownership)), presence_(std::move(presence)) {}

    // The owner is checked before the file because all threads here share one descriptor, on which
    // flock would succeed again for a second thread. For a free named mutex the test itself takes
    // the file lock, and lockHeld_ remembers this so that it isn't taken twice.
    bool IsReady(DWORD threadId) override {
        if (owner_ == threadId) return true;
        if (owner_ != 0) return false;
        if (!ownership_.IsValid() || lockHeld_) return true;
        lockHeld_ = LockFile(ownership_.Get(), LOCK_EX | LOCK_NB) == 0;
        return lockHeld_;
    }

    void Acquire(DWORD threadId) override {
        owner_ = threadId;
        ++count_;
    }

    bool NeedsPolling() const override { return ownership_.IsValid(); }

    // Called with WaitLock held.
    bool Release(DWORD threadId) {
        if (owner_ != threadId || count_ == 0) return false;
        // After two acquisitions the first release leaves count_ at 1 and the thread still owner;
        // the second frees the mutex and its file lock.
        if (--count_ > 0) return true;
        owner_ = 0;
        if (lockHeld_) LockFile(ownership_.Get(), LOCK_UN);
        lockHeld_ = false;
        return true;
    }

private:
    FileLock ownership_;
    // Held for its shared lock alone, which shows other processes that the mutex is open while
    // this object lives.
    FileLock presence_;
    DWORD owner_ = 0;
    DWORD count_ = 0;
    bool lockHeld_ = false;
};

// Opens the two files of a named mutex; `existed` tells whether another
// process has it open. The check and the shared lock happen under a guard
// lock that every process takes for this step.
std::shared_ptr<MutexObject> OpenNamedMutex(std::wstring_view name, bool& existed) {
    const std::filesystem::path folder = KernelObjectFolder();
    if (folder.empty()) return nullptr;
    FileLock guard = OpenLockFile(folder / "pictrix-kernel-objects.lock");
    const std::string base = "pictrix-mutex-" + FileNameOf(name);
    FileLock ownership = OpenLockFile(folder / (base + ".lock"));
    FileLock presence = OpenLockFile(folder / (base + ".users"));
    if (!guard.IsValid() || !ownership.IsValid() || !presence.IsValid()) return nullptr;
    if (LockFile(guard.Get(), LOCK_EX) != 0) return nullptr;
    // The exclusive lock is refused while another process holds its shared one, which tells that
    // the mutex exists. If granted, it is turned into a shared lock. The guard is held until
    // return; without it another process could meet the brief exclusive lock and take a new mutex
    // for an existing one.
    existed = LockFile(presence.Get(), LOCK_EX | LOCK_NB) != 0;
    if (LockFile(presence.Get(), LOCK_SH) != 0) return nullptr;
    return std::make_shared<MutexObject>(std::move(ownership), std::move(presence));
}

template <typename Object>
class NameRegistry {
public:
    // Gives null for an unknown name and for one whose object is gone. The caller holds Mutex()
    // from Find through Add, or two threads could each make an object for the same name.
    std::shared_ptr<Object> Find(const std::wstring& name) {
        const auto it = objects_.find(name);
        return it == objects_.end() ? nullptr : it->second.lock();
    }
    void Add(const std::wstring& name, const std::shared_ptr<Object>& object) { objects_[name] = object; }
    std::mutex& Mutex() { return mutex_; }

private:
    std::mutex mutex_;
    // Weak, because a strong reference would keep a closed mutex's presence lock and let other
    // processes still find it. Add overwrites an expired entry.
    std::map<std::wstring, std::weak_ptr<Object>> objects_;
};

NameRegistry<MutexObject>& MutexNames() {
    static NameRegistry<MutexObject> registry;
    return registry;
}

NameRegistry<EventObject>& EventNames() {
    static NameRegistry<EventObject> registry;
    return registry;
}

// ---- critical sections ----

class Section {
public:
    void Enter(DWORD threadId) {
        std::unique_lock lock(mutex_);
        // The owning thread passes at once, and count_ records how many Leave calls it owes.
        free_.wait(lock, [&] { return owner_ == 0 || owner_ == threadId; });
        owner_ = threadId;
        ++count_;
    }
    bool TryEnter(DWORD threadId) {
        std::lock_guard lock(mutex_);
        if (owner_ != 0 && owner_ != threadId) return false;
        owner_ = threadId;
        ++count_;
        return true;
    }
    void Leave(DWORD threadId) {
        std::lock_guard lock(mutex_);
        if (owner_ != threadId || count_ == 0) return;
        if (--count_ == 0) {
            owner_ = 0;
            // One waiter is enough, since only one thread can own the section next.
            free_.notify_one();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable free_;
    DWORD owner_ = 0;
    DWORD count_ = 0;
};

Section* SectionOf(LPCRITICAL_SECTION section) {
    return section ? static_cast<Section*>(section->Implementation) : nullptr;
}

}  // namespace

std::mutex& WaitLock() {
    static std::mutex* mutex = new std::mutex;  // outlives threads still running at exit
    return *mutex;
}

std::condition_variable& WaitCondition() {
    static std::condition_variable* condition = new std::condition_variable;
    return *condition;
}

void NotifyWaiters() { WaitCondition().notify_all(); }

DWORD WaitForObjects(std::span<const std::shared_ptr<WaitableKernelObject>> objects, bool waitAll, DWORD milliseconds) {
    const DWORD threadId = GetCurrentThreadId();
    std::unique_lock lock(WaitLock());
    // The lock stays held from this test until wait_for releases it to sleep, so no signal is
    // missed in between.
    if (const std::optional<DWORD> result = TryWait(objects, waitAll, threadId)) return *result;
    if (milliseconds == 0) return WAIT_TIMEOUT;
    const bool polls = AnyPolls(objects);
    if (milliseconds != INFINITE && ClockIsVirtual()) {
        // The lock is free while the virtual clock advances, so another thread can still signal;
        // one last test then decides.
        lock.unlock();
        CurrentClock().SleepFor(milliseconds);
        lock.lock();
        return TryWait(objects, waitAll, threadId).value_or(WAIT_TIMEOUT);
    }
    const std::uint64_t deadline = CurrentClock().NowMilliseconds() + milliseconds;
    for (;;) {
        // With polling, a time-out of 25 ms sleeps in slices of at most 10, 10 and 5. Other waits
        // rely on NotifyWaiters, and the minute only limits how long they sleep before testing
        // again.
        std::uint64_t slice = polls ? kPollMilliseconds : 60000;
        if (milliseconds != INFINITE) {
            const std::uint64_t now = CurrentClock().NowMilliseconds();
            if (now >= deadline) return WAIT_TIMEOUT;
            slice = std::min(slice, deadline - now);
        }
        WaitCondition().wait_for(lock, std::chrono::milliseconds(slice));
        // Tested before the deadline is looked at again, so an object that became ready during the
        // last slice still counts.
        if (const std::optional<DWORD> result = TryWait(objects, waitAll, threadId)) return *result;
    }
}

}  // namespace platform

using namespace platform;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_SUCCESS);
        return InsertHandle(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
    }
    auto& registry = EventNames();
    std::lock_guard lock(registry.Mutex());
    // An event found here keeps its state and reset mode; those two arguments count only for a new
    // one. The registry lock covers the search and the Add below.
    std::shared_ptr<EventObject> event = registry.Find(name);
    SetLastError(event ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    if (!event) {
        event = std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE);
        registry.Add(name, event);
    }
    return InsertHandle(event);
}

BOOL SetEvent(HANDLE handle) {
    const std::shared_ptr<EventObject> event = LookupHandleAs<EventObject>(handle);
    if (!event) return FALSE;
    event->Set(true);
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    const std::shared_ptr<EventObject> event = LookupHandleAs<EventObject>(handle);
    if (!event) return FALSE;
    event->Set(false);
    return TRUE;
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
    std::shared_ptr<MutexObject> mutex;
    bool existed = false;
    if (!name || !*name) {
        mutex = std::make_shared<MutexObject>();
    } else {
        auto& registry = MutexNames();
        std::lock_guard lock(registry.Mutex());
        mutex = registry.Find(name);
        existed = mutex != nullptr;
        if (!mutex) mutex = OpenNamedMutex(name, existed);
        if (!mutex) {
            FailFromErrno();
            return nullptr;
        }
        registry.Add(name, mutex);
    }
    // Only a newly made mutex can start out owned. Acquire has to follow a true IsReady, because
    // that call is what takes the file lock.
    if (initialOwner && !existed) {
        std::lock_guard lock(WaitLock());
        if (mutex->IsReady(GetCurrentThreadId())) mutex->Acquire(GetCurrentThreadId());
    }
    HANDLE handle = InsertHandle(mutex);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE handle) {
    const std::shared_ptr<MutexObject> mutex = LookupHandleAs<MutexObject>(handle);
    if (!mutex) return FALSE;
    bool released;
    {
        std::lock_guard lock(WaitLock());
        released = mutex->Release(GetCurrentThreadId());
    }
    if (!released) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    // Sent after WaitLock is released, so woken threads don't run straight into it. Waiters in
    // other processes find the freed file lock by polling.
    NotifyWaiters();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) { return WaitForMultipleObjects(1, &handle, FALSE, milliseconds); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The shared pointers keep the objects alive even if a handle is closed during the wait. One
    // handle that can't be resolved fails the call before anything is acquired.
    std::vector<std::shared_ptr<WaitableKernelObject>> objects;
    for (DWORD i = 0; i < count; ++i) {
        std::shared_ptr<WaitableKernelObject> object = LookupHandleAs<WaitableKernelObject>(handles[i]);
        if (!object) return WAIT_FAILED;
        objects.push_back(std::move(object));
    }
    return WaitForObjects(objects, waitAll != FALSE, milliseconds);
}

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    // The section allocated here is freed by DeleteCriticalSection, so the two calls go in pairs.
    if (section) section->Implementation = new Section;
}

BOOL InitializeCriticalSectionEx(LPCRITICAL_SECTION section, DWORD, DWORD) {
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InitializeCriticalSection(section);
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    // With a null or uninitialised section nothing is locked and the call returns at once.
    if (Section* s = SectionOf(section)) s->Enter(GetCurrentThreadId());
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    Section* s = SectionOf(section);
    return s && s->TryEnter(GetCurrentThreadId()) ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    if (Section* s = SectionOf(section)) s->Leave(GetCurrentThreadId());
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    if (!section) return;
    delete SectionOf(section);
    // Cleared so that a second delete does nothing and later calls find no section.
    section->Implementation = nullptr;
}
