/*
 * Lets capture tests see the desktop from outside: it opens windows of other programs, reads
 * pixels back from PNG files and asks the X server which top-level windows cover a place. An
 * observer set for the length of a test records each capture window's rectangle and counts it, in
 * state shared between threads. A test typically shows a foreign window, starts a driver thread
 * with WhenOverlayShows, runs the capture and then joins the thread. RootOf turns a program
 * rectangle into the root coordinates that TopLevelsAt compares with.
 */
#include "desktop/capture/capture_desktop_support.h"

#include "capture/hud_dialog_base.h"
#include "platform/win/window_rect.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace desktop {

namespace {

std::string ForeignWindowTool() { return std::string(PICTRIX_DESKTOP_TOOLS_DIR) + "/pictrix_test_foreign_window"; }

// Shared by the whole process, because the observer is a plain function without a test object. A
// count fits an atomic; the rectangle has four fields and needs the mutex so that no reader sees
// half of an update.
std::atomic<int> captureWindowsMade{0};
std::mutex lastRectMutex;
RECT lastRect{0, 0, 0, 0};

void NoteCaptureWindow(HWND window) {
    RECT rect{0, 0, 0, 0};
    GetWindowRect(window, &rect);
    {
        std::lock_guard lock(lastRectMutex);
        lastRect = rect;
    }
    // Counted after the rectangle is stored, so a thread that sees the new count finds this
    // window's rectangle or a later one.
    ++captureWindowsMade;
}

// Compares the four edges, not the sizes: with a slack of 2, x 10 and width 100 match x 12 and
// width 98, since both end at 110.
bool Near(const RootRect& a, const RootRect& b, int slack) {
    return std::abs(a.x - b.x) <= slack && std::abs(a.y - b.y) <= slack &&
           std::abs(a.x + a.width - b.x - b.width) <= slack && std::abs(a.y + a.height - b.y - b.height) <= slack;
}

// Reads a property that is a list of 32-bit items, at most 4096 of them; a missing property or
// another format gives an empty list.
std::vector<::Window> WindowProperty(Display* display, ::Window window, const char* name) {
    std::vector<::Window> result;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands over format 32 items as unsigned long, even where that is 64 bits wide, so
        // they must not be read as 32-bit integers.
        auto* values = reinterpret_cast<unsigned long*>(data);
        result.assign(values, values + count);
    }
    if (data) XFree(data);
    return result;
}

}  // namespace

bool IsKeptAbove(Session& session, XWindow client) {
    Display* display = session.X();
    const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    // Atoms and window ids are both unsigned long in Xlib, so the same reader serves for this list
    // of states.
    for (unsigned long state : WindowProperty(display, client, "_NET_WM_STATE")) {
        if (state == above) return true;
    }
    return false;
}

Picture::~Picture() {
    if (surface_) cairo_surface_destroy(surface_);
}

bool Picture::Load(const std::vector<std::uint8_t>& png, const std::string& name) {
    const auto path = OutputDirectory() / ((ProfileName().empty() ? "" : ProfileName() + "_") + name + ".png");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when LoadFile opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return LoadFile(path);
}

bool Picture::LoadFile(const std::filesystem::path& path) {
    if (surface_) cairo_surface_destroy(surface_);
    // On failure cairo returns a surface in an error state and not null, so the status tells the
    // result and the surface is still released later.
    surface_ = cairo_image_surface_create_from_png(path.c_str());
    return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

int Picture::Width() const { return cairo_image_surface_get_width(surface_); }
int Picture::Height() const { return cairo_image_surface_get_height(surface_); }

std::uint32_t Picture::At(int x, int y) const {
    // Pixels inside are masked to 24 bits, so this value equals none of them and Count ignores
    // places outside the picture for an RGB colour.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0xFF000000;  // no colour of RGB
    const auto* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

int Picture::Count(int x0, int y0, int x1, int y1, std::uint32_t colour) const {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) count += At(x, y) == colour ? 1 : 0;
    }
    return count;
}

