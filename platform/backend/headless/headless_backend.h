#pragma once

// The backend of the tests: a virtual desktop in memory. It has any
// layout of monitors (negative origins included), other programs' windows
// scripted by the test (frames, titles, classes, stacking, states, a fill
// colour), our own windows with the pixels they presented, input that the
// test injects and that reaches our windows or, when it doesn't, is logged
// as reaching the program underneath, scripted dialog answers and a PDF
// printer. It never blocks for real time except in Wait for a wake-up from
// another thread.

#include "platform/backend/backend.h"
#include "platform/backend/headless/headless_services.h"

#include <cairo.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace platform {

struct ForeignWindowSpec {
    RECT rect{100, 100, 500, 400};
    // The visible frame; empty means the same as rect.
    RECT frameBounds{};
    std::wstring title;
    std::wstring className = L"ForeignWindow";
    bool visible = true;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    DWORD processId = 4242;
    std::uint32_t color = 0xFF808080;  // ARGB fill of the frame bounds on the composed screen
};

struct HeadlessWindowState {
    NativeWindowSpec spec;
    RECT rect;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    bool inputTransparent = false;
    BYTE opacity = 255;
    SIZE minimumSize{0, 0};  // as last given for the window manager's frame
    SIZE maximumSize{0, 0};
    std::wstring title;
    CursorImage cursor;
    int presentCount = 0;
    bool acceptsDrops = false;
};

class HeadlessBackend : public Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    // Scripting the desktop.
    void SetMonitors(std::vector<MonitorDescription> monitors);
    NativeWindowId AddForeignWindow(const ForeignWindowSpec& spec);  // on top of its band
    void UpdateForeignWindow(NativeWindowId id, const ForeignWindowSpec& spec);
    void RemoveForeignWindow(NativeWindowId id);
    std::optional<ForeignWindowSpec> ForeignWindow(NativeWindowId id);
    void SetDesktopColor(std::uint32_t argb) { desktopColor_ = argb; }
    void SetStallLimit(std::uint32_t milliseconds) { stallLimit_ = milliseconds; }
    void SetDoubleClick(UINT milliseconds, SIZE size);

    // Input as a user gives it. Positions are screen pixels.
    void MovePointer(POINT position);
    void PressButton(MouseButton button);
    void ReleaseButton(MouseButton button);
    void Click(POINT position, MouseButton button = MouseButton::Left);
    void Wheel(int delta, bool horizontal = false);
    void PressKey(UINT virtualKey, std::wstring text = {}, UINT scanCode = 0, bool extended = false);
    void ReleaseKey(UINT virtualKey, UINT scanCode = 0, bool extended = false);
    void TapKey(UINT virtualKey, std::wstring text = {});
    void TypeText(const std::wstring& text);
    // The user activates another program's window.
    void ActivateForeign(NativeWindowId id);
    void RequestClose(NativeWindowId window);
    void MoveByWindowManager(NativeWindowId window, const RECT& rect);
    void ChangeDisplays(std::vector<MonitorDescription> monitors);

    // A drag from another program, as a user gives it. It starts at a
    // point and the pointer moves with it; while it is over one of our
    // windows that accepts drops, that window gets its events, which carry
    // only what the drag offers until the drop hands over the contents.
    // The offer is every kind the contents hold, and those flagged in
    // them (an offered kind left empty fails to arrive). Answers its id.
    std::uint64_t StartDrag(DragData contents, DWORD allowedEffects, POINT at);
    void MoveDrag(POINT at);
    void DropDrag();
    void CancelDrag();
    // The layer's answers to a drag's events so far, in order.
    std::vector<DWORD> DragAnswers(std::uint64_t dragId) const;

    // Reading what is shown.
    std::optional<HeadlessWindowState> WindowState(NativeWindowId window);
    std::vector<NativeWindowId> OwnWindows();
    // A copy of the pixels the window presented (window pixels); null when
    // none. The caller owns it.
    cairo_surface_t* PresentedPixels(NativeWindowId window);
    std::uint32_t PresentedPixel(NativeWindowId window, int x, int y);
    // The composed screen: desktop colour on monitors, black elsewhere,
    // then every visible window bottom to top.
    std::uint32_t ScreenPixel(POINT position);
    // Input that no window of ours received (it reached another program).
    std::vector<BackendEvent> ForwardedInputLog();
    void ClearForwardedInputLog();
    bool KeyboardGrabbed() const { return keyboardGrab_; }
    bool PointerGrabbed() const { return pointerGrab_; }
    HeadlessDialogService& ScriptedDialogs() { return dialogs_; }
    HeadlessPrintService& Printer() { return printing_; }
    void SetForeignClipboard(std::optional<ForeignClipboard> contents);
    std::shared_ptr<ClipboardSource> OfferedClipboard();
    int ClipboardStoreCount() const { return storeCount_; }
    // Every format read from the foreign clipboard, in order.
    const std::vector<ForeignFormat>& ForeignFormatReads() const { return foreignReads_; }
    // Reads of single formats fail from now on, as when the other program stops answering.
    void SetForeignReadsFail(bool fail) { foreignReadsFail_ = fail; }

    // Backend.
    NativeWindowId CreateNativeWindow(const NativeWindowSpec& spec) override;
    void DestroyNativeWindow(NativeWindowId window) override;
    void SetNativeWindowRect(NativeWindowId window, const RECT& rect) override;
    void SetNativeWindowTitle(NativeWindowId window, const std::wstring& title) override;
    void SetNativeWindowTopmost(NativeWindowId window, bool topmost) override;
    void SetNativeWindowInputTransparent(NativeWindowId window, bool transparent) override;
    void SetNativeWindowOpacity(NativeWindowId window, BYTE alpha) override;
    void SetNativeWindowSizeLimits(NativeWindowId window, SIZE minimum, SIZE maximum) override;
    void ShowNativeWindow(NativeWindowId window, bool visible, bool activate) override;
    void MinimizeNativeWindow(NativeWindowId window, bool minimized) override;
    void MaximizeNativeWindow(NativeWindowId window, bool maximized) override;
    void RestackNativeWindow(NativeWindowId window, NativeWindowId above) override;
    void LowerNativeWindowToBottom(NativeWindowId window) override;
    void ActivateNativeWindow(NativeWindowId window) override;
    NativeWindowId ForegroundWindow(bool* own) override;
    void PresentNativeWindow(NativeWindowId window, cairo_surface_t* backing, const RECT& damage) override;
    void SetNativeWindowCursor(NativeWindowId window, const CursorImage& cursor) override;
    POINT CursorPosition() override;
    void SetCursorPosition(POINT position) override;
    bool IsKeyPhysicallyDown(UINT virtualKey) override;
    bool NextEvent(BackendEvent& event) override;
    bool Wait(std::optional<std::uint32_t> timeoutMilliseconds) override;
    void Wake() override;
    std::uint32_t StallLimitMilliseconds() override { return stallLimit_; }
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
    UINT DoubleClickTime() override { return doubleClickTime_; }
    SIZE DoubleClickSize() override { return doubleClickSize_; }
    void OfferClipboard(std::shared_ptr<ClipboardSource> source) override;
    void StoreClipboard() override;
    std::optional<ForeignClipboard> ReadForeignClipboard() override;
    std::optional<std::vector<std::uint8_t>> ReadForeignClipboardFormat(ForeignFormat format,
                                                                        const std::wstring& name) override;
    void SetNativeWindowAcceptsDrops(NativeWindowId window, bool accept) override;
    void AnswerDrag(std::uint64_t dragId, DWORD effect) override;
    DialogService& Dialogs() override { return dialogs_; }
    PrintService& Printing() override { return printing_; }

