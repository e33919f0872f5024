#pragma once

// The desktop backend: GTK 3 on an X11 display (XWayland included).
//
// Each native window is a GtkWindow without children whose pixels the
// layer owns: presenting puts them on the X window at once (XPutImage and
// a sync, so program code that paints between sleeps is seen) and keeps a
// copy that answers exposures. The layer works in physical pixels with the
// primary monitor's origin at (0, 0); GDK's integer scale only decides the
// GtkWindow's logical size, never the size of our surfaces. Overlays and
// tooltips are override-redirect; other popups (dialogs, the countdown)
// are managed, undecorated windows. Every query of another program's
// window traps X errors, and no other program's window is ever changed.

#include "platform/backend/backend.h"
#include "platform/backend/gtk/x_monitors.h"
#include "platform/backend/gtk/x_screen_grabber.h"
#include "platform/backend/gtk/x_window_list.h"

#include <gtk/gtk.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {
class GtkClipboardBridge;
class GtkPrintChoice;
class GtkDropBridge;
}  // namespace platform

namespace platform::gtk {

class HookGrabs;

class GtkBackend final : public Backend {
public:
    // Opens the display; null with `error` set when there is no X11 display.
    // One per process: destroying it closes GDK's display for good.
    static std::unique_ptr<GtkBackend> Create(std::string& error);
    ~GtkBackend() override;

    // Windows.
    NativeWindowId CreateNativeWindow(const NativeWindowSpec& spec) override;
    void DestroyNativeWindow(NativeWindowId window) override;
    void SetNativeWindowRect(NativeWindowId window, const RECT& rect) override;
    void SetNativeWindowTitle(NativeWindowId window, const std::wstring& title) override;
    void SetNativeWindowTopmost(NativeWindowId window, bool topmost) override;
    void SetNativeWindowInputTransparent(NativeWindowId window, bool transparent) override;
    void SetNativeWindowSizeLimits(NativeWindowId window, SIZE minimum, SIZE maximum) override;
    void SetNativeWindowOpacity(NativeWindowId window, BYTE alpha) override;
    void ShowNativeWindow(NativeWindowId window, bool visible, bool activate) override;
    void MinimizeNativeWindow(NativeWindowId window, bool minimized) override;
    void MaximizeNativeWindow(NativeWindowId window, bool maximized) override;
    void RestackNativeWindow(NativeWindowId window, NativeWindowId above) override;
    void LowerNativeWindowToBottom(NativeWindowId window) override;
    void ActivateNativeWindow(NativeWindowId window) override;
    NativeWindowId ForegroundWindow(bool* own) override;
    void PresentNativeWindow(NativeWindowId window, cairo_surface_t* backing, const RECT& damage) override;
    void ShapeNativeWindowToPicture(NativeWindowId window, cairo_surface_t* picture) override;
    void SetNativeWindowCursor(NativeWindowId window, const CursorImage& cursor) override;

    POINT CursorPosition() override;
    void SetCursorPosition(POINT position) override;
    bool IsKeyPhysicallyDown(UINT virtualKey) override;

    bool NextEvent(BackendEvent& event) override;
    bool Wait(std::optional<std::uint32_t> timeoutMilliseconds) override;
    void Wake() override;
    std::uint32_t StallLimitMilliseconds() override { return 2000; }

    bool GrabKeyboard(bool grab) override;
    bool GrabPointer(bool grab) override;
    void ForwardInput(const BackendEvent& event) override;

    std::vector<MonitorDescription> Monitors() override;
    cairo_surface_t* GrabScreen(const RECT& rect) override;
    std::vector<ScreenWindow> ScreenWindows() override;
    bool ScreenWindowOf(NativeWindowId window, ScreenWindow& out) override;
    bool ShowForeignWindow(NativeWindowId window, int showCommand) override;
    bool RestackForeignWindow(NativeWindowId window, NativeWindowId above, bool topmost) override;
    bool ActivateForeignWindow(NativeWindowId window) override;

