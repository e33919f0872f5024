// The private desktop itself: what every other desktop test stands on.

#include "desktop_test.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <cairo.h>
#include <poll.h>

#include <cstdio>
#include <fstream>

namespace desktop {
namespace {

// Checks the desktop session that other desktop tests run on, using plain X11 calls and none of
// the program's own windows. The tests drive the session through Desktop() and read the outcome
// back from the server, the environment or a file. What another process does arrives late, so it
// is polled for with WaitUntil instead of being tested once. For the clipboard, TextOwner plays
// the program that copies and then exits, and ReadClipboardWithXclip plays the one that pastes;
// the text can pass between them only if the clipboard manager has kept it.
class HarnessTest : public DesktopTest {};

std::string ForeignWindowTool() { return std::string(PICTRIX_DESKTOP_TOOLS_DIR) + "/pictrix_test_foreign_window"; }

TEST_F(HarnessTest, DesktopHasTheMonitorsTheWindowManagerAndTheEnvironment) {
    Session& d = Desktop();
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(d.X(), DefaultRootWindow(d.X()), True, &count);
    ASSERT_EQ(count, 2);
    int primaries = 0;
    for (int i = 0; i < count; ++i) {
        // The server's order of monitors is not relied on: the primary flag tells the two apart.
        // The left one starts at x 0 and is 768 high, the primary starts where it ends, at 1280,
        // and is 1024 high.
        if (monitors[i].primary) {
            ++primaries;
            EXPECT_EQ(monitors[i].x, 1280);
            EXPECT_EQ(monitors[i].height, 1024);
        } else {
            EXPECT_EQ(monitors[i].x, 0);
            EXPECT_EQ(monitors[i].height, 768);
        }
    }
    XRRFreeMonitors(monitors);
    EXPECT_EQ(primaries, 1);
    EXPECT_EQ(std::string(std::getenv("DISPLAY")), d.DisplayName());
    EXPECT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    EXPECT_STREQ(std::getenv("NO_AT_BRIDGE"), "1");
    // A compositing manager for screen 0 owns this selection. The comparison works both ways: with
    // the option off, an owner is a failure too.
    EXPECT_EQ(d.SelectionOwned("_NET_WM_CM_S0"), d.CurrentOptions().compositor);
    EXPECT_EQ(d.PrimaryOrigin().x, 1280);
}

TEST_F(HarnessTest, ScreenshotIsAPngOfTheWholeScreen) {
    const auto path = Shot("harness");
    ASSERT_FALSE(path.empty());
    // Cairo returns a surface object even when loading fails, so the status is tested and not the
    // pointer.
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // Two monitors of 1280 side by side give 2560, and the taller one gives the height of 1024.
    EXPECT_EQ(cairo_image_surface_get_width(png), 2560);
    EXPECT_EQ(cairo_image_surface_get_height(png), 1024);
    cairo_surface_destroy(png);
}

TEST_F(HarnessTest, ForeignWindowIsShownListedAndEndedWithTheSession) {
    Session& d = Desktop();
    // The geometry spans x 1500 to 1800 and y 300 to 500, so its middle is (1650, 400), well
    // inside the primary monitor.
    ChildProcess* client = d.Spawn({ForeignWindowTool(), "Foreign Harness", "C03020", "300x200+1500+300"});
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return d.FindClientByName("Foreign Harness").has_value(); }));
    // The window manager may place it a little differently; its middle is ours.
    ASSERT_TRUE(WaitUntil([&] { return d.Pixel(1650, 400) == 0xC03020u; })) << std::hex << d.Pixel(1650, 400).value_or(0);
    Shot("foreign");
    client->Stop();
    EXPECT_TRUE(WaitUntil([&] { return !d.FindClientByName("Foreign Harness").has_value(); }));
}

TEST_F(HarnessTest, PointerAndKeysReachTheServer) {
    Session& d = Desktop();
    d.MovePointer(1400, 500);
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    ASSERT_TRUE(XQueryPointer(d.X(), DefaultRootWindow(d.X()), &root, &child, &rootX, &rootY, &x, &y, &mask));
    EXPECT_EQ(rootX, 1400);
    EXPECT_EQ(rootY, 500);
    // Shift stays down while the key map is read and is released at the end, so that it is not
    // left held for whatever uses the session next.
    d.Key(XK_Shift_L, true);
    char keys[32];
    XQueryKeymap(d.X(), keys);
    const KeyCode shift = XKeysymToKeycode(d.X(), XK_Shift_L);
    // The map holds one bit for each key code, eight to a byte: code 50 would be bit 2 of byte 6.
    EXPECT_TRUE(keys[shift / 8] & (1 << (shift % 8)));
    d.Key(XK_Shift_L, false);
}

