/*
 * Provides message-mode named pipes over Unix SOCK_SEQPACKET sockets, which keep message
 * boundaries. A pipe name is hashed to a socket file in a private folder, so server and client
 * find each other by name alone. Server instances of one name share a PipeListener; each accepts
 * one client at a time, and must be connected before it can read or write. Overlapped connects and
 * reads run on a worker thread owned by the instance, and GetOverlappedResult collects their
 * outcome. The client end is a plain blocking socket behind a handle.
 */
#include "platform/win/named_pipe.h"

#include "platform/win/clock.h"
#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/synch.h"
#include "platform/win/text.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::wstring_view kPipePrefix = L"\\\\.\\pipe\\";

// Sole owner of a descriptor, with -1 for none. Declaring the move operations removes the copying
// ones, so two objects can't close the same descriptor.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    int Get() const { return fd_; }
    bool IsValid() const { return fd_ >= 0; }
    // Gives up the descriptor without closing it; the caller must close it or hand it to another
    // owner.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// A peer of another user is never served nor trusted.
bool PeerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // The kernel supplies these credentials, not the peer. A failed query counts as a different
    // user.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == ::geteuid();
}

// FNV-1a, so that both ends derive the same socket name in any build.
std::uint64_t HashName(std::wstring_view name) {
    std::uint64_t hash = 1469598103934665603ull;
    for (wchar_t c : name) {
        hash ^= static_cast<std::uint32_t>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// An existing folder is accepted only if it is a real directory of this user with no access for
// others. lstat does not follow links, so a symbolic link in its place is refused. Mode 0700
// passes because 0700 & 077 is 0; 0755 leaves 055 and fails. mkdir creates just the last level, so
// the parent has to exist.
bool EnsurePrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string& native = path.native();
    // Equal length is refused too, because one byte must stay zero as the terminator: 108 bytes of
    // sun_path hold a path of at most 107.
    if (native.size() >= sizeof address.sun_path) return false;
    native.copy(address.sun_path, native.size());
    return true;
}

// Waits until fd is readable; false when cancel became readable first.
bool WaitReadable(int fd, int cancel) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {cancel, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        // Checked before the data descriptor, so a cancel wins when both are ready. Any event
        // counts, including a hang-up, which the following receive then reports.
        if (fds[1].revents != 0) return false;
        if (fds[0].revents != 0) return true;
    }
}

// Carries the error as a value, so that a worker thread can leave it for the thread that collects
// the result, where Finish sets it as the last error.
struct Outcome {
    BOOL ok = FALSE;
    DWORD error = ERROR_SUCCESS;
    DWORD bytes = 0;
};