    UINT DoubleClickTime() override;
    SIZE DoubleClickSize() override;

    void OfferClipboard(std::shared_ptr<ClipboardSource> source) override;
    void StoreClipboard() override;
    std::optional<ForeignClipboard> ReadForeignClipboard() override;
    std::optional<ForeignClipboardOffer> ForeignClipboardOffers() override;
    std::optional<std::vector<std::uint8_t>> ReadForeignClipboardFormat(ForeignFormat format,
                                                                         const std::wstring& name) override;

    void SetNativeWindowAcceptsDrops(NativeWindowId window, bool accept) override;
    void AnswerDrag(std::uint64_t dragId, DWORD effect) override;

    DialogService& Dialogs() override;
    PrintService& Printing() override;

    // For the desktop: whether a compositor runs (translucency and fades
    // are real only then), and GDK's integer scale.
    bool CompositorRunning() const;
    int Scale() const { return scale_; }
    Display* XDisplay() const { return display_; }
    // Our window's GtkWindow, for dialogs that must be owned by it; null
    // when the id is not ours.
    GtkWindow* GtkWindowOf(NativeWindowId window) const;

    // Called by the signal handlers.
    struct Own;
    void Push(BackendEvent event);
    void OnConfigure(Own& own, GdkEventConfigure* event);
    void OnWindowState(Own& own, GdkEventWindowState* event);
    void OnPointer(Own& own, GdkEvent* event);
    void OnKey(Own& own, GdkEventKey* event);
    void OnCommit(Own& own, const char* text);
    void OnFocus(Own& own, bool in);
    void OnCrossing(Own& own, GdkEventCrossing* event);
    void OnMapped(Own& own);
    void ReportIfMoved(Own& own, int width, int height);
    gboolean OnDraw(Own& own, cairo_t* cr);
    GdkFilterReturn OnXEvent(XEvent* event);

private:
    GtkBackend(GdkDisplay* display, Display* xdisplay);

    Own* Find(NativeWindowId window);
    const Own* Find(NativeWindowId window) const;
    NativeWindowId IdOfXWindow(Window xid) const;
    ScreenWindow ToScreenWindow(const XWindowEntry& entry) const;
    void PlaceWindow(Own& own);
    RECT WithFrameOnWorkArea(const Own& own) const;
    void RequestFrameExtents(const Own& own);
    POINT FromRoot(double x, double y) const;
    DWORD Now() const;
    void NotePointer(POINT position);
    void WaitForHiddenWindows();
    void PumpPending(int limit);
    bool PointerOverOwnWindow();
    NativeWindowId IdOfFocus(Window focus) const;

    GdkDisplay* gdkDisplay_;
    Display* display_;
    int scale_ = 1;
    XMonitors monitors_;
    std::unique_ptr<XScreenGrabber> grabber_;
    XWindowList windowList_;
    // Other programs' windows as the latest list saw them; they answer
    // one-window queries until the program next takes events.
    std::map<NativeWindowId, ScreenWindow> listedForeign_;
    bool listedFresh_ = false;
    std::unique_ptr<HookGrabs> grabs_;
    std::map<NativeWindowId, std::unique_ptr<Own>> own_;
    NativeWindowId nextId_ = (NativeWindowId{1} << 40) + 1;  // never an X window id
    std::deque<BackendEvent> events_;
    std::atomic<bool> woken_{false};
    std::optional<POINT> lastPointer_;
    NativeWindowId pointerWindow_ = 0;
    bool pendingLeave_ = false;
    guint32 lastUserTime_ = 0;
    NativeWindowId focused_ = 0;
    std::shared_ptr<GtkPrintChoice> printChoice_;  // what the print dialog chose, for the print job
    std::unique_ptr<DialogService> dialogs_;
    std::unique_ptr<PrintService> printing_;
    std::unique_ptr<GtkClipboardBridge> clipboard_;
    std::unique_ptr<GtkDropBridge> drops_;
};

}  // namespace platform::gtk
