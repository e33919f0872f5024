/*
 * Drives one program process through files and X queries. The constructor lays out the folders,
 * Start launches the program inside them and stores its process id, and Windows uses that id to
 * pick the program's windows from the session's client list. The waits repeat such a query, or a
 * fresh read of the log files, until it succeeds or the deadline passes.
 */
#include "program_run.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fstream>
#include <iterator>

namespace desktop {

namespace {

// A file that can't be opened reads as an empty string, so a log not written yet counts as no
// text.
std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Atom Intern(_XDisplay* display, const char* name) { return XInternAtom(display, name, False); }

}  // namespace

// The folders must exist before Start, which makes root_ the working folder and points the
// environment at the others. Errors here are not reported.
ProgramRun::ProgramRun(Session& session, std::filesystem::path root) : session_(session), root_(std::move(root)) {
    std::error_code error;
    for (const char* folder : {"home/.config", "home/.local/share", "home/.cache", "run", "tmp"})
        std::filesystem::create_directories(root_ / folder, error);
    // An XDG runtime folder must be accessible to its owner alone.
    std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all, error);
    // The marker that makes the program keep its log.
    std::ofstream(Home() / "KorvelVimo.test_mode").put('\n');
    outputFile_ = root_ / "program-output.log";
}

ProgramRun::~ProgramRun() { process_.Stop(); }

std::string ProgramRun::Executable() {
#ifdef PICTRIX_PROGRAM
    return PICTRIX_PROGRAM;
#else
    return {};
#endif
}

bool ProgramRun::Start(const std::vector<std::string>& arguments) {
    if (Executable().empty()) return false;
    // Its own home, folders and working folder, whatever this process has.
    std::vector<std::string> command{"env",
                                     "-C",
                                     root_.string(),
                                     "HOME=" + Home().string(),
                                     "XDG_CONFIG_HOME=" + (Home() / ".config").string(),
                                     "XDG_DATA_HOME=" + (Home() / ".local/share").string(),
                                     "XDG_CACHE_HOME=" + (Home() / ".cache").string(),
                                     "XDG_RUNTIME_DIR=" + (root_ / "run").string(),
                                     "TMPDIR=" + (root_ / "tmp").string(),
                                     Executable()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (!process_.Start(command, -1, outputFile_.string())) return false;
    pid_ = process_.Pid();
    return true;
}

std::optional<int> ProgramRun::WaitForExit(std::chrono::milliseconds deadline) {
    if (!WaitUntil([&] { return !process_.Running(); }, deadline)) return std::nullopt;
    return process_.ExitCode();
}

// Reads the id a window states about itself. A window without a well-formed _NET_WM_PID gives
// nullopt, which equals no process id in Windows.
std::optional<unsigned long> ProgramRun::PidOf(XWindow window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> pid;
    if (XGetWindowProperty(session_.X(), window, Intern(session_.X(), "_NET_WM_PID"), 0, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 1) {
        // Xlib hands a 32-bit property item over as a long, whatever the size of long, so the data
        // is read as unsigned long.
        pid = *reinterpret_cast<unsigned long*>(data);
    }
    if (data) XFree(data);
    return pid;
}

std::vector<XWindow> ProgramRun::Windows() {
    std::vector<XWindow> own;
    // Before a successful Start pid_ is -1, and the cast below would turn that into a huge number.
    if (pid_ <= 0) return own;
    for (XWindow w : session_.ClientWindows()) {
        if (PidOf(w) == static_cast<unsigned long>(pid_)) own.push_back(w);
    }
    return own;
}

// IsViewable also requires every ancestor to be mapped, so a client inside an unmapped frame
// doesn't count.
bool ProgramRun::Viewable(XWindow window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(session_.X(), window, &attributes) && attributes.map_state == IsViewable;
}

// The window list is fetched anew at each poll, so windows opened during the wait are found.
// `match` can be called many times for the same window, and the first accepted one in list order
// wins.
std::optional<XWindow> ProgramRun::WaitForWindow(const std::function<bool(XWindow)>& match,
                                                 std::chrono::milliseconds deadline) {
    std::optional<XWindow> found;
    WaitUntil(
        [&] {
            for (XWindow w : Windows()) {
                if (Viewable(w) && match(w)) {
                    found = w;
                    return true;
                }
            }
            return false;
        },
        deadline);
    return found;
}

std::optional<XWindow> ProgramRun::WaitForWindowNamed(const std::string& name, std::chrono::milliseconds deadline) {
    return WaitForWindow([&](XWindow w) { return session_.WindowName(w) == name; }, deadline);
}

std::optional<ClientArea> ProgramRun::AreaOf(XWindow window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(session_.X(), window, &attributes)) return std::nullopt;
    int x = 0, y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent, which is the frame once the window
    // manager has reparented the window. Translating the client's own (0, 0) gives root
    // coordinates: a client at (1, 20) in a frame at (100, 50) answers (101, 70).
    if (!XTranslateCoordinates(session_.X(), window, DefaultRootWindow(session_.X()), 0, 0, &x, &y, &child))
        return std::nullopt;
    return ClientArea{x, y, attributes.width, attributes.height};
}

// Joins every matching log found anywhere under the root, in the order the directory walk meets
// them, which is unspecified. A walk error ends the search and keeps what was read so far.
std::string ProgramRun::Log() const {
    std::string log;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("screenshots_", 0) == 0 && it->path().extension() == ".log") log += ReadWhole(it->path());
    }
    return log;
}

bool ProgramRun::WaitForLog(const std::string& text, std::chrono::milliseconds deadline) const {
    return WaitUntil([&] { return Logged(text); }, deadline);
}

std::string ProgramRun::Output() const { return ReadWhole(outputFile_); }

}  // namespace desktop
