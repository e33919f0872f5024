#pragma once

// A private desktop for one test process: an X server that picks its own
// free display (so desktop tests run side by side), a private D-Bus
// session, the openbox window manager and, when asked, a two-monitor
// layout, a density, a compositor and a clipboard manager. The process's
// environment points at it (DISPLAY, DBUS_SESSION_BUS_ADDRESS, NO_AT_BRIDGE,
// GDK_BACKEND, GDK_SCALE). Everything is ended when the session goes, and
// with the test process when that dies.
//
// The session keeps an X connection of its own for the test's eyes and
// hands: screenshots, pixels, window properties and synthetic input through
// XTest. Coordinates here are X root coordinates.

#include "child_process.h"

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xlib's own header defines macros (None, Bool, Status) that clash with
// GoogleTest's; test files include it after this one.
struct _XDisplay;

namespace desktop {

using XWindow = unsigned long;

struct RootPoint {
    int x = 0, y = 0;
};

struct MonitorLayout {
    int x = 0, y = 0, width = 0, height = 0;
    bool primary = false;

    bool operator==(const MonitorLayout&) const = default;
};

struct Options {
    int screenWidth = 2560;
    int screenHeight = 1024;
    // Empty: the server's one monitor over the whole screen.
    std::vector<MonitorLayout> monitors;
    int dpi = 96;              // Xft.dpi in the resource database
    int gdkScale = 1;          // GDK_SCALE for our own process
    bool compositor = false;   // picom
    bool clipboardManager = false;

    bool operator==(const Options&) const = default;
};

// The two monitors every desktop test gets unless it asks otherwise: the
// primary on the right, a shorter one on its left (negative coordinates
// for the program, and a strip below it that no monitor shows).
Options TwoMonitorOptions();
// Options from PICTRIX_DESKTOP_PROFILE ("", "scale2", "compositor").
Options ProfileOptions();
std::string ProfileName();

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kDefaultDeadline{10000};

// Calls `condition` (after `pump`, when given) until it holds or `deadline`
// passes. Polls every few milliseconds: a wait for a condition, not a sleep.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kDefaultDeadline,
               const std::function<void()>& pump = {});

class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Empty on success, else what failed.
    [[nodiscard]] std::string Start(const Options& options);
    void Stop();
    bool Running() const { return display_ != nullptr; }
    const Options& CurrentOptions() const { return options_; }
    const std::string& DisplayName() const { return displayName_; }
    _XDisplay* X() const { return display_; }

    // The root position of the primary monitor's origin (the program's (0, 0)).
    RootPoint PrimaryOrigin() const;

    // Saves the whole screen as <build>/test-output/desktop/<name>.png and
    // answers the path (empty on failure).
    std::filesystem::path Screenshot(const std::string& name);
    // Copies the helper programs' logs into <build>/test-output/desktop/logs/<name>/.
    void KeepLogs(const std::string& name);
    // Waits until two reads of the screen in a row agree (the window
    // manager has redrawn every frame); false at the deadline.
    bool WaitForStillScreen(std::chrono::milliseconds deadline = kDefaultDeadline);
    // One pixel of the screen as 0xRRGGBB; nullopt when it can't be read.
    std::optional<std::uint32_t> Pixel(int x, int y);

    // Synthetic input (XTest), flushed and synced so it has reached the server.
    void MovePointer(int x, int y);
    void Button(int button, bool down);
    void Click(int x, int y, int button = 1);
    void Drag(int fromX, int fromY, int toX, int toY);
    void Key(unsigned long keysym, bool down);
    void TapKey(unsigned long keysym);
    void Wheel(bool up, int notches = 1);

    // Top-level client windows the window manager lists, and their names.
    std::vector<XWindow> ClientWindows();
    std::optional<std::string> WindowName(XWindow window);
    std::optional<XWindow> FindClientByName(const std::string& name);
    // The window manager's frame around a client window: left, right, top
    // and bottom; empty when it gives none.
    std::vector<long> FrameExtents(XWindow window);
    bool SelectionOwned(const std::string& selection);
    // The keyboard focus is on this window or inside it.
    bool HasFocus(XWindow window);
    // Asks a client window to close, as a window manager's close button does.
    void RequestClose(XWindow window);
    // A shown override-redirect window at least this large (an overlay).
    bool OverrideRedirectShown(int minimumWidth, int minimumHeight);

    // Starts one more program on this desktop; it is ended with the session.
    ChildProcess* Spawn(const std::vector<std::string>& arguments);

private:
    [[nodiscard]] std::string StartServer();
    [[nodiscard]] std::string StartBus();
    [[nodiscard]] std::string StartWindowManager();
    [[nodiscard]] std::string SetMonitors();
    [[nodiscard]] std::string StartCompositor();
    [[nodiscard]] std::string StartClipboardManager();
    void SetDensity();
    void Sync();
    std::filesystem::path LogFile(const std::string& name) const;

    Options options_;
    std::filesystem::path workDir_;
    std::string displayName_;
    _XDisplay* display_ = nullptr;
    ChildProcess server_;
    ChildProcess bus_;
    ChildProcess windowManager_;
    ChildProcess compositor_;
    ChildProcess clipboardManager_;
    std::vector<std::unique_ptr<ChildProcess>> spawned_;
};

// The directory screenshots go to, created on first use.
std::filesystem::path OutputDirectory();

}  // namespace desktop