// One call takes one message. Being interrupted by a signal restarts it; other failures and a
// return of 0 are reported as a broken pipe.
Outcome ReceiveMessage(int fd, void* buffer, DWORD size) {
    iovec vector{buffer, size};
    msghdr message{};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    for (;;) {
        const ssize_t got = ::recvmsg(fd, &message, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {FALSE, ERROR_BROKEN_PIPE, 0};
        if (got == 0) return {FALSE, ERROR_BROKEN_PIPE, 0};
        // The buffer was too small and has been filled: a 100-byte message read into 64 bytes
        // reports ERROR_MORE_DATA with 64 bytes.
        if (message.msg_flags & MSG_TRUNC) return {FALSE, ERROR_MORE_DATA, size};
        return {TRUE, ERROR_SUCCESS, static_cast<DWORD>(got)};
    }
}

Outcome SendMessage(int fd, const void* buffer, DWORD size) {
    for (;;) {
        // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE, which by
        // default ends the process.
        const ssize_t sent = ::send(fd, buffer, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0) return {FALSE, errno == EMSGSIZE ? ERROR_INVALID_PARAMETER : ERROR_NO_DATA, 0};
        return {TRUE, ERROR_SUCCESS, static_cast<DWORD>(sent)};
    }
}

// The listening socket of one pipe name, shared by the instances of this process.
struct PipeListener {
    std::wstring name;
    std::filesystem::path path;
    UniqueFd fd;
    DWORD maxInstances = 0;
    // Counted up in CreateNamedPipeW and down in ~PipeInstance, both under ListenersLock, and kept
    // from passing maxInstances.
    DWORD instances = 0;
    // The path stays empty until bind has succeeded, so a listener dropped after a failed bind
    // doesn't remove the socket file of another server.
    ~PipeListener() { ::unlink(path.c_str()); }
};

// Guards the listener map as well as the instance counts inside the listeners.
std::mutex& ListenersLock() {
    static std::mutex lock;
    return lock;
}

// Weak pointers leave ownership with the instances: when the last one goes, the socket closes and
// its file is removed. The expired entry stays in the map until the name is created again and
// replaces it.
std::map<std::wstring, std::weak_ptr<PipeListener>>& Listeners() {
    static std::map<std::wstring, std::weak_ptr<PipeListener>> listeners;
    return listeners;
}

// A socket file that nobody listens on is left by a server that ended without cleaning up.
bool SomeoneListens(const sockaddr_un& address) {
    UniqueFd probe(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // If no probe can be made, the name is taken as in use, so that the file of a running server
    // is not deleted.
    if (!probe.IsValid()) return true;
    const int result = ::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // EAGAIN means that the queue of waiting clients is full, which also proves that there is a
    // listener.
    return result == 0 || errno == EAGAIN;
}

// Called with ListenersLock held. Binds the socket for a name and returns null with the last error
// set on failure. A socket file already there is removed, and the bind tried once more, only when
// a probe finds nobody listening on it.
std::shared_ptr<PipeListener> Listen(std::wstring_view name, DWORD maxInstances) {
    const std::optional<std::filesystem::path> path = NamedPipeSocketPath(name);
    sockaddr_un address{};
    if (!path || !EnsurePrivateFolder(path->parent_path()) || !FillAddress(*path, address)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    auto listener = std::make_shared<PipeListener>();
    listener->fd = UniqueFd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener->fd.IsValid()) return SetLastError(ERROR_NOT_ENOUGH_MEMORY), nullptr;
    if (::bind(listener->fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EADDRINUSE || SomeoneListens(address)) return SetLastError(ERROR_ACCESS_DENIED), nullptr;
        ::unlink(path->c_str());
        if (::bind(listener->fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return SetLastError(ERROR_ACCESS_DENIED), nullptr;
    }
    listener->path = *path;  // from here on the socket file is ours to remove
    if (::listen(listener->fd.Get(), 16) != 0) return SetLastError(ERROR_ACCESS_DENIED), nullptr;
    listener->name = std::wstring(name);
    // The first instance fixes the limit for the name; later calls that find this listener don't
    // change it. 0 is raised to 1.
    listener->maxInstances = maxInstances == 0 ? 1 : maxInstances;
    return listener;
}

// Server end of a pipe. It runs at most one overlapped operation at a time: Settle turns new ones
// away while the worker is busy, so connected_ is not replaced under a running read. mutex_ covers
// done_ and outcome_, which the worker and Result exchange.
class PipeInstance final : public KernelObject {
public:
    explicit PipeInstance(std::shared_ptr<PipeListener> listener) : listener_(std::move(listener)) {
        int fds[2] = {-1, -1};
        // A pipe to itself: a byte written to one end makes the other readable, which wakes a
        // worker blocked in WaitReadable.
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            cancelRead_.Reset(fds[0]);
            cancelWrite_.Reset(fds[1]);
        }
    }
    ~PipeInstance() override {
        // The worker uses the members of this object, so it has to be joined before they are
        // destroyed.
        Cancel();
        std::lock_guard<std::mutex> lock(ListenersLock());
        if (listener_->instances > 0) --listener_->instances;
    }

    BOOL Connect(LPOVERLAPPED overlapped) {
        if (!Settle()) return Fail(ERROR_INVALID_PARAMETER);
        if (connected_.IsValid()) return Fail(ERROR_PIPE_CONNECTED);
        if (!overlapped) return Finish(AcceptNow());
        // Even when a client is already waiting, an overlapped connect reports ERROR_IO_PENDING
        // and completes through the worker.
        return Begin(overlapped, [this] { return AcceptNow(); });
    }

    BOOL Disconnect() {
        // Comes before the connection check, so that it also ends a pending connect, and before
        // the reset, so that a worker isn't left reading a closed descriptor.
        Cancel();
        if (!connected_.IsValid()) return Fail(ERROR_PIPE_NOT_CONNECTED);
        connected_.Reset();
        return TRUE;
    }

    BOOL Read(LPVOID buffer, DWORD size, DWORD* read, LPOVERLAPPED overlapped) {
        if (!Settle()) return Fail(ERROR_INVALID_PARAMETER);
        if (!connected_.IsValid()) return Fail(ERROR_PIPE_NOT_CONNECTED);
        // Only the buffer's address is captured, so for an overlapped read the buffer must stay
        // valid until the operation has ended.
        auto receive = [this, buffer, size] {
            if (!WaitReadable(connected_.Get(), cancelRead_.Get())) return Outcome{FALSE, ERROR_OPERATION_ABORTED, 0};
            return ReceiveMessage(connected_.Get(), buffer, size);
        };
        if (!overlapped) return Finish(receive(), read);
        return Begin(overlapped, receive);
    }

    // A message goes out at once or not at all, so a write never pends.
    BOOL Write(LPCVOID buffer, DWORD size, DWORD* written, LPOVERLAPPED overlapped) {
        if (!Settle()) return Fail(ERROR_INVALID_PARAMETER);
        if (!connected_.IsValid()) return Fail(ERROR_PIPE_NOT_CONNECTED);
        const Outcome outcome = SendMessage(connected_.Get(), buffer, size);
        // The write has finished by now, so the event is signalled here without a worker.
        if (overlapped && overlapped->hEvent && outcome.ok) SetEvent(overlapped->hEvent);
        return Finish(outcome, written);
    }

    BOOL Result(DWORD* transferred, BOOL wait) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!worker_.joinable()) return Fail(ERROR_INVALID_PARAMETER);
        if (!done_ && !wait) return Fail(ERROR_IO_INCOMPLETE);
        // The worker takes this mutex to store its outcome, so joining while holding it would
        // deadlock. After the join the worker is no longer joinable, and a second call for the
        // same operation fails with ERROR_INVALID_PARAMETER.
        lock.unlock();
        worker_.join();
        lock.lock();
        if (transferred) *transferred = outcome_.bytes;
        return Finish(outcome_);
    }

private:
    Outcome AcceptNow() {
        for (;;) {
            if (!WaitReadable(listener_->fd.Get(), cancelRead_.Get())) return {FALSE, ERROR_OPERATION_ABORTED, 0};
            UniqueFd client(::accept4(listener_->fd.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (!client.IsValid()) continue;  // another instance took it; the listener never blocks, so a cancel still gets through
            // The accepted socket blocks; only the accept itself had to give way to other instances.
            const int flags = ::fcntl(client.Get(), F_GETFL);
            ::fcntl(client.Get(), F_SETFL, flags & ~O_NONBLOCK);
            // A client of another user is closed when the UniqueFd goes out of scope, and the wait
            // starts over.
            if (!PeerIsSameUser(client.Get())) continue;
            connected_ = std::move(client);
            return {TRUE, ERROR_SUCCESS, 0};
        }
    }

    BOOL Begin(LPOVERLAPPED overlapped, std::function<Outcome()> operation) {
        // Reset before the thread starts; afterwards it could wipe out the signal of an operation
        // that finished quickly.
        if (overlapped->hEvent) ResetEvent(overlapped->hEvent);
        const HANDLE event = overlapped->hEvent;
        // Needs no lock, because the callers have run Settle and no worker exists at this point.
        done_ = false;
        worker_ = std::thread([this, event, operation = std::move(operation)] {
            const Outcome outcome = operation();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                outcome_ = outcome;
                done_ = true;
            }
            // Signalled after done_ is set, so a caller woken by the event can call Result without
            // waiting and won't get ERROR_IO_INCOMPLETE.
            if (event) SetEvent(event);
        });
        return Fail(ERROR_IO_PENDING);
    }

    // Sets the last error on success too, which replaces a leftover ERROR_IO_PENDING with
    // ERROR_SUCCESS.
    static BOOL Finish(const Outcome& outcome, DWORD* bytes = nullptr) {
        if (bytes) *bytes = outcome.bytes;
        SetLastError(outcome.error);
        return outcome.ok;
    }

    // A finished operation whose result nobody asked for is collected
    // before the next one; one still running refuses the next.
    bool Settle() {
        if (!worker_.joinable()) return true;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!done_) return false;
        }
        worker_.join();
        return true;
    }

    // Wakes the worker and waits for its end. If the worker has already finished, the byte is
    // simply written and read back.
    void Cancel() {
        if (!worker_.joinable()) return;
        const char wake = 1;
        if (::write(cancelWrite_.Get(), &wake, 1) < 0) {
            // The pipe is never full with one byte in it; nothing else can go wrong here.
        }
        worker_.join();
        // The byte is taken out again, because one left in the pipe would abort the next operation
        // at once.
        char drained = 0;
        while (::read(cancelRead_.Get(), &drained, 1) < 0 && errno == EINTR) {
        }
    }

    std::shared_ptr<PipeListener> listener_;
    UniqueFd connected_;
    UniqueFd cancelRead_;
    UniqueFd cancelWrite_;
    std::thread worker_;
    std::mutex mutex_;
    bool done_ = false;
    Outcome outcome_;
};

