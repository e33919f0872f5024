/*
 * Builds a private X desktop on Xvfb, drives it with synthetic input and reads back what it shows.
 * Start runs its steps in a fixed order; each returns an error text, empty on success, and the
 * first failure stops everything started so far. StartServer opens display_ and sets the
 * environment that the later helpers inherit, and the input, pixel and window queries all use that
 * one connection. Stop takes the desktop down with the server last and removes the work folder.
 */
#include "desktop_session.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace desktop {

namespace {

// The X server may be slow to come up on a loaded machine.
constexpr std::chrono::milliseconds kStartDeadline{20000};

// Xlib's default handler ends the process; a failed query of a window that
// just went away is an ordinary answer here.
int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

// An unset variable and an empty one look the same to callers.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// False lets the server create the atom when it does not exist yet, so asking early, before a
// helper has used the name, still works.
Atom Intern(::Display* display, const char* name) { return XInternAtom(display, name, False); }

std::optional<::Window> WindowProperty(::Display* display, ::Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) != Success) {
        return std::nullopt;
    }
    std::optional<::Window> result;
    // Xlib hands out format 32 data as an array of long, whatever the width on the wire, which is
    // why a cast to Window fits. A missing property comes back with another type and fails this
    // test.
    if (data && type == XA_WINDOW && format == 32 && count == 1) result = *reinterpret_cast<::Window*>(data);
    if (data) XFree(data);
    return result;
}

// The window manager is up when the root names a check window that names itself.
bool WindowManagerReady(::Display* display) {
    const Atom check = Intern(display, "_NET_SUPPORTING_WM_CHECK");
    auto child = WindowProperty(display, DefaultRootWindow(display), check);
    if (!child) return false;
    // A property left behind by a window manager that has gone names a dead window. Querying that
    // window fails, so it does not count as ready.
    auto self = WindowProperty(display, *child, check);
    return self && *self == *child;
}

// Builds the geometry xrandr expects, pixels/millimetres for each side and then the offset.
// 1280x1024 at 1280,0 gives 1280 * 254 / 960 = 338 and 1024 * 254 / 960 = 270, so
// "1280/338x1024/270+1280+0".
std::string MonitorArgument(const MonitorLayout& m) {
    // Sizes in millimetres as a 96 dpi screen would have them.
    const int mmWidth = m.width * 254 / 960, mmHeight = m.height * 254 / 960;
    return std::to_string(m.width) + "/" + std::to_string(mmWidth) + "x" + std::to_string(m.height) + "/" +
           std::to_string(mmHeight) + "+" + std::to_string(m.x) + "+" + std::to_string(m.y);
}

std::string ToolPath(const char* name) {
#ifdef PICTRIX_DESKTOP_TOOLS_DIR
    return std::string(PICTRIX_DESKTOP_TOOLS_DIR) + "/" + name;
#else
    // A bare name is looked up in PATH when the child is started.
    return name;
#endif
}

}  // namespace

// The primary is the right-hand monitor, so its corner differs from the root origin and the other
// monitor lies at negative x relative to it. The left one is 768 high on a 1024 high screen, which
// leaves 256 rows below it that belong to no monitor.
Options TwoMonitorOptions() {
    Options options;
    options.screenWidth = 2560;
    options.screenHeight = 1024;
    options.monitors = {MonitorLayout{1280, 0, 1280, 1024, true}, MonitorLayout{0, 0, 1280, 768, false}};
    return options;
}

std::string ProfileName() { return Environment("PICTRIX_DESKTOP_PROFILE"); }

// An empty or unknown profile name gives the plain two-monitor desktop.
Options ProfileOptions() {
    Options options = TwoMonitorOptions();
    const std::string profile = ProfileName();
    if (profile == "scale2") {
        options.gdkScale = 2;
        options.dpi = 192;
    } else if (profile == "compositor") {
        options.compositor = true;
    }
    return options;
}

