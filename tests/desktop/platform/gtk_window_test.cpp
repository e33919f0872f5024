// The program's windows on a real X server: shown, painted, moved, given
// keys and the wheel, closed; the monitors as the program sees them.

#include "desktop_backend_test.h"

#include "platform/backend/backend.h"
#include "platform/win/cursor.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/monitor.h"
#include "platform/win/paint.h"
#include "platform/win/system_metrics.h"
#include "platform/win/window_rect.h"
#include "platform/win/window.h"
#include "platform/wtl/dialog_manager.h"
#include "platform/wtl/dialog_template.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>

namespace desktop {
namespace {

// Makes windows through the Win32-style layer and checks them from both sides: what the layer
// reports, and what the X server and the window manager show. A typical test creates a coloured
// window, pumps messages until its colour or its title turns up, acts on it through Desktop() as a
// user or window manager would, and pumps again until the effect arrives. Two coordinate systems
// meet here: the layer counts from the primary monitor's corner, the server from the left edge of
// the whole screen, and Root() converts the first into the second. The fixture's helpers read
// properties and geometry straight from the server, so they do not depend on the layer under test.
constexpr SIZE kMinimumSize{520, 420};

// Describes the client area alone, without the frame the window manager puts around it.
struct ClientPlace {
    int x, y, width, height;  // root pixels
};
// The procedure a window had before LimitedProc took its place. It must be stored before
// LimitedProc is installed, since all messages but one are passed on to it. There is one slot, so
// one such window at a time.
WNDPROC colourProc = nullptr;

// A resizable window that must not become smaller than kMinimumSize.
LRESULT CALLBACK LimitedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // Only the minimum is set; the other fields stay as the sender filled them in.
        info->ptMinTrackSize = POINT{kMinimumSize.cx, kMinimumSize.cy};
        return 0;
    }
    return CallWindowProcW(colourProc, window, message, wParam, lParam);
}

class GtkWindowTest : public DesktopBackendTest {
protected:
    // The actions the window manager offers for a client window (_NET_WM_ALLOWED_ACTIONS).
    std::set<std::string> AllowedActions(XWindow client) {
        Display* x = Desktop().X();
        std::set<std::string> actions;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // A property that is not there still counts as Success but leaves the data null, hence
        // both tests. The empty set then returned lets callers poll until the window manager has
        // written the property.
        if (XGetWindowProperty(x, client, XInternAtom(x, "_NET_WM_ALLOWED_ACTIONS", False), 0, 64, False, XA_ATOM,
                               &type, &format, &count, &after, &data) != Success || !data) {
            return actions;
        }
        // Xlib delivers items of format 32 as C longs, whatever the size of a long, which is why
        // the data can be read as an array of Atom.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            if (char* name = XGetAtomName(x, atoms[i])) {
                actions.insert(name);
                XFree(name);
            }
        }
        XFree(data);
        return actions;
    }
    // Reads only the first atom, which is the preferred type when a window lists several. The
    // result is empty when the property is missing.
    std::string WindowType(XWindow client) {
        Display* x = Desktop().X();
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string name;
        if (XGetWindowProperty(x, client, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), 0, 1, False, XA_ATOM, &type,
                               &format, &count, &after, &data) == Success && data && count > 0) {
            if (char* text = XGetAtomName(x, *reinterpret_cast<const Atom*>(data))) {
                name = text;
                XFree(text);
            }
        }
        if (data) XFree(data);
        return name;
    }
    // The first three of the property's five values. The fields are longs because that is how Xlib
    // hands over 32-bit items.
    struct MotifHints {
        unsigned long flags = 0, functions = 0, decorations = 0;
    };
    // The first constant is a bit of flags, the others are bits of functions, so the two that
    // equal 1 do not clash. kMotifAll turns the meaning round: with it set, the other bits name
    // what is taken away.
    static constexpr unsigned long kMotifFunctions = 1, kMotifAll = 1, kMotifResize = 2, kMotifMinimize = 8,
                                   kMotifMaximize = 16, kMotifClose = 32;
    // Bits of decorations, numbered differently from those of functions: minimise is 32 here and 8
    // there.
    static constexpr unsigned long kMotifDecorAll = 1, kMotifDecorMinimize = 32, kMotifDecorMaximize = 64;
    // _MOTIF_WM_HINTS as the window set it; none when it set none.
    std::optional<MotifHints> MotifHintsOf(XWindow client) {
        Display* x = Desktop().X();
        const Atom atom = XInternAtom(x, "_MOTIF_WM_HINTS", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Five values are asked for, but three are enough, as no more are used. The format is
        // checked before the data is read as longs.
        if (XGetWindowProperty(x, client, atom, 0, 5, False, atom, &type, &format, &count, &after, &data) != Success ||
            !data || format != 32 || count < 3) {
            if (data) XFree(data);
            return std::nullopt;
        }
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        MotifHints hints{values[0], values[1], values[2]};
        XFree(data);
        return hints;
    }
    // Where the server has the client window on the root.
    std::optional<ClientPlace> ClientOnRoot(XWindow client) {
        Display* x = Desktop().X();
        Window child = None;
        int left = 0, top = 0;
        // Translating the client's own corner gives its true place on the root, however many frame
        // windows lie between. XGetGeometry would give a position relative to the parent.
        if (!XTranslateCoordinates(x, client, DefaultRootWindow(x), 0, 0, &left, &top, &child)) return std::nullopt;
        const SIZE size = ClientSize(client);
        return ClientPlace{left, top, static_cast<int>(size.cx), static_cast<int>(size.cy)};
    }
    // Asks the server and not the layer, so a test can see a size the program's window has not yet
    // been told about. The position that comes along is relative to the parent and is dropped.
    SIZE ClientSize(XWindow client) {
        Window root = None;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(Desktop().X(), client, &root, &x, &y, &width, &height, &border, &depth);
        return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
    }
    // The result is in the layer's screen coordinates; it needs Root() before it can be used to
    // place the pointer.
    POINT ClientCentre(HWND window) {
        RECT client;
        GetClientRect(window, &client);
        POINT centre{client.right / 2, client.bottom / 2};
        ClientToScreen(window, &centre);
        return centre;
    }
    // A pixel that could not be read compares unequal to any colour, so it counts as not shown.
    bool Shows(POINT p, std::uint32_t colour) { return ScreenPixelAt(p) == colour; }
};