class PipeClient final : public KernelObject {
public:
    explicit PipeClient(UniqueFd fd) : fd_(std::move(fd)) {}
    int Fd() const { return fd_.Get(); }

private:
    UniqueFd fd_;
};

// The socket connects without blocking, so EAGAIN means a full queue at the server. Other errors,
// such as a refused connect to a leftover file, read as no such pipe.
DWORD ConnectError(int error) {
    if (error == EAGAIN) return ERROR_PIPE_BUSY;
    if (error == EACCES || error == EPERM) return ERROR_ACCESS_DENIED;
    return ERROR_FILE_NOT_FOUND;
}

}  // namespace

std::optional<std::filesystem::path> NamedPipeSocketPath(std::wstring_view name) {
    const std::optional<std::filesystem::path> runtime = RuntimeFolder();
    if (!runtime) return std::nullopt;
    char leaf[32];
    // The 16 hex digits keep the file name short however long the pipe name is, which helps the
    // path fit a socket address. A hash of 0xab gives 00000000000000ab.
    std::snprintf(leaf, sizeof leaf, "%016llx", static_cast<unsigned long long>(HashName(name)));
    return *runtime / "pictrix-pipes" / leaf;
}

bool IsNamedPipeName(std::wstring_view path) {
    // At least one character must follow the 9 characters of the prefix.
    if (path.size() <= kPipePrefix.size()) return false;
    return EqualsIgnoreAsciiCase(path.substr(0, kPipePrefix.size()), kPipePrefix);
}