// Pumps before each check, and checks at least once even with a zero deadline. The time is looked
// at only between checks, so a slow condition or pump can run past the deadline.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline,
               const std::function<void()>& pump) {
    const auto end = Clock::now() + deadline;
    while (true) {
        if (pump) pump();
        if (condition()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

std::filesystem::path OutputDirectory() {
#ifdef PICTRIX_TEST_OUTPUT_DIR
    std::filesystem::path dir = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "desktop";
#else
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "pictrix-desktop";
#endif
    // With the error code the call does not throw; a folder that could not be made shows up later,
    // when a file is written into it.
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    return dir;
}

Session::~Session() { Stop(); }

std::string Session::Start(const Options& options) {
    if (Running()) return "the desktop session is already running";
    options_ = options;
    char pattern[] = "/tmp/pictrix-desktop-XXXXXX";
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array.
    if (!mkdtemp(pattern)) return "cannot make a folder for the desktop session";
    workDir_ = pattern;
    // The order matters: the steps after StartServer need its display, and StartBus must publish
    // its address before the window manager, compositor and clipboard manager are forked, since
    // they copy the environment at that moment.
    for (auto step : {&Session::StartServer, &Session::SetMonitors, &Session::StartBus,
                      &Session::StartWindowManager, &Session::StartCompositor, &Session::StartClipboardManager}) {
        std::string error = (this->*step)();
        if (!error.empty()) {
            Stop();
            return error;
        }
    }
    SetDensity();
    return {};
}

std::filesystem::path Session::LogFile(const std::string& name) const { return workDir_ / (name + ".log"); }

std::string Session::StartServer() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "cannot make a pipe for the X server";
    const std::string screen =
        std::to_string(options_.screenWidth) + "x" + std::to_string(options_.screenHeight) + "x24";
    // -noreset: the server must keep the monitor layout when a client leaves.
    const bool started = server_.Start({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", screen,
                                        "-nolisten", "tcp", "-noreset", "-dpi", std::to_string(options_.dpi),
                                        "+extension", "RANDR", "+extension", "XTEST", "+extension", "MIT-SHM"},
                                       pipeEnds[1], LogFile("xvfb"));
    // The parent's copy of the write end has to go. Otherwise ReadLine would see no end of stream
    // when Xvfb dies early and would wait out the whole deadline.
    close(pipeEnds[1]);
    if (!started) {
        close(pipeEnds[0]);
        return "cannot start Xvfb (is the xvfb package installed?)";
    }
    // The server writes its number once it is ready for clients, so this is also the wait for
    // start-up. A reply of 99 becomes display ":99".
    auto number = ReadLine(pipeEnds[0], kStartDeadline);
    close(pipeEnds[0]);
    if (!number || number->empty()) return "Xvfb did not report a display (see " + LogFile("xvfb").string() + ")";
    displayName_ = ":" + *number;
    display_ = XOpenDisplay(displayName_.c_str());
    if (!display_) return "cannot connect to Xvfb on " + displayName_;
    // The handler belongs to the process, not to display_, so it covers other Xlib connections in
    // the test program as well.
    XSetErrorHandler(IgnoreXError);
    // These change the test process itself, so they reach both toolkits used in it and the helpers
    // forked later.
    setenv("DISPLAY", displayName_.c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("GDK_SCALE", std::to_string(options_.gdkScale).c_str(), 1);
    // Keeps toolkits from finding the Wayland session the tests may have been started from.
    unsetenv("WAYLAND_DISPLAY");
    return {};
}

std::string Session::SetMonitors() {
    bool first = true;
    int index = 0;
    for (const MonitorLayout& m : options_.monitors) {
        // A leading asterisk tells xrandr to make the monitor primary. With the two-monitor layout
        // the names are "*M1" and "M2".
        const std::string name = std::string(m.primary ? "*" : "") + "M" + std::to_string(++index);
        // The first monitor takes the server's output, which removes the
        // automatic monitor that covers the whole screen.
        ChildProcess xrandr;
        if (!xrandr.Start({"xrandr", "-d", displayName_, "--setmonitor", name, MonitorArgument(m),
                           first ? "screen" : "none"},
                          -1, LogFile("xrandr").string())) {
            return "cannot start xrandr (is x11-xserver-utils installed?)";
        }
        // Each xrandr ends before the next one starts, so the monitors are defined in list order.
        // Its exit code is not looked at; the count below decides whether the layout took effect.
        if (!WaitUntil([&] { return !xrandr.Running(); }, kStartDeadline)) return "xrandr did not finish";
        first = false;
    }
    if (options_.monitors.empty()) return {};
    const auto expected = static_cast<int>(options_.monitors.size());
    // Asks for active monitors only. n stays 0 when the query fails, so a failure is just a count
    // that does not match yet.
    auto count = [&] {
        int n = 0;
        XRRMonitorInfo* monitors = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &n);
        if (monitors) XRRFreeMonitors(monitors);
        return n;
    };
    if (!WaitUntil([&] { return count() == expected; }, kStartDeadline))
        return "the server shows " + std::to_string(count()) + " monitors instead of " + std::to_string(expected);
    return {};
}

std::string Session::StartBus() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "cannot make a pipe for the session bus";
    // Without forking, the daemon remains the process that bus_ holds, so Stop can end it. The
    // address comes back over a pipe, as the display number does.
    const bool started = bus_.Start({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     "--print-address=" + std::to_string(pipeEnds[1])},
                                    pipeEnds[1], LogFile("dbus"));
    // Closed for the same reason as with Xvfb: a daemon that dies must show as end of stream.
    close(pipeEnds[1]);
    if (!started) {
        close(pipeEnds[0]);
        return "cannot start dbus-daemon";
    }
    auto address = ReadLine(pipeEnds[0], kStartDeadline);
    close(pipeEnds[0]);
    if (!address || address->empty()) return "dbus-daemon did not report an address";
    setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
    return {};
}

std::string Session::StartWindowManager() {
    if (!windowManager_.Start({"openbox", "--sm-disable"}, -1, LogFile("openbox")))
        return "cannot start openbox (is the openbox package installed?)";
    // The wait also ends when openbox exits, which avoids sitting out the deadline. The second
    // Running check tells that case from success.
    if (!WaitUntil([&] { return WindowManagerReady(display_) || !windowManager_.Running(); }, kStartDeadline) ||
        !windowManager_.Running()) {
        return "openbox did not come up (see " + LogFile("openbox").string() + ")";
    }
    // The check window appears before openbox handles map requests, and a
    // request made during its start-up can be lost: map a probe until one
    // is really managed.
    const XWindow probe = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
    // The client list is written by the window manager, so finding the probe there proves that
    // openbox handled its map request.
    auto managed = [&] {
        for (XWindow w : ClientWindows()) {
            if (w == probe) return true;
        }
        return false;
    };
    const auto end = Clock::now() + kStartDeadline;
    bool ready = false;
    while (!ready && Clock::now() < end) {
        // Mapping a window that is already mapped does nothing, so it is unmapped first and each
        // round makes a fresh request. A round waits 500 ms, which allows about 40 within the 20
        // second deadline.
        XUnmapWindow(display_, probe);
        XMapWindow(display_, probe);
        Sync();
        ready = WaitUntil(managed, std::chrono::milliseconds(500));
    }
    XDestroyWindow(display_, probe);
    Sync();
    if (!ready) return "openbox does not manage windows (see " + LogFile("openbox").string() + ")";
    // Waits for openbox to drop the probe from its list, so that a test does not find a stray
    // client there. A time-out here is not treated as an error.
    WaitUntil([&] { return !managed(); }, kStartDeadline);
    return {};
}

std::string Session::StartCompositor() {
    // A compositor that was not asked for counts as success.
    if (!options_.compositor) return {};
    // The empty configuration keeps the user's own picom settings out of the tests.
    if (!compositor_.Start({"picom", "--backend", "xrender", "--config", "/dev/null"}, -1, LogFile("picom")))
        return "cannot start picom";
    // A compositing manager announces itself by owning this selection for screen 0. As with
    // openbox, an early exit ends the wait and is caught by the second check.
    if (!WaitUntil([&] { return SelectionOwned("_NET_WM_CM_S0") || !compositor_.Running(); }, kStartDeadline) ||
        !compositor_.Running()) {
        return "picom did not take the compositing selection (see " + LogFile("picom").string() + ")";
    }
    return {};
}

std::string Session::StartClipboardManager() {
    if (!options_.clipboardManager) return {};
    if (!clipboardManager_.Start({ToolPath("pictrix_test_clipboard_manager")}, -1, LogFile("clipboard-manager")))
        return "cannot start the test clipboard manager";
    // Owning the selection is how a clipboard manager makes itself known, so tests begin only once
    // programs can find it.
    if (!WaitUntil([&] { return SelectionOwned("CLIPBOARD_MANAGER") || !clipboardManager_.Running(); },
                   kStartDeadline) ||
        !clipboardManager_.Running()) {
        return "the test clipboard manager did not take CLIPBOARD_MANAGER";
    }
    return {};
}

void Session::SetDensity() {
    // What `xrdb -merge` would leave: toolkits read Xft.dpi from here.
    const std::string resources = "Xft.dpi:\t" + std::to_string(options_.dpi) + "\n";
    // Replaces the whole resource string, so no other resources remain. At 192 dpi the property
    // holds one line with Xft.dpi set to 192. Format 8 makes the length a count of bytes.
    XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    Sync();
}

// May be called on a session that is partly started or already stopped, as each part is skipped
// when it is not there. Clients go before the server they are connected to.
void Session::Stop() {
    // Destroys the spawned children, which ends them and makes the pointers returned by Spawn
    // invalid.
    spawned_.clear();
    clipboardManager_.Stop();
    compositor_.Stop();
    windowManager_.Stop();
    bus_.Stop();
    if (display_) {
        // Must come before the server stops: Xlib ends the whole process when it uses a connection
        // that has broken.
        XCloseDisplay(display_);
        display_ = nullptr;
    }
    server_.Stop();
    if (!workDir_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(workDir_, error);
        workDir_.clear();
    }
}

void Session::Sync() {
    // XSync sends the queued requests and waits until the server has processed them; False keeps
    // the events that have arrived in the queue.
    if (display_) XSync(display_, False);
}

RootPoint Session::PrimaryOrigin() const {
    for (const MonitorLayout& m : options_.monitors) {
        if (m.primary) return RootPoint{m.x, m.y};
    }
    return RootPoint{};
}

std::filesystem::path Session::Screenshot(const std::string& name) {
    if (!display_) return {};
    const int width = DisplayWidth(display_, DefaultScreen(display_));
    const int height = DisplayHeight(display_, DefaultScreen(display_));
    // Reads the root window, so the picture covers the whole screen with all its monitors.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes, so the row address is worked out before the cast. Each RGB24
        // pixel is a 32-bit word with the colour in the low 24 bits, and XGetPixel takes care of
        // the image's byte order.
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
        for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
    XDestroyImage(image);
    // cairo has to be told that the pixels were changed behind its back.
    cairo_surface_mark_dirty(surface);
    // The profile prefix keeps runs of different profiles from overwriting each other. In profile
    // scale2 the name "Menu/open file" becomes "scale2_Menu_open_file.png", since a slash would
    // otherwise point into a subfolder.
    std::string file = ProfileName().empty() ? name : ProfileName() + "_" + name;
    for (char& c : file) {
        if (c == '/' || c == ' ') c = '_';
    }
    std::filesystem::path path = OutputDirectory() / (file + ".png");
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written ? path : std::filesystem::path{};
}

// Has to run before Stop, which deletes workDir_ with the logs in it. Copying is best effort:
// errors are dropped, and files from an earlier run under the same name are overwritten.
void Session::KeepLogs(const std::string& name) {
    std::error_code error;
    const auto target = OutputDirectory() / "logs" / ((ProfileName().empty() ? "" : ProfileName() + "_") + name);
    std::filesystem::create_directories(target, error);
    for (const auto& entry : std::filesystem::directory_iterator(workDir_, error)) {
        if (entry.path().extension() == ".log") {
            std::filesystem::copy_file(entry.path(), target / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
    }
}

// Still means that two captures in a row are identical. last starts empty, so at least two
// captures are taken. They are only about 3 ms plus the capture time apart, so something that
// changes more slowly than that can pass as still.
bool Session::WaitForStillScreen(std::chrono::milliseconds deadline) {
    const int width = DisplayWidth(display_, DefaultScreen(display_));
    const int height = DisplayHeight(display_, DefaultScreen(display_));
    std::vector<char> last;
    return WaitUntil(
        [&] {
            XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, width, height, AllPlanes, ZPixmap);
            if (!image) return false;
            // Copies the raw image data including any row padding, since the image is freed before
            // the next round compares against it.
            std::vector<char> now(image->data, image->data + image->bytes_per_line * height);
            XDestroyImage(image);
            const bool same = now == last;
            last = std::move(now);
            return same;
        },
        deadline);
}

std::optional<std::uint32_t> Session::Pixel(int x, int y) {
    if (!display_) return std::nullopt;
    // A position outside the screen is an X error, which the installed handler ignores; the call
    // then returns null and the caller gets nullopt.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    const auto value = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
}

void Session::MovePointer(int x, int y) {
    // The last argument is a delay in milliseconds, and CurrentTime is 0, so the event is sent at
    // once. The position is in root coordinates.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    Sync();
}

void Session::Button(int button, bool down) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    Sync();
}

void Session::Click(int x, int y, int button) {
    MovePointer(x, y);
    Button(button, true);
    Button(button, false);
}

void Session::Drag(int fromX, int fromY, int toX, int toY) {
    MovePointer(fromX, fromY);
    Button(1, true);
    // A few steps in between, as a hand moves.
    for (int step = 1; step <= 4; ++step) {
        // Multiplying before dividing makes the last step land exactly on the target. From 0 to
        // 100 the pointer stops at 25, 50, 75 and 100.
        MovePointer(fromX + (toX - fromX) * step / 4, fromY + (toY - fromY) * step / 4);
    }
    Button(1, false);
}

void Session::Key(unsigned long keysym, bool down) {
    // Finds the key that carries the symbol but presses no modifier, so a capital letter sends the
    // same key as the small one; hold Shift with a separate Key call. A symbol missing from the
    // keyboard map sends nothing.
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0) return;
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    Sync();
}