void CaptureDesktopTest::SetUp() {
    DesktopBackendTest::SetUp();
    // Reset before the observer is set, so only this test's windows are counted.
    captureWindowsMade = 0;
    Screenshot::HudWindow::SetCreatedObserver(NoteCaptureWindow);
}

void CaptureDesktopTest::TearDown() {
    Screenshot::HudWindow::SetCreatedObserver(nullptr);
    DesktopBackendTest::TearDown();
}

int CaptureDesktopTest::CaptureWindowsMade() { return captureWindowsMade; }

RECT CaptureDesktopTest::LastCaptureWindowRect() {
    std::lock_guard lock(lastRectMutex);
    return lastRect;
}

ChildProcess* CaptureDesktopTest::ShowForeign(const std::string& title, std::uint32_t colour, int x, int y, int width,
                                              int height, bool flip) {
    // Room for six digits and the closing zero, as in 1A3399.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", colour);
    std::vector<std::string> arguments{ForeignWindowTool(), title, hex,
                                       std::to_string(width) + "x" + std::to_string(height) + "+" +
                                           std::to_string(x) + "+" + std::to_string(y)};
    if (flip) arguments.push_back("flip");
    ChildProcess* client = Desktop().Spawn(arguments);
    EXPECT_NE(client, nullptr);
    // Waits for the exact colour in the middle of the client area, so the window is painted and
    // uncovered there when the test goes on.
    EXPECT_TRUE(WaitUntil([&] { return Desktop().Pixel(x + width / 2, y + height / 2) == colour; })) << title;
    return client;
}

// The caller has to join the thread before the test ends, as it uses the fixture. The screen's
// size is read here, on the calling thread.
std::thread CaptureDesktopTest::WhenOverlayShows(std::function<void()> drive) {
    const int width = Desktop().CurrentOptions().screenWidth, height = Desktop().CurrentOptions().screenHeight;
    return std::thread([this, width, height, drive = std::move(drive)] {
        if (WaitUntil([&] { return Desktop().OverrideRedirectShown(width, height); })) {
            drive();
            return;
        }
        // Set before Escape is sent, so the flag is already there when the capture ends because of
        // that key.
        overlayMissing_ = true;
        Desktop().TapKey(0xff1b);  // Escape
    });
}

RootRect CaptureDesktopTest::RootOf(const RECT& r) const {
    const RootPoint corner = Root(POINT{r.left, r.top});
    return RootRect{corner.x, corner.y, static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
}

std::vector<XTopLevel> CaptureDesktopTest::TopLevelsAt(const RootRect& rect, int slack) {
    Display* display = Desktop().X();
    const ::Window root = DefaultRootWindow(display);
    std::vector<XTopLevel> found;
    auto consider = [&](::Window window, bool managed) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes)) return;
        int x = 0, y = 0;
        ::Window child = None;
        // A managed window usually sits inside the window manager's frame and its own x and y are
        // relative to that, so its corner is translated to the root.
        if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) return;
        XTopLevel top;
        top.window = window;
        top.rect = RootRect{x, y, attributes.width, attributes.height};
        top.overrideRedirect = attributes.override_redirect != 0;
        top.viewable = attributes.map_state == IsViewable;
        top.managed = managed;
        top.keptAbove = IsKeptAbove(Desktop(), window);
        if (top.viewable && Near(top.rect, rect, slack)) found.push_back(top);
    };
    // Clients come from the window manager's list, the rest from the root's children. Of those
    // only override-redirect windows are taken, which leaves out the window manager's ordinary
    // frames around clients already considered.
    for (::Window client : WindowProperty(display, root, "_NET_CLIENT_LIST_STACKING")) consider(client, true);
    ::Window rootReturn = None, parent = None;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.override_redirect) {
                consider(children[i], false);
            }
        }
    }
    if (children) XFree(children);
    return found;
}

}  // namespace desktop