TEST_F(GtkWindowTest, MonitorsAreThoseOfTheServerWithThePrimaryAtTheOrigin) {
    const auto monitors = platform::CurrentBackend().Monitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_TRUE(monitors[0].primary);
    // EqualRect wants addresses, and the one-element array gives the temporary rectangle one that
    // lasts until the call is over. The server's x 1280 becomes 0 here, and the left monitor, 0 to
    // 1280 there, becomes -1280 to 0.
    EXPECT_TRUE(EqualRect(&monitors[0].rect, std::array<RECT, 1>{RECT{0, 0, 1280, 1024}}.data()));
    EXPECT_TRUE(EqualRect(&monitors[1].rect, std::array<RECT, 1>{RECT{-1280, 0, 0, 768}}.data()));
    EXPECT_EQ(monitors[0].dpi, static_cast<UINT>(Desktop().CurrentOptions().dpi));
    // The virtual screen starts at the left monitor, not at the origin, and is 1280 + 1280 = 2560
    // wide.
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1280);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2560);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
}

TEST_F(GtkWindowTest, AWindowIsShownPaintedMovedAndClosed) {
    HWND window = MakeColourWindow(0xD02040, RECT{200, 150, 600, 450}, WS_OVERLAPPEDWINDOW, 0, L"Desktop window");
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    POINT centre = ClientCentre(window);
    ASSERT_TRUE(PumpUntil([&] { return Shows(centre, 0xD02040); })) << std::hex << ScreenPixelAt(centre).value_or(0);
    EXPECT_TRUE(Desktop().FindClientByName("Desktop window").has_value());
    Shot("shown");

    // Onto the monitor on the left, at negative coordinates.
    MoveWindow(window, -900, 100, 300, 250, TRUE);
    // A width of 300 starting at -900 puts the middle near -750. It is asked for again and not
    // calculated, because the client area is smaller than the window.
    const POINT moved = ClientCentre(window);
    EXPECT_LT(moved.x, 0);
    // Both halves are needed: the colour at the new place shows the window arrived, its absence at
    // the old place shows it left.
    EXPECT_TRUE(PumpUntil([&] { return Shows(moved, 0xD02040) && !Shows(centre, 0xD02040); }))
        << std::hex << ScreenPixelAt(moved).value_or(0);
    Shot("moved");

    // The layer's window list sees it where it is, as its own.
    bool listed = false;
    // The checks inside the loop run only for a match, so the flag is what makes a missing window
    // fail the test.
    for (const auto& w : platform::CurrentBackend().ScreenWindows()) {
        if (w.own && w.title == L"Desktop window") {
            listed = true;
            EXPECT_LE(w.rect.left, moved.x);
            EXPECT_GE(w.rect.right, moved.x);
        }
    }
    EXPECT_TRUE(listed);

    DestroyWindow(window);
    EXPECT_TRUE(PumpUntil([&] { return !Shows(moved, 0xD02040); }));
    EXPECT_TRUE(PumpUntil([&] { return !Desktop().FindClientByName("Desktop window").has_value(); }));
}