void Session::TapKey(unsigned long keysym) {
    Key(keysym, true);
    Key(keysym, false);
}

// In X a wheel notch is a press and release of button 4 for up or 5 for down.
void Session::Wheel(bool up, int notches) {
    for (int i = 0; i < notches; ++i) {
        Button(up ? 4 : 5, true);
        Button(up ? 4 : 5, false);
    }
}

// Returns the windows the window manager lists, from the bottom of the stack to the top. The list
// is empty when the property is missing.
std::vector<XWindow> Session::ClientWindows() {
    std::vector<XWindow> result;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, DefaultRootWindow(display_), Intern(display_, "_NET_CLIENT_LIST_STACKING"), 0,
                           4096, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        auto* windows = reinterpret_cast<::Window*>(data);
        result.assign(windows, windows + count);
    }
    if (data) XFree(data);
    return result;
}

std::optional<std::string> Session::WindowName(XWindow window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom utf8 = Intern(display_, "UTF8_STRING");
    if (XGetWindowProperty(display_, window, Intern(display_, "_NET_WM_NAME"), 0, 1024, False, utf8, &type, &format,
                           &count, &after, &data) != Success) {
        return std::nullopt;
    }
    std::optional<std::string> name;
    // A window without the property yields format 0 and so nullopt, while an empty title yields an
    // empty string. The request covers 1024 units of four bytes, so a title is cut after 4096
    // bytes.
    if (data && format == 8) name = std::string(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return name;
}

// The order is left, right, top, bottom, as the window manager publishes it. An empty vector means
// that the property is missing or malformed, which differs from four zeros for a window without a
// frame.
std::vector<long> Session::FrameExtents(XWindow window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, Intern(display_, "_NET_FRAME_EXTENTS"), 0, 4, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) != Success) {
        return {};
    }
    std::vector<long> extents;
    if (data && format == 32 && count == 4) extents.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + 4);
    if (data) XFree(data);
    return extents;
}

