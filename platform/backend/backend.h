#pragma once

// What the window layer asks of the system it runs on. One backend serves
// the process: `headless` for tests, `gtk` (GTK 3 on X11) on the desktop.
// The layer keeps the window tree, the message queues, painting and input
// semantics itself; a backend only owns native top-level windows, turns
// the system's input into BackendEvents, and answers questions about the
// screen. Coordinates are physical pixels of the virtual screen.
//
// Threads: every call is made on the user-interface thread, except Wake(),
// which any thread may call.

#include "platform/backend/backend_services.h"
#include "platform/win/types.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A native top-level window of ours; 0 is none.
using NativeWindowId = std::uint64_t;

struct NativeWindowSpec {
    RECT rect;                   // screen rectangle of the window's pixels
    std::wstring title;
    std::wstring className;
    bool popup = false;          // borderless and undecorated
    // Shown past the window manager, above everything and never focused by
    // it: overlays, tooltips and other topmost popups that take no
    // activation. Other popups (dialogs) are managed, undecorated windows.
    bool overrideRedirect = false;
    bool topmost = false;
    bool noActivate = false;     // never takes the focus by itself (WS_EX_NOACTIVATE)
    bool toolWindow = false;     // no taskbar entry
    bool inputTransparent = false;  // clicks fall through (WS_EX_TRANSPARENT)
    NativeWindowId owner = 0;    // transient-for
    // What the window manager's frame of a captioned window offers, as its
    // styles ask (WS_MINIMIZEBOX and WS_MAXIMIZEBOX with WS_SYSMENU,
    // WS_THICKFRAME); a dialog box is typed as one.
    bool dialog = false;
    bool minimizeBox = true;
    bool maximizeBox = true;
    bool resizable = true;
};

enum class CursorShape {
    Arrow, IBeam, Wait, Cross, UpArrow, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll, No, Hand,
    AppStarting, Help, Hidden, Image
};

// A cursor as the backend shows it. For Image, pixels is a premultiplied
// ARGB32 image surface (the layer keeps it alive while the cursor exists)
// and hotSpot lies inside it; inverting pixels of monochrome cursors are
// given as opaque black on a desktop that cannot invert.
struct CursorImage {
    CursorShape shape = CursorShape::Arrow;
    cairo_surface_t* pixels = nullptr;
    POINT hotSpot;
};

struct MonitorDescription {
    RECT rect;
    RECT work;
    UINT dpi = 96;
    bool primary = false;
    std::wstring name;
};

// One top-level window on the screen, ours or another program's.
struct ScreenWindow {
    NativeWindowId id = 0;       // ours: the id CreateNativeWindow gave; foreign: the backend's own
    bool own = false;
    RECT rect;                   // the window rectangle, frame included
    RECT frameBounds;            // the visible frame without invisible borders or shadows
    std::wstring title;
    std::wstring className;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    DWORD processId = 0;
};

enum class EventKind {
    PointerMove,    // position
    ButtonDown,     // position, button
    ButtonUp,
    Wheel,          // position, wheelDelta (120 per notch, positive away from the user)
    HorizontalWheel,
    KeyDown,        // virtualKey, scanCode, extended, text (what the key types, may be empty)
    KeyUp,
    Text,           // text typed without a key of its own (input methods)
    PointerLeft,    // the pointer left all of our windows
    FocusIn,        // window took the keyboard focus
    FocusOut,
    CloseRequest,   // the user asked to close the window
    Configured,     // the window manager moved or resized the window: rect
    Exposed,        // rect (window pixels) must be presented again
    DisplayChanged, // monitors changed
    StateChanged,   // the window manager (or the user through it) minimised, maximised or restored: minimized, maximized, rect
    DragEnter,      // a drag of another program reached the window: position, drag, dragId, dropEffects
    DragOver,       // it moved over the window: the same
    DragLeave,      // it left the window or was cancelled: dragId
    Drop            // it was let go over the window: the same as DragEnter, drag with its contents
};

// What a drag from another program carries, in portable form. Until the
// drop only the kinds on offer are known (complete is false); the Drop
// event carries what could be fetched, so an offered kind may be empty.
struct DragData {
    bool offersFiles = false;
    bool offersPng = false;
    bool offersDib = false;
    bool offersText = false;
    bool complete = false;
    std::vector<std::wstring> files;  // whole paths
    std::vector<std::uint8_t> png;
    std::vector<std::uint8_t> dib;    // a packed DIB: header, colours, pixels
    std::optional<std::wstring> text;
};

enum class MouseButton { None = 0, Left = 1, Right = 2, Middle = 3, X1 = 4, X2 = 5 };

