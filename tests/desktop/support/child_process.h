#pragma once

// A helper program that a desktop test starts and owns: it runs in its own
// process group, dies with the test process even when that is killed (the
// kernel's parent-death signal), and is ended with its whole group when
// the holder goes.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    // Starts `arguments` (the first is looked up in PATH). `keepDescriptor`
    // stays open in the child (for -displayfd and --print-address); every
    // other descriptor above 2 is closed. Output goes to `logFile` when given.
    [[nodiscard]] bool Start(const std::vector<std::string>& arguments, int keepDescriptor = -1,
                             const std::string& logFile = {});
    // Ends the group: SIGTERM, then SIGKILL when it outlives `grace`.
    void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
    // True while the child has not exited (reaps it when it has).
    bool Running();
    pid_t Pid() const { return pid_; }
    const std::string& Name() const { return name_; }
    // How the child ended once it was reaped: its exit code, or 128 plus
    // the signal that ended it; nullopt while it runs or when it was stopped.
    std::optional<int> ExitCode() const { return exitCode_; }

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
    std::string name_;
};

// Reads one line from `descriptor` within `deadline`; nullopt on time-out or end.
std::optional<std::string> ReadLine(int descriptor, std::chrono::milliseconds deadline);

}  // namespace desktop
