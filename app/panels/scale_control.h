#pragma once

// The zoom control on the footer: the percent, a zoom-out button, a slider
// over the zoom stops and a zoom-in button. It follows the viewport of the
// editor the frame attached and sets its zoom. None of its parts takes the
// keyboard focus; each shows the footer bar's picture under it.

#include "editor/viewport.h"
#include "platform/imaging/gdiplus.h"
#include "platform/wtl/message_map.h"
#include "platform/wtl/window_impl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CScaleControl : public CWindowImpl<CScaleControl, CWindow, CControlWinTraits>,
                      public CairoEditor::Viewport::Observer {
public:
    DECLARE_WND_CLASS_EX(L"PictrixScaleControl", 0, -1)

    using UsageCounter = std::function<void(std::int32_t)>;

    class CPercentsStatic : public CWindowImpl<CPercentsStatic, CWindow, CControlWinTraits> {
    public:
        DECLARE_WND_SUPERCLASS(L"PictrixPercentsStatic", L"STATIC")

        // Its ideal size, or (0, 0) when the window could not be made.
        SIZE Create(CScaleControl& owner);
        // Wide enough for "WWW%" in the bar's font.
        SIZE GetIdealSize();
        void SetPercent(int percent);
        const std::wstring& Text() const { return text_; }

        BEGIN_MSG_MAP(CPercentsStatic)
            MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
            MESSAGE_HANDLER(WM_PAINT, OnPaint)
            MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
            MESSAGE_HANDLER(WM_THEMECHANGED, OnThemeChanged)
        END_MSG_MAP()

    private:
        LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
        LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
        LRESULT OnThemeChanged(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
        void TakeBarFont();

        HWND background_ = nullptr;
        std::wstring text_;
    };

    class CScaleButton : public CWindowImpl<CScaleButton, CWindow, CControlWinTraits> {
    public:
        DECLARE_WND_CLASS_EX(L"PictrixScaleButton", 0, -1)

        // The image's size, 16 x 16 without an image; (0, 0) without a window.
        SIZE Create(CScaleControl& owner, int controlId, UINT imageId, UINT doubleSizeImageId);
        bool IsHot() const { return hover_; }
        bool IsPressed() const { return pressed_; }

        BEGIN_MSG_MAP(CScaleButton)
            MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
            MESSAGE_HANDLER(WM_PAINT, OnPaint)
            MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
            MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
            MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
            MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
            MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
            MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
        END_MSG_MAP()

    private:
        LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
        LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
        LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
        LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
        LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
        LRESULT OnMouseLeave(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
        LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

        HWND background_ = nullptr;
        std::shared_ptr<Gdiplus::Bitmap> image_;
        bool hover_ = false;
        bool pressed_ = false;
        bool tracking_ = false;
    };

    class CScaleTrackBar : public CWindowImpl<CScaleTrackBar, CWindow, CControlWinTraits> {
    public:
        DECLARE_WND_SUPERCLASS(L"PictrixScaleTrackBar", L"msctls_trackbar32")

        // 112 x 24 up to 96 dpi, 224 x 32 above; (0, 0) without a window.
        SIZE Create(CScaleControl& owner);
        // Moves to the stop nearest to percent and remembers the position.
        void SetPercent(int percent);
        int GetPercent();
        int LastPosition() const { return lastPosition_; }

        BEGIN_MSG_MAP(CScaleTrackBar)
            MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
            MESSAGE_HANDLER(WM_PAINT, OnPaint)
            MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
            MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
            // A quick second press may come as a double-click.
            MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDown)
            MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
        END_MSG_MAP()

    private:
        LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
        LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
        LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
        LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

        CScaleControl* owner_ = nullptr;
        HWND background_ = nullptr;
        int lastPosition_ = -1;
        DWORD lastThumbPress_ = 0;
    };

    CScaleControl() = default;
    ~CScaleControl() override;
    CScaleControl(const CScaleControl&) = delete;
    CScaleControl& operator=(const CScaleControl&) = delete;

    HWND Create(HWND parent);
    // Null detaches; the control never owns the viewport.
    void SetViewport(CairoEditor::Viewport* viewport);
    CairoEditor::Viewport* GetViewport() const { return viewport_; }
    void SetUsageCounter(UsageCounter counter) { countUsage_ = std::move(counter); }
    SIZE GetSize() const { return size_; }
    int GetPercent() const { return percent_; }
    HWND BackgroundWindow() const { return background_; }
    CPercentsStatic& Label() { return label_; }
    CScaleTrackBar& Slider() { return slider_; }
    CScaleButton& ZoomOutButton() { return zoomOut_; }
    CScaleButton& ZoomInButton() { return zoomIn_; }

    void OnZoomChanged(double scale);
    void OnOriginChanged(int, int) override {}
    void OnClientSizeChanged(int, int) override {}
    void OnScaleChanged(double scale) override { OnZoomChanged(scale); }

    BEGIN_MSG_MAP(CScaleControl)
        MESSAGE_HANDLER(WM_HSCROLL, OnHScroll)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
        MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
        MESSAGE_HANDLER(WM_THEMECHANGED, OnThemeChanged)
    END_MSG_MAP()

private:
    friend class CScaleTrackBar;

    LRESULT OnHScroll(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnThemeChanged(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void Layout(SIZE label, SIZE zoomOut, SIZE slider, SIZE zoomIn);

    HWND background_ = nullptr;
    SIZE size_{170, 32};
    CairoEditor::Viewport* viewport_ = nullptr;
    int percent_ = 100;
    CPercentsStatic label_;
    CScaleButton zoomOut_;
    CScaleButton zoomIn_;
    CScaleTrackBar slider_;
    int sliderOffset_ = 2;
    UsageCounter countUsage_;
};

// Keeps the focus away from the zoom control: back to the window that had it.
void RefuseFocus(HWND lostFocus);
