#pragma once

// The real program on the private desktop, run as a process of its own and
// driven from outside as a person would: its windows are found through the
// window manager by its process id, its diagnostic log is read from the
// home it was given. The home is a fresh folder per test (the log's marker
// file in it), so no run sees another's settings.

#include "child_process.h"
#include "desktop_session.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

// A window's client area in root coordinates.
struct ClientArea {
    int x = 0, y = 0, width = 0, height = 0;
    RootPoint At(int dx, int dy) const { return RootPoint{x + dx, y + dy}; }
    RootPoint Centre() const { return At(width / 2, height / 2); }
};

class ProgramRun {
public:
    // `root` holds HOME, the XDG folders and TMPDIR of the program.
    ProgramRun(Session& session, std::filesystem::path root);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Where the program was built; empty when this build has none.
    static std::string Executable();

    // Starts the program with these arguments (after its own name).
    [[nodiscard]] bool Start(const std::vector<std::string>& arguments);
    bool Running() { return process_.Running(); }
    // Waits for the program to end; its exit code, or nullopt at the deadline.
    std::optional<int> WaitForExit(std::chrono::milliseconds deadline = kDefaultDeadline);
    void Stop() { process_.Stop(); }

    // Its managed top-level windows, topmost last.
    std::vector<XWindow> Windows();
    // Waits for one of its windows to be shown that `match` accepts.
    std::optional<XWindow> WaitForWindow(const std::function<bool(XWindow)>& match,
                                         std::chrono::milliseconds deadline = kDefaultDeadline);
    std::optional<XWindow> WaitForWindowNamed(const std::string& name,
                                              std::chrono::milliseconds deadline = kDefaultDeadline);
    bool Viewable(XWindow window);
    std::optional<ClientArea> AreaOf(XWindow window);

    // The program's log so far; every line that holds `text`.
    std::string Log() const;
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
    bool WaitForLog(const std::string& text, std::chrono::milliseconds deadline = kDefaultDeadline) const;
    // What the program wrote to its standard output and error.
    std::string Output() const;

    std::filesystem::path Home() const { return root_ / "home"; }
    std::filesystem::path TempFolder() const { return root_ / "tmp"; }

private:
    std::optional<unsigned long> PidOf(XWindow window);

    Session& session_;
    std::filesystem::path root_;
    std::filesystem::path outputFile_;
    ChildProcess process_;
    pid_t pid_ = -1;
};

}  // namespace desktop
