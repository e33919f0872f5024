/*
 * Starts a helper as the leader of its own process group, tracks it and ends it, and reads single
 * lines from a descriptor against a deadline. Start forks, and the child side goes through
 * RunChild to exec. pid_ is the shared state: it is positive while a child is owned and not yet
 * reaped, and -1 otherwise. Running reaps the child and records its exit code, and Stop polls
 * through Running before it turns to SIGKILL.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace desktop {

namespace {

// Between fork and exec only async-signal-safe calls are made.
[[noreturn]] void RunChild(char* const* argv, int keepDescriptor, const char* logFile) {
    // The kernel ties this to the thread that forked, so the child is also killed when that thread
    // ends. The setting survives a normal exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setpgid(0, 0);
    if (logFile) {
        const int log = open(logFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
    }
    // This also closes the log descriptor opened above; 1 and 2 still refer to the file. A
    // keepDescriptor of -1 matches nothing.
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepDescriptor) close(fd);
    }
    execvp(argv[0], argv);
    // Reached only when exec fails. Start has already returned true by then, so the caller sees
    // exit code 127 through Running.
    _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), exitCode_(other.exitCode_), name_(std::move(other.name_)) {
    other.pid_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this == &other) return *this;
    // The child held so far must be ended first, or its pid would be lost and nobody would reap
    // it.
    Stop();
    pid_ = other.pid_;
    exitCode_ = other.exitCode_;
    name_ = std::move(other.name_);
    other.pid_ = -1;
    return *this;
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, int keepDescriptor, const std::string& logFile) {
    if (arguments.empty() || pid_ > 0) return false;
    // Built before the fork because allocating in the child is not async-signal-safe. The pointers
    // borrow from arguments.
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const char* log = logFile.empty() ? nullptr : logFile.c_str();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) RunChild(argv.data(), keepDescriptor, log);
    // Set the group from this side too, so a Stop right after Start finds it.
    setpgid(pid, pid);
    pid_ = pid;
    exitCode_.reset();
    name_ = arguments.front();
    return true;
}

bool ChildProcess::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == 0) return true;
    if (done == pid_) {
        if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) exitCode_ = 128 + WTERMSIG(status);
    }
    // ECHILD means there is nothing left to wait for, so the pid is dropped without an exit code.
    if (done == pid_ || (done < 0 && errno == ECHILD)) pid_ = -1;
    return pid_ > 0;
}

void ChildProcess::Stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0) return;
    // A negative pid addresses the whole group, so processes the helper started get the signal
    // too.
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + grace;
    while (Running() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (pid_ > 0) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

std::optional<std::string> ReadLine(int descriptor, std::chrono::milliseconds deadline) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{descriptor, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        // One byte at a time, so whatever follows the newline stays in the descriptor for the next
        // reader.
        char c = 0;
        const ssize_t n = read(descriptor, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // A last line without a newline is still returned when the stream ends.
        if (n <= 0) return line.empty() ? std::nullopt : std::optional<std::string>(line);
        if (c == '\n') return line;
        line.push_back(c);
    }
}

}  // namespace desktop
