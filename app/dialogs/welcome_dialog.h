#pragma once

// The start dialog: offers Area, Window, Fullscreen or Open file when the
// program starts without a capture action, and is the vehicle every
// capture runs through. For a mode other than 0 it never shows: it runs
// the capture from its initialisation and ends. End codes: 1 a capture
// succeeded or Open file was chosen, 2 a capture failed or was cancelled
// or the dialog was closed.

#include "capture/capture_screenshot.h"
#include "capture/screenshot_result.h"
#include "platform/imaging/gdiplus.h"
#include "platform/win/gdi.h"
#include "platform/wtl/dialog_impl.h"
#include "res/resource_ids.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WelcomeDlg : public WTL::CDialogImpl<WelcomeDlg>, public WelcomeDlgTypes {
public:
    enum { IDD = IDD_WELCOME };
    enum ControlId {
        kTitle = 1012,
        kPrompt = 1013,
        kOr = 1014,
        kArea = 1015,
        kWindow = 1016,
        kFullscreen = 1017,
        kOpenFile = 1018,
        kLogoPlace = 1019,
    };

    WelcomeDlg(Action mode, bool copyToClipboard);
    ~WelcomeDlg();
    WelcomeDlg(const WelcomeDlg&) = delete;
    WelcomeDlg& operator=(const WelcomeDlg&) = delete;

    BEGIN_MSG_MAP(WelcomeDlg)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnColorStatic)
        MESSAGE_HANDLER(WM_CTLCOLORDLG, OnColorBackground)
        MESSAGE_HANDLER(WM_CTLCOLORBTN, OnColorBackground)
        COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
        COMMAND_RANGE_HANDLER(kArea, kFullscreen, OnCaptureButton)
        COMMAND_ID_HANDLER(kOpenFile, OnOpenFile)
    END_MSG_MAP()

    // Runs the capture of the current mode and ends the dialog with its outcome.
    void RunCapture();

    Action GetMode() const { return mode_; }
    // The capture's result, whatever its status; empty until one ran.
    std::shared_ptr<ScreenshotResult> GetResult() const { return result_; }
    // The accessors give their value only after a successful capture.
    bool GetImageBytes(std::vector<std::uint8_t>& bytes) const;
    Screenshot::ImageInfo GetImageInfo() const;
    std::string GetWindowList() const;
    HWND GetCapturedWindow() const;

    // The event each capture button counts before the common one.
    static constexpr std::int32_t kAnyCaptureButtonEvent = 26500;

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnWindowPosChanging(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnColorStatic(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnColorBackground(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
    LRESULT OnCaptureButton(WORD, WORD, HWND, BOOL&);
    LRESULT OnOpenFile(WORD, WORD, HWND, BOOL&);

    void SetTexts();
    void StyleTitle();
    bool StyleTitleFromTheme();
    void ReplaceTitleFont(const LOGFONTW& font);
    void SetIcons();
    bool Succeeded() const;

    Action mode_;
    bool copyToClipboard_;
    std::shared_ptr<ScreenshotResult> result_;
    HBRUSH backgroundBrush_ = nullptr;
    COLORREF titleColour_ = 0;
    HFONT titleFont_ = nullptr;
    std::shared_ptr<Gdiplus::Image> logo_;
    bool showDialog_ = false;
};