private:
    bool DescribeScreenWindow(NativeWindowId id, ScreenWindow& out) const;
    struct Own {
        HeadlessWindowState state;
        cairo_surface_t* presented = nullptr;
    };
    struct Foreign {
        ForeignWindowSpec spec;
    };
    struct Drag {
        std::uint64_t id = 0;
        std::shared_ptr<const DragData> offer;
        std::shared_ptr<const DragData> contents;
        DWORD allowed = 0;
        NativeWindowId over = 0;  // our window that has its events
    };

    void Push(BackendEvent event);
    bool IsTopmost(NativeWindowId id) const;
    void PlaceInStack(NativeWindowId id, NativeWindowId above);
    bool Covers(NativeWindowId id, POINT p) const;
    bool AcceptsPointer(NativeWindowId id) const;
    NativeWindowId TopWindowAt(POINT p) const;  // own or foreign, 0 for the desktop
    void DeliverPointer(EventKind kind, MouseButton button, int wheelDelta);
    void DeliverKey(EventKind kind, UINT vk, std::wstring text, UINT scanCode, bool extended);
    void SetForegroundLocked(NativeWindowId id);
    void ComposeInto(cairo_t* cr, const RECT& area);
    NativeWindowId DropWindowAt(POINT p) const;
    void DeliverDrag(EventKind kind);
    DWORD Now() const;

    mutable std::mutex mutex_;  // guards events_ and woken_
    std::condition_variable signal_;
    std::deque<BackendEvent> events_;
    bool woken_ = false;

    std::vector<MonitorDescription> monitors_;
    std::map<NativeWindowId, Own> own_;
    std::map<NativeWindowId, Foreign> foreign_;
    std::vector<NativeWindowId> stack_;  // top first
    NativeWindowId nextId_ = 0x400001;
    NativeWindowId foreground_ = 0;
    NativeWindowId pointerOwner_ = 0;  // our window that holds the implicit grab of a press
    NativeWindowId lastPointerWindow_ = 0;
    POINT pointer_{};
    std::set<UINT> keysDown_;
    int buttonsDown_ = 0;
    bool keyboardGrab_ = false;
    bool pointerGrab_ = false;
    std::vector<BackendEvent> forwarded_;
    std::uint32_t desktopColor_ = 0xFF204060;
    std::uint32_t stallLimit_ = 2000;
    UINT doubleClickTime_ = 500;
    SIZE doubleClickSize_{4, 4};
    std::shared_ptr<ClipboardSource> clipboard_;
    std::optional<ForeignClipboard> foreignClipboard_;
    int storeCount_ = 0;
    std::vector<ForeignFormat> foreignReads_;
    bool foreignReadsFail_ = false;
    std::optional<Drag> drag_;
    std::uint64_t nextDragId_ = 1;
    std::map<std::uint64_t, std::vector<DWORD>> dragAnswers_;
    HeadlessDialogService dialogs_;
    HeadlessPrintService printing_;
};

// Installs a fresh headless backend for the process and returns it.
HeadlessBackend& InstallHeadlessBackend();

}  // namespace platform