TEST_F(GtkWindowTest, KeysTextAndTheWheelReachTheFocusedWindow) {
    HWND window = MakeColourWindow(0x30A050, RECT{100, 100, 500, 400}, WS_OVERLAPPEDWINDOW, 0, L"Keys");
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    const POINT centre = ClientCentre(window);
    ASSERT_TRUE(PumpUntil([&] { return Shows(centre, 0x30A050); }));
    // Clicking gives it the focus, as a user would.
    Desktop().Click(Root(centre).x, Root(centre).y);
    // Focus passes through the window manager and arrives late; keys sent before it would go
    // elsewhere. The record is then cleared so that messages caused by the click are not counted.
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }));
    Messages().clear();
    Desktop().TapKey(XK_a);
    Desktop().Key(XK_Shift_L, true);
    Desktop().TapKey(XK_b);
    Desktop().Key(XK_Shift_L, false);
    Desktop().TapKey(XK_Left);
    Desktop().Wheel(true);
    Desktop().Wheel(false, 2);
    // One notch up and two down make three messages. They are sent last, so once they are in, the
    // keys sent before them should be too.
    ASSERT_TRUE(PumpUntil([&] { return MessagesOf(WM_MOUSEWHEEL).size() >= 3; }));
    std::wstring typed;
    for (const auto& m : MessagesOf(WM_CHAR)) typed.push_back(static_cast<wchar_t>(m.wParam));
    // Shift and the left arrow produce no character; Shift only turns the b into B.
    EXPECT_EQ(typed, L"aB");
    std::vector<WPARAM> keys;
    for (const auto& m : MessagesOf(WM_KEYDOWN)) keys.push_back(m.wParam);
    // Key messages name the key and not the character, so a plain a is reported as 'A', and
    // pressing Shift counts as a key of its own.
    EXPECT_EQ(keys, (std::vector<WPARAM>{WPARAM{'A'}, VK_SHIFT, WPARAM{'B'}, VK_LEFT}));
    // The left arrow is an extended key with its set-1 scan code.
    const auto downs = MessagesOf(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 4u);
    // Bits 16 to 23 of lParam hold the scan code and bit 24 marks an extended key.
    EXPECT_EQ((downs[3].lParam >> 16) & 0xFF, 0x4B);
    EXPECT_TRUE(downs[3].lParam & (1 << 24));
    EXPECT_EQ((downs[0].lParam >> 16) & 0xFF, 0x1E);
    const auto wheels = MessagesOf(WM_MOUSEWHEEL);
    // The distance is a signed value in the high word: -120 is stored there as 0xFF88, and without
    // the cast to short it would read as 65416.
    EXPECT_EQ(static_cast<short>(HIWORD(wheels[0].wParam)), 120);
    EXPECT_EQ(static_cast<short>(HIWORD(wheels[1].wParam)), -120);
    // The wheel's position is the pointer's on the screen.
    EXPECT_EQ(static_cast<short>(LOWORD(wheels[0].lParam)), centre.x);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, centre.x);
    EXPECT_EQ(cursor.y, centre.y);
}

TEST_F(GtkWindowTest, TheWindowManagersCloseButtonAsksTheWindow) {
    HWND window = MakeColourWindow(0x2050C0, RECT{300, 200, 700, 500}, WS_OVERLAPPEDWINDOW, 0, L"Closing");
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    std::optional<XWindow> client;
    ASSERT_TRUE(PumpUntil([&] { return (client = Desktop().FindClientByName("Closing")).has_value(); }));
    Desktop().RequestClose(*client);
    // The test never destroys the window itself, so its disappearance shows that the request
    // reached it and was acted on.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
}