bool IsNamedPipeHandle(HANDLE handle) {
    const std::shared_ptr<KernelObject> object = LookupHandle(handle);
    return std::dynamic_pointer_cast<PipeInstance>(object) || std::dynamic_pointer_cast<PipeClient>(object);
}

HANDLE OpenNamedPipeClient(std::wstring_view name) {
    const std::optional<std::filesystem::path> path = NamedPipeSocketPath(name);
    sockaddr_un address{};
    if (!path || !FillAddress(*path, address)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.IsValid() || ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        SetLastError(fd.IsValid() ? ConnectError(errno) : ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    // The client checks the server's user as well, so a socket of another user's process is turned
    // down before data flows.
    if (!PeerIsSameUser(fd.Get())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Blocking is restored after the connect, so that later reads wait for a message instead of
    // failing at once.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    SetLastError(ERROR_SUCCESS);
    return InsertHandle(std::make_shared<PipeClient>(std::move(fd)));
}

BOOL ReadNamedPipe(HANDLE pipe, LPVOID buffer, DWORD size, DWORD* read, LPOVERLAPPED overlapped) {
    if (read) *read = 0;
    if (!buffer && size > 0) return Fail(ERROR_INVALID_PARAMETER);
    if (const auto instance = std::dynamic_pointer_cast<PipeInstance>(LookupHandle(pipe)))
        return instance->Read(buffer, size, read, overlapped);
    const auto client = LookupHandleAs<PipeClient>(pipe);
    if (!client) return FALSE;
    // The client end has no worker thread, so overlapped calls are refused here and in
    // WriteNamedPipe.
    if (overlapped) return Fail(ERROR_INVALID_PARAMETER);
    const Outcome outcome = ReceiveMessage(client->Fd(), buffer, size);
    if (read) *read = outcome.bytes;
    SetLastError(outcome.error);
    return outcome.ok;
}

BOOL WriteNamedPipe(HANDLE pipe, LPCVOID buffer, DWORD size, DWORD* written, LPOVERLAPPED overlapped) {
    if (written) *written = 0;
    if (!buffer && size > 0) return Fail(ERROR_INVALID_PARAMETER);
    if (const auto instance = std::dynamic_pointer_cast<PipeInstance>(LookupHandle(pipe)))
        return instance->Write(buffer, size, written, overlapped);
    const auto client = LookupHandleAs<PipeClient>(pipe);
    if (!client) return FALSE;
    if (overlapped) return Fail(ERROR_INVALID_PARAMETER);
    const Outcome outcome = SendMessage(client->Fd(), buffer, size);
    if (written) *written = outcome.bytes;
    SetLastError(outcome.error);
    return outcome.ok;
}

}  // namespace platform

using namespace platform;

// Only message-type pipes are offered. The unnamed parameters (open mode, buffer sizes, default
// time-out and security attributes) have no effect.
HANDLE CreateNamedPipeW(LPCWSTR name, DWORD, DWORD pipeMode, DWORD maxInstances, DWORD, DWORD, DWORD,
                        LPSECURITY_ATTRIBUTES) {
    if (!name || !IsNamedPipeName(name) || (pipeMode & PIPE_TYPE_MESSAGE) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<PipeListener> listener;
    {
        // Held from the lookup to the count, so that two threads creating the same name can't both
        // bind it or pass the instance limit together.
        std::lock_guard<std::mutex> lock(ListenersLock());
        listener = Listeners()[name].lock();
        if (listener && listener->instances >= listener->maxInstances) {
            SetLastError(ERROR_PIPE_BUSY);
            return INVALID_HANDLE_VALUE;
        }
        if (!listener) {
            listener = Listen(name, maxInstances);
            if (!listener) return INVALID_HANDLE_VALUE;
            Listeners()[name] = listener;
        }
        ++listener->instances;
    }
    SetLastError(ERROR_SUCCESS);
    return InsertHandle(std::make_shared<PipeInstance>(std::move(listener)));
}

BOOL ConnectNamedPipe(HANDLE pipe, LPOVERLAPPED overlapped) {
    const auto instance = LookupHandleAs<PipeInstance>(pipe);
    return instance ? instance->Connect(overlapped) : FALSE;
}

BOOL DisconnectNamedPipe(HANDLE pipe) {
    const auto instance = LookupHandleAs<PipeInstance>(pipe);
    return instance ? instance->Disconnect() : FALSE;
}

BOOL SetNamedPipeHandleState(HANDLE pipe, DWORD* mode, DWORD*, DWORD*) {
    if (!IsNamedPipeHandle(pipe)) return Fail(ERROR_INVALID_HANDLE);
    // Nothing is stored: the sockets deliver whole messages anyway, so this merely refuses modes
    // with other bits set.
    if (mode && (*mode & ~PIPE_READMODE_MESSAGE) != 0) return Fail(ERROR_INVALID_PARAMETER);
    return TRUE;
}

BOOL WaitNamedPipeW(LPCWSTR name, DWORD timeOut) {
    const std::optional<std::filesystem::path> path = name ? NamedPipeSocketPath(name) : std::nullopt;
    std::error_code error;
    if (!path || !std::filesystem::exists(*path, error)) return Fail(ERROR_FILE_NOT_FOUND);
    // A socket has no count of free instances to watch; waiting the time-out
    // gives the server the chance to take the queued clients.
    Sleep(timeOut == 0 ? 50 : timeOut);
    // The server may have ended during the sleep. TRUE says that the socket file is still there,
    // not that an instance is free, so the following open can still report a busy pipe.
    if (!std::filesystem::exists(*path, error)) return Fail(ERROR_FILE_NOT_FOUND);
    return TRUE;
}

// The operation is found through the handle, as an instance has at most one; overlapped must not
// be null but is otherwise not read.
BOOL GetOverlappedResult(HANDLE handle, LPOVERLAPPED overlapped, DWORD* transferred, BOOL wait) {
    if (transferred) *transferred = 0;
    if (!overlapped) return Fail(ERROR_INVALID_PARAMETER);
    const auto instance = LookupHandleAs<PipeInstance>(handle);
    return instance ? instance->Result(transferred, wait) : FALSE;
}