struct BackendEvent {
    EventKind kind = EventKind::PointerMove;
    NativeWindowId window = 0;   // ours under the pointer or with the focus; 0 when another program's
    bool grabbed = false;        // delivered only because of a grab
    POINT position;              // screen
    MouseButton button = MouseButton::None;
    int wheelDelta = 0;
    UINT virtualKey = 0;
    UINT scanCode = 0;
    bool extendedKey = false;
    std::wstring text;
    RECT rect;
    DWORD time = 0;              // milliseconds on the layer's clock
    bool minimized = false;      // StateChanged
    bool maximized = false;
    std::shared_ptr<const DragData> drag;
    std::uint64_t dragId = 0;    // one drag from its enter to its leave or drop
    DWORD dropEffects = 0;       // DROPEFFECT bits the drag's source allows
};

// The clipboard as the layer's store offers it to other programs.
class ClipboardSource {
public:
    virtual ~ClipboardSource() = default;
    // The store's contents in a portable form: PNG bytes of the bitmap
    // formats, UTF-8 text, and registered formats by name.
    virtual std::vector<std::uint8_t> PngBytes() = 0;
    // Whether there is a picture, without making its PNG bytes.
    virtual bool HasPng() { return !PngBytes().empty(); }
    virtual std::optional<std::string> Utf8Text() = 0;
    virtual std::vector<std::wstring> RegisteredFormatNames() = 0;
    virtual std::vector<std::uint8_t> RegisteredFormatBytes(const std::wstring& name) = 0;
};

// What other programs put on the clipboard, for the store to read.
struct ForeignClipboard {
    std::vector<std::uint8_t> png;
    std::optional<std::string> utf8Text;
    std::vector<std::wstring> uriList;
    std::vector<std::pair<std::wstring, std::vector<std::uint8_t>>> named;
};

// What another program's clipboard offers, before anything is read.
struct ForeignClipboardOffer {
    bool png = false;
    bool utf8Text = false;
    bool uriList = false;
    std::vector<std::wstring> named;  // other targets, by name
};

enum class ForeignFormat { Png, Utf8Text, UriList, Named };

class Backend {
public:
    virtual ~Backend() = default;

    // Native windows. Created hidden; the backing surface is the layer's.
    virtual NativeWindowId CreateNativeWindow(const NativeWindowSpec& spec) = 0;
    virtual void DestroyNativeWindow(NativeWindowId window) = 0;
    virtual void SetNativeWindowRect(NativeWindowId window, const RECT& rect) = 0;
    virtual void SetNativeWindowTitle(NativeWindowId window, const std::wstring& title) = 0;
    virtual void SetNativeWindowTopmost(NativeWindowId window, bool topmost) = 0;
    virtual void SetNativeWindowInputTransparent(NativeWindowId window, bool transparent) = 0;
    // The smallest and largest size (window pixels) the user may give a
    // resizable window through the window manager's frame: the track sizes
    // of WM_GETMINMAXINFO. Without a window manager nothing resizes it.
    virtual void SetNativeWindowSizeLimits(NativeWindowId /*window*/, SIZE /*minimum*/, SIZE /*maximum*/) {}
    // Opacity of the whole window, 0..255 (layered windows).
    virtual void SetNativeWindowOpacity(NativeWindowId window, BYTE alpha) = 0;
    virtual void ShowNativeWindow(NativeWindowId window, bool visible, bool activate) = 0;
    virtual void MinimizeNativeWindow(NativeWindowId window, bool minimized) = 0;
    virtual void MaximizeNativeWindow(NativeWindowId window, bool maximized) = 0;
    // Places the window directly below `above` (0: at the top of its band).
    virtual void RestackNativeWindow(NativeWindowId window, NativeWindowId above) = 0;
    virtual void LowerNativeWindowToBottom(NativeWindowId window) = 0;
    virtual void ActivateNativeWindow(NativeWindowId window) = 0;
    // The window that has the keyboard focus on the desktop: ours (own) or
    // another program's id; 0 when none.
    virtual NativeWindowId ForegroundWindow(bool* own) = 0;
    // Shows `damage` (window pixels) of the backing surface, an ARGB32
    // image surface of the window's size. Alpha is honoured for popups.
    virtual void PresentNativeWindow(NativeWindowId window, cairo_surface_t* backing, const RECT& damage) = 0;
    // A layered window was given a new picture (the premultiplied ARGB32
    // backing just presented): where the desktop can't blend, the window is
    // cut to the pixels that show (at least half covered), so transparent
    // ones are not drawn black.
    virtual void ShapeNativeWindowToPicture(NativeWindowId /*window*/, cairo_surface_t* /*picture*/) {}
    virtual void SetNativeWindowCursor(NativeWindowId window, const CursorImage& cursor) = 0;

    // Pointer position and warping.
    virtual POINT CursorPosition() = 0;
    virtual void SetCursorPosition(POINT position) = 0;
    // Physical state of a key or button (virtual-key code), for GetAsyncKeyState.
    virtual bool IsKeyPhysicallyDown(UINT virtualKey) = 0;

