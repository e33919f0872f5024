#pragma once

// The window through which the user picks what to capture: a rectangle
// dragged out (area mode) or the window under the mouse (window mode).
// One borderless layered window over the whole virtual screen; it shows
// the screen as it was when the capture began (a frozen grab, fully
// opaque) and shades the selection or the hovered window's visible parts.
// Mouse buttons, Esc and Space come through low-level hooks, so they reach
// no other program while it runs.

#include "capture/fullscreen_app_watcher.h"
#include "capture/hud_dialog_base.h"
#include "capture/keyboard_hook.h"
#include "capture/monitors.h"
#include "capture/mouse_hook.h"
#include "capture/picture.h"
#include "capture/screenshot_result.h"
#include "capture/selection_cursor.h"
#include "capture/window_mode_cursor.h"
#include "capture/window_rect_map_cache.h"
#include "platform/win/window_layered.h"

#include <memory>
#include <vector>

namespace Screenshot {

// Result codes of ScreenshotDialog::RunModal.
enum OverlayResult : int {
    kOverlayClosed = 0,     // destroyed from outside without a selection
    kOverlaySelected = 1,   // a selection was made
    kOverlayCancelled = 2,  // Esc, right button, a full-screen app, closed by the user or the system
    kOverlayFailed = 3,     // the overlay could not be set up
    kOverlayLostFocus = 4,  // handled inside RunModal, never returned
};

constexpr UINT kTakeForegroundMessage = 0x401;  // WM_USER + 1
constexpr UINT kCancelOverlayMessage = 0x402;   // WM_USER + 2

struct Selection {
    int anchorX = 0;
    int anchorY = 0;
    int currentX = 0;
    int currentY = 0;
};

class ScreenshotDialog final : public HUDDialogBase<ScreenshotDialog> {
public:
    // `frozenScreen`: the screen grabbed before the overlay shows, drawn as
    // its picture (may be null); `immersive`: a full-screen app was showing,
    // so Space does nothing.
    ScreenshotDialog(bool windowMode, const Picture* frozenScreen, bool immersive);
    ~ScreenshotDialog() override;

    static const wchar_t* ClassName() { return L"PictrixSelectionOverlay"; }

    int RunModal();
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    bool WindowMode() const { return windowMode_; }
    // (left, top, right, bottom) in overlay client coordinates, which are
    // coordinates inside the virtual-screen picture.
    RECT SelectionRect() const;
    HWND HoveredWindow() const { return hoveredWindow_; }
    bool MenuGrabbed() const { return menuGrabbed_; }
    Picture& MenuImage() { return menuImage_; }
    const CapturePlacement& MenuInfo() const { return menuInfo_; }
    const MonitorList& Monitors() const { return monitors_; }
    POINT Position() const { return position_; }
    SIZE Size() const { return size_; }
    bool IsDragging() const { return dragging_; }

private:
    bool Initialize();
    bool MakeBuffers();
    void Close(int code);
    void OnCreate();
    void OnButtonDown();
    void OnLButtonUp();
    void OnKeyDown(UINT key);
    void RecomposeAll();
    void ComposeLayer(const RECT& rect, std::uint32_t value);
    void RefreshWindowMap();
    std::vector<RECT> HighlightRectsInClient() const;
    void UpdateOverlay();
    void PushDirtyRects();
    void DrawAreaMode();
    void DrawWindowMode();
    void HoverAt(POINT pt);
    void HoverNothing();
    void GrabHoveredMenu();
    void UpdateCursor();
    POINT CursorInClient() const;
    void InstallHooks();
    void UninstallHooks();
    void FreeBuffers();

    int result_ = kOverlayClosed;
    bool windowMode_;
    WindowRectMapCache windowMap_;
    Selection selection_;
    HWND hoveredWindow_ = nullptr;
    POINT position_{0, 0};
    SIZE size_{0, 0};
    HBITMAP backBuffer_ = nullptr;
    std::uint32_t* backBits_ = nullptr;  // top row first, no padding
    HDC backDc_ = nullptr;
    HGDIOBJ backOld_ = nullptr;
    std::vector<RECT> dirtyRects_;
    RECT lastHole_{0, 0, 0, 0};
    // Window mode: the rectangles the back buffer holds shaded, so that a
    // move only recomposes what it changes.
    std::vector<RECT> shadedRects_;
    using UpdateLayeredWindowIndirectFunction = BOOL (*)(HWND, const UPDATELAYEREDWINDOWINFO*);
    UpdateLayeredWindowIndirectFunction updateLayeredWindowIndirect_ = nullptr;
    bool initialized_ = false;
    bool closing_ = false;
    const Picture* frozenScreen_;
    bool immersive_;
    bool raisedOnce_ = false;
    MonitorList monitors_;
    std::shared_ptr<MetroModeChangeNotifier> notifier_;
    bool menuGrabbed_ = false;
    bool dragging_ = false;
    bool menuGrabBusy_ = false;
    HWND lastMenuWindow_ = nullptr;
    Picture menuImage_;
    CapturePlacement menuInfo_;
    std::vector<ScreenRectangle> highlightPieces_;
    using PointConversion = BOOL (*)(HWND, LPPOINT);
    PointConversion logicalToPhysicalPoint_ = nullptr;
    PointConversion physicalToLogicalPoint_ = nullptr;
    KeyboardHook keyboardHook_;
    MouseHook mouseHook_;
    std::unique_ptr<WindowModeCursor> windowCursor_;
    SelectionCursor coordinateCursor_;
};

}  // namespace Screenshot