TEST_F(GtkWindowTest, DialogsOfferNeitherMinimiseNorMaximiseWhileTheFrameOffersBoth) {
    HWND frame = MakeColourWindow(0x3070B0, RECT{150, 120, 750, 570}, WS_OVERLAPPEDWINDOW, 0, L"Owning frame");
    ShowWindow(frame, SW_SHOW);
    // A dialog box made by the dialog manager, as the program's questions are.
    CMemDlgTemplate question;
    // The style has a caption and a system menu but no minimise box, maximise box or sizing
    // border; the frame's WS_OVERLAPPEDWINDOW includes all of them. The checks below follow from
    // that difference.
    question.Create(true, L"Unsaved question", RECT{20, 20, 220, 100}, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
                    L"Segoe UI", 9);
    HWND dialog = CreateDialogIndirectParamW(nullptr, question.GetTemplatePtr(), frame, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    std::optional<XWindow> frameClient, dialogClient;
    // A window can be listed before its actions are written. Waiting for the close action, which
    // both windows should have, makes sure that an action absent later was really withheld and is
    // not just late.
    ASSERT_TRUE(PumpUntil([&] {
        frameClient = Desktop().FindClientByName("Owning frame");
        dialogClient = Desktop().FindClientByName("Unsaved question");
        return frameClient && dialogClient && AllowedActions(*frameClient).count("_NET_WM_ACTION_CLOSE") &&
               AllowedActions(*dialogClient).count("_NET_WM_ACTION_CLOSE");
    })) << "the window manager never listed what the windows offer";
    Pump();
    Shot("frame-and-dialog");

    const std::set<std::string> frameActions = AllowedActions(*frameClient);
    EXPECT_TRUE(frameActions.count("_NET_WM_ACTION_MINIMIZE"));
    EXPECT_TRUE(frameActions.count("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_TRUE(frameActions.count("_NET_WM_ACTION_RESIZE"));
    // What the window asks of any window manager: no minimise, no
    // maximise, no resizing (the Motif hints every manager reads).
    const std::optional<MotifHints> asked = MotifHintsOf(*dialogClient);
    ASSERT_TRUE(asked);
    // Without this flag a window manager ignores the functions field, and the bits tested next
    // would mean nothing.
    EXPECT_TRUE(asked->flags & kMotifFunctions);
    EXPECT_FALSE(asked->functions & (kMotifAll | kMotifMinimize | kMotifMaximize | kMotifResize)) << asked->functions;
    EXPECT_TRUE(asked->functions & kMotifClose);
    EXPECT_FALSE(asked->decorations & (kMotifDecorAll | kMotifDecorMinimize | kMotifDecorMaximize)) << asked->decorations;
    EXPECT_FALSE(MotifHintsOf(*frameClient)) << "the frame asks for nothing: it has everything";
    // What this one grants: no maximising or resizing. (Openbox keeps
    // minimise for every window and draws its whole button row whatever a
    // window asks.)
    const std::set<std::string> dialogActions = AllowedActions(*dialogClient);
    EXPECT_FALSE(dialogActions.count("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(dialogActions.count("_NET_WM_ACTION_MAXIMIZE_VERT"));
    EXPECT_FALSE(dialogActions.count("_NET_WM_ACTION_RESIZE"));
    EXPECT_TRUE(dialogActions.count("_NET_WM_ACTION_MOVE"));
    EXPECT_EQ(WindowType(*dialogClient), "_NET_WM_WINDOW_TYPE_DIALOG");
    EXPECT_EQ(WindowType(*frameClient), "_NET_WM_WINDOW_TYPE_NORMAL");
    DestroyWindow(dialog);
    DestroyWindow(frame);
}

TEST_F(GtkWindowTest, ResizingWithTheMouseStopsAtTheWindowsMinimumSize) {
    HWND window = MakeColourWindow(0x40A060, RECT{200, 150, 1000, 750}, WS_OVERLAPPEDWINDOW, 0, L"Limited window");
    ASSERT_NE(window, nullptr);
    // The old procedure is saved first, then replaced, and all this happens before the window is
    // shown, so its minimum is already known when it first appears.
    colourProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LimitedProc));
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    std::optional<XWindow> client;
    ASSERT_TRUE(PumpUntil([&] {
        client = Desktop().FindClientByName("Limited window");
        return client && Shows(ClientCentre(window), 0x40A060);
    }));
    // The window manager was told before the user touches the frame.
    XSizeHints hints{};
    long supplied = 0;
    EXPECT_TRUE(XGetWMNormalHints(Desktop().X(), *client, &hints, &supplied));
    // The minimum fields carry a meaning only when this flag is set.
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_GE(hints.min_width, kMinimumSize.cx);
    EXPECT_GE(hints.min_height, kMinimumSize.cy);

    // The frame's bottom-right grip, just below the window's corner,
    // dragged far up and left: the window manager's own resizing. Pressed
    // where the server has the window, once the manager has put it there;
    // a press that met the frame before the manager took it is tried again.
    RECT rect{};
    GetWindowRect(window, &rect);
    // The target lies 60 pixels inside the top-left corner. Following the pointer freely would
    // leave a window far smaller than 520 by 420, so only the limit can stop it.
    const RootPoint to = Root(POINT{rect.left + 60, rect.top + 60});
    std::optional<ClientPlace> placed;
    ASSERT_TRUE(PumpUntil([&] {
        placed = ClientOnRoot(*client);
        const RootPoint corner = Root(POINT{rect.left, rect.top});
        // Within GDK's integer scale, the step the manager places windows in.
        return placed && std::abs(placed->x - corner.x) <= 2 && std::abs(placed->y - corner.y) <= 2;
    })) << "the window manager never put the window where it was asked";
    // Four pixels in from the right edge and three below the client area, which lands on the frame
    // and not on the window itself. A client at x 1480 and 800 wide is pressed at x 2276.
    const RootPoint from{placed->x + placed->width - 4, placed->y + placed->height + 3};
    bool followed = false;
    SIZE shown{};
    for (int attempt = 0; attempt < 3 && !followed; ++attempt) {
        Desktop().MovePointer(from.x, from.y);
        Desktop().Button(1, true);
        // The drag goes in small steps with pumping between them, so the window can handle each
        // resize on the way. Multiplying before dividing makes the last step land exactly on the
        // target: over a distance of -736, step 1 moves by -61 and step 12 by the full -736.
        for (int step = 1; step <= 12; ++step) {
            Desktop().MovePointer(from.x + (to.x - from.x) * step / 12, from.y + (to.y - from.y) * step / 12);
            Pump();
        }
        // While the button is still held the frame has already stopped at
        // the window's minimum: the window manager knew it, the window had
        // no need to push back.
        followed = PumpUntil(
            [&] {
                const SIZE now = ClientSize(*client);
                // Tests only that the window has become small enough, with two pixels to spare:
                // 522 by 422 passes. That it did not become too small is checked on the recorded
                // size after the loop.
                return now.cx <= kMinimumSize.cx + 2 && now.cy <= kMinimumSize.cy + 2;
            },
            std::chrono::seconds(5));
        Pump();
        Shot("mid-drag");
        shown = ClientSize(*client);
        // Released on each pass, successful or not, so another attempt begins with a fresh press.
        Desktop().Button(1, false);
    }
    ASSERT_TRUE(followed) << "the window manager did not resize the window";
    EXPECT_GE(shown.cx, kMinimumSize.cx);
    EXPECT_GE(shown.cy, kMinimumSize.cy);
    // The window began 800 wide, from 200 to 1000, so a smaller width means the server's resize
    // has come back to the layer.
    ASSERT_TRUE(PumpUntil([&] {
        GetWindowRect(window, &rect);
        return rect.right - rect.left < 800;
    })) << "the window never learned its new size";
    Pump();
    Shot("resized");
    // Measured again with the button up, in case the end of the drag changed the size once more.
    shown = ClientSize(*client);
    EXPECT_GE(shown.cx, kMinimumSize.cx);
    EXPECT_GE(shown.cy, kMinimumSize.cy);
    GetWindowRect(window, &rect);
    EXPECT_GE(rect.right - rect.left, kMinimumSize.cx);
    EXPECT_GE(rect.bottom - rect.top, kMinimumSize.cy);
    DestroyWindow(window);
}

}  // namespace
}  // namespace desktop