// A clipboard owner that answers TARGETS and UTF8_STRING, on its own connection.
class TextOwner {
public:
    // The window is never mapped; it exists only to own the selection. The flush matters because
    // Xlib buffers the ownership request and nothing else here would send it.
    explicit TextOwner(std::string text) : text_(std::move(text)) {
        display_ = XOpenDisplay(nullptr);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display_, Intern("CLIPBOARD"), window_, CurrentTime);
        XFlush(display_);
    }
    // Closing the connection destroys the window and with it the ownership, so the text can no
    // longer come from here.
    ~TextOwner() { XCloseDisplay(display_); }
    ::Atom Intern(const char* name) { return XInternAtom(display_, name, False); }

    // Asks the clipboard manager to save our targets; true when it said it did.
    bool Store() {
        XConvertSelection(display_, Intern("CLIPBOARD_MANAGER"), Intern("SAVE_TARGETS"), None, window_, CurrentTime);
        XFlush(display_);
        bool answered = false, saved = false;
        // This connection has to be drained during the wait: the manager can ask for the targets
        // and the text before it answers, and those requests are served here.
        WaitUntil([&] { return answered; }, kDefaultDeadline, [&] {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == SelectionRequest) Serve(event.xselectionrequest);
                if (event.type == SelectionNotify && event.xselection.target == Intern("SAVE_TARGETS")) {
                    answered = true;
                    // A notification without a property is how a selection owner says no.
                    saved = event.xselection.property != None;
                }
            }
        });
        return saved;
    }

private:
    // The data goes into the requestor's property before the notification is sent, because the
    // requestor reads the property when notified. An unknown target is refused by answering with
    // None.
    void Serve(const XSelectionRequestEvent& request) {
        ::Atom property = request.property;
        if (request.target == Intern("TARGETS")) {
            ::Atom targets[] = {Intern("TARGETS"), Intern("UTF8_STRING")};
            XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(targets), 2);
        } else if (request.target == Intern("UTF8_STRING")) {
            XChangeProperty(display_, request.requestor, property, Intern("UTF8_STRING"), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
        } else {
            property = None;
        }
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = property;
        reply.xselection.time = request.time;
        XSendEvent(display_, request.requestor, False, 0, &reply);
        XFlush(display_);
    }

    std::string text_;
    ::Display* display_ = nullptr;
    ::Window window_ = 0;
};

// Returns what a separate xclip process reads, or a marker text that matches no expected value if
// it fails to start or finish. The old file is removed first, so an earlier run's output cannot
// pass for a new one.
std::string ReadClipboardWithXclip(Session& d) {
    const auto file = OutputDirectory() / (ProfileName() + "-xclip-output.txt");
    std::filesystem::remove(file);
    const std::string command = "xclip -o -selection clipboard -t UTF8_STRING > '" + file.string() + "' 2>/dev/null";
    ChildProcess* reader = d.Spawn({"sh", "-c", command});
    if (!reader || !WaitUntil([&] { return !reader->Running(); })) return "<xclip did not finish>";
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ClipboardManagerTest : public DesktopTest {
protected:
    Options DesktopOptions() const override {
        // Only the clipboard manager differs from the profile's own options.
        Options options = ProfileOptions();
        options.clipboardManager = true;
        return options;
    }
};

TEST_F(ClipboardManagerTest, SavedTextOutlivesItsOwner) {
    Session& d = Desktop();
    ASSERT_TRUE(d.SelectionOwned("CLIPBOARD_MANAGER"));
    {
        // The inner scope ends the owner before the clipboard is read. The three escaped bytes are
        // one check mark in UTF-8, so text beyond ASCII is covered as well.
        TextOwner owner("kept after exit \xE2\x9C\x93");
        ASSERT_TRUE(owner.Store());
    }
    EXPECT_EQ(ReadClipboardWithXclip(d), "kept after exit \xE2\x9C\x93");
}

}  // namespace
}  // namespace desktop