    // Events. NextEvent never blocks. Wait blocks until an event, Wake() or
    // the timeout (real milliseconds; none = no timeout) and returns false
    // only when the timeout passed. Wake may be called from any thread.
    virtual bool NextEvent(BackendEvent& event) = 0;
    virtual bool Wait(std::optional<std::uint32_t> timeoutMilliseconds) = 0;
    virtual void Wake() = 0;
    // The longest a wait with nothing pending under a virtual clock may
    // last before the layer calls it a stall (real milliseconds).
    virtual std::uint32_t StallLimitMilliseconds() = 0;

    // Grabs for the low-level hooks: while held, all keyboard (pointer)
    // input of the desktop arrives here, marked `grabbed` when it is not
    // meant for one of our windows. False when the system refused.
    virtual bool GrabKeyboard(bool grab) = 0;
    virtual bool GrabPointer(bool grab) = 0;
    // Input that a hook let through but that no window of ours receives:
    // the backend replays it to the program underneath where it can.
    virtual void ForwardInput(const BackendEvent& event) = 0;

    // Screen.
    virtual std::vector<MonitorDescription> Monitors() = 0;
    // An ARGB32 image surface of `rect` on the screen (other programs'
    // windows and ours, as shown); parts outside every monitor are black.
    // Null on failure. The caller owns the reference.
    virtual cairo_surface_t* GrabScreen(const RECT& rect) = 0;
    // Every top-level window on the screen in stacking order, top first.
    virtual std::vector<ScreenWindow> ScreenWindows() = 0;
    // One window of that list; false when it is not on the screen. A
    // backend that can look one window up cheaply overrides this, since
    // every query about another program's window comes here.
    virtual bool ScreenWindowOf(NativeWindowId window, ScreenWindow& out) {
        for (ScreenWindow& each : ScreenWindows()) {
            if (each.id != window) continue;
            out = std::move(each);
            return true;
        }
        return false;
    }
    // Changes to another program's window, as a window manager allows them.
    virtual bool ShowForeignWindow(NativeWindowId window, int showCommand) = 0;
    virtual bool RestackForeignWindow(NativeWindowId window, NativeWindowId above, bool topmost) = 0;
    virtual bool ActivateForeignWindow(NativeWindowId window) = 0;

    // Double-click limits of the desktop.
    virtual UINT DoubleClickTime() = 0;
    virtual SIZE DoubleClickSize() = 0;

    // Clipboard. The layer's store announces new contents; the backend
    // reads them through the source when another program asks. Store
    // hands the contents to the desktop's clipboard manager (before exit).
    virtual void OfferClipboard(std::shared_ptr<ClipboardSource> source) = 0;
    virtual void StoreClipboard() = 0;
    // Another program's clipboard contents, when another program owns it.
    virtual std::optional<ForeignClipboard> ReadForeignClipboard() = 0;
    // The same format by format, so that only what the program asks for
    // crosses to us: what is offered (none when no other program owns the
    // clipboard), then one format's bytes (UTF-8 for text, the list's text
    // for uriList), none when it could not be had in time. By default both
    // read everything through ReadForeignClipboard.
    virtual std::optional<ForeignClipboardOffer> ForeignClipboardOffers();
    virtual std::optional<std::vector<std::uint8_t>> ReadForeignClipboardFormat(ForeignFormat format,
                                                                                 const std::wstring& name);

    // Drag and drop from other programs. While a window accepts drops it
    // gets the drag events; the layer answers each DragEnter, DragOver and
    // Drop of a drag with the effect its target chose (DROPEFFECT bits,
    // none to refuse), which the backend passes on to the source.
    virtual void SetNativeWindowAcceptsDrops(NativeWindowId /*window*/, bool /*accept*/) {}
    virtual void AnswerDrag(std::uint64_t /*dragId*/, DWORD /*effect*/) {}

    // Common dialogs and printing.
    virtual DialogService& Dialogs() = 0;
    virtual PrintService& Printing() = 0;
};

// The backend of the process. None is ever made implicitly: the program
// installs the desktop backend when it starts (InstallDesktopBackend), and
// every test program the headless one. Calling this before is a
// programming error: it says so on stderr and aborts.
Backend& CurrentBackend();
// Installs a backend (owned) for the process; nullptr leaves none. Only
// while no window exists; safe against Wake() from other threads.
void InstallBackend(std::unique_ptr<Backend> backend);
// The installed backend, or null when none is.
Backend* InstalledBackend();
// Wakes the installed backend's wait; any thread may call it, also while
// another backend is being installed.
void WakeInstalledBackend();
// Installs the GTK backend on the X11 display named by DISPLAY (XWayland
// included). Empty on success; otherwise a message for the user (no
// DISPLAY, a Wayland session without X11, a display that can't be opened),
// and no backend is installed.
[[nodiscard]] std::string InstallDesktopBackend();

}  // namespace platform