std::optional<XWindow> Session::FindClientByName(const std::string& name) {
    for (XWindow w : ClientWindows()) {
        // A window without a name is nullopt and matches no string, not even an empty one. When
        // several windows share the name, the lowest in the stack is returned.
        if (WindowName(w) == name) return w;
    }
    return std::nullopt;
}

bool Session::SelectionOwned(const std::string& selection) {
    return XGetSelectionOwner(display_, Intern(display_, selection.c_str())) != None;
}

bool Session::HasFocus(XWindow window) {
    ::Window focus = 0;
    int revert = 0;
    // The focus can also be None or PointerRoot, which are not windows; the loop below then does
    // not run and the answer is false.
    XGetInputFocus(display_, &focus, &revert);
    // The focus may sit on a child of the client window.
    for (::Window w = focus; w && w != PointerRoot && w != DefaultRootWindow(display_);) {
        if (w == window) return true;
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        // Fails when the window went away during the climb, which counts as not focused.
        if (!XQueryTree(display_, w, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        w = parent;
    }
    return false;
}

// Sends the message a window manager sends for the close button, so the program may still ask the
// user or refuse. It does not wait for the window to close.
void Session::RequestClose(XWindow window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern(display_, "WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(Intern(display_, "WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    Sync();
}

// Windows that bypass the window manager, such as menus, stay direct children of the root, so one
// level of the tree is enough. Both minimum sizes are inclusive.
bool Session::OverrideRedirectShown(int minimumWidth, int minimumHeight) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        // A child may be destroyed between the tree query and this call; it is then skipped.
        if (!XGetWindowAttributes(display_, children[i], &attributes)) continue;
        found = attributes.override_redirect && attributes.map_state == IsViewable &&
                attributes.width >= minimumWidth && attributes.height >= minimumHeight;
    }
    if (children) XFree(children);
    return found;
}

// The session owns the child, and the pointer stays valid until Stop even as spawned_ grows,
// because the vector holds unique_ptrs. A program that cannot be executed still gives a non-null
// pointer and ends with code 127. All spawned programs append to one log.
ChildProcess* Session::Spawn(const std::vector<std::string>& arguments) {
    auto child = std::make_unique<ChildProcess>();
    if (!child->Start(arguments, -1, LogFile("spawned").string())) return nullptr;
    spawned_.push_back(std::move(child));
    return spawned_.back().get();
}

}  // namespace desktop
