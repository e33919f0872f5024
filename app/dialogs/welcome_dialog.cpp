// Index: construction and results, initialisation (texts, title style,
// logo, icons, the mode), painting, colours, the buttons, the capture.

#include "app/dialogs/welcome_dialog.h"

#include "app/images/image_resource.h"
#include "platform/win/cursor.h"
#include "platform/win/icon_resource.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "platform/win/system_colors.h"
#include "platform/win/system_metrics.h"
#include "services/dynamic_library.h"
#include "services/localization.h"
#include "services/log.h"
#include "services/usage_events.h"

namespace {

// OnCaptureButton looks up the pressed button here to find the capture to run and the usage event
// to count.
struct ButtonChoice {
    int id;
    WelcomeDlg::Action mode;
    std::int32_t event;
};
constexpr ButtonChoice kButtonChoices[] = {
    {WelcomeDlg::kArea, Screenshot::kActionArea, 26527},
    {WelcomeDlg::kWindow, Screenshot::kActionWindow, 26528},
    {WelcomeDlg::kFullscreen, Screenshot::kActionFullScreenDelayed, 26526},
};

struct LocalizedText {
    int id;
    int stringId;
};
constexpr LocalizedText kTexts[] = {
    {WelcomeDlg::kTitle, 4380},  {WelcomeDlg::kPrompt, 4378}, {WelcomeDlg::kArea, 4374},
    {WelcomeDlg::kWindow, 4377}, {WelcomeDlg::kFullscreen, 4376}, {WelcomeDlg::kOr, 4379},
    {WelcomeDlg::kOpenFile, 4375},
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kTextStylePart = 1;
constexpr int kTextColorProperty = 3803;  // TMT_TEXTCOLOR
constexpr int kFontProperty = 210;        // TMT_FONT

using OpenThemeDataProc = HANDLE (*)(HWND, LPCWSTR);
using CloseThemeDataProc = HRESULT (*)(HANDLE);
using GetThemeColorProc = HRESULT (*)(HANDLE, int, int, int, COLORREF*);
using GetThemeFontProc = HRESULT (*)(HANDLE, HDC, int, int, int, LOGFONTW*);

}  // namespace

WelcomeDlg::WelcomeDlg(Action mode, bool copyToClipboard) : mode_(mode), copyToClipboard_(copyToClipboard) {}

// The brush is handed to Windows from the colour handlers and the font is in use by the title, so
// both have to last as long as the window does.
WelcomeDlg::~WelcomeDlg() {
    if (titleFont_) DeleteObject(titleFont_);
    if (backgroundBrush_) DeleteObject(backgroundBrush_);
}

bool WelcomeDlg::Succeeded() const { return result_ && result_->status == Screenshot::kCaptureSucceeded; }

// On failure the caller's vector is left as it was.
bool WelcomeDlg::GetImageBytes(std::vector<std::uint8_t>& bytes) const {
    if (!Succeeded()) return false;
    bytes = result_->imageBytes;
    return true;
}

Screenshot::ImageInfo WelcomeDlg::GetImageInfo() const { return Succeeded() ? result_->imageInfo : Screenshot::ImageInfo{}; }

std::string WelcomeDlg::GetWindowList() const { return Succeeded() ? result_->windowList : std::string(); }

HWND WelcomeDlg::GetCapturedWindow() const { return Succeeded() ? result_->capturedWindow : nullptr; }

// --- initialisation

LRESULT WelcomeDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    CenterWindow(GetParent());
    SetTexts();
    backgroundBrush_ = CreateSolidBrush(kWhite);
    StyleTitle();
    // May come back empty; OnPaint then draws no logo.
    logo_ = LoadImageResource(IDB_WELCOME_LOGO);
    ::ShowWindow(GetDlgItem(kLogoPlace), SW_HIDE);
    SetIcons();
    // Choosing is the one mode that lets the window appear. Opening a file ends at once with code
    // 1 and no capture, and the other modes capture right here, while showDialog_ is still false
    // and the window hidden.
    if (mode_ == Screenshot::kActionChoose) {
        showDialog_ = true;
    } else if (mode_ == Screenshot::kActionOpenFile) {
        EndDialog(1);
    } else {
        RunCapture();
    }
    return TRUE;
}

void WelcomeDlg::SetTexts() {
    for (const LocalizedText& text : kTexts) ::SetWindowTextW(GetDlgItem(text.id), GetLocalizedString(text.stringId).c_str());
}

void WelcomeDlg::StyleTitle() {
    // The theme's style is preferred. The rest is the fallback: the system's hot-light colour and
    // an enlarged copy of the title's current font.
    if (StyleTitleFromTheme()) return;
    titleColour_ = GetSysColor(COLOR_HOTLIGHT);
    const auto current = reinterpret_cast<HFONT>(::SendMessageW(GetDlgItem(kTitle), WM_GETFONT, 0, 0));
    LOGFONTW font{};
    // GetObjectW returns the number of bytes it stored, so anything but a full LOGFONTW keeps the
    // present font. The colour set above still applies.
    if (!current || GetObjectW(current, sizeof(font), &font) != sizeof(font)) return;
    // Four units larger, whichever sign the height is given in.
    font.lfHeight = font.lfHeight < 1 ? font.lfHeight - 4 : font.lfHeight + 4;
    ReplaceTitleFont(font);
}

// The desktop's text style for titles, where a theme library gives one.
bool WelcomeDlg::StyleTitleFromTheme() {
    DynamicLibrary themes(L"uxtheme.dll");
    auto open = reinterpret_cast<OpenThemeDataProc>(themes.GetProc("OpenThemeData"));
    auto close = reinterpret_cast<CloseThemeDataProc>(themes.GetProc("CloseThemeData"));
    auto color = reinterpret_cast<GetThemeColorProc>(themes.GetProc("GetThemeColor"));
    auto fontOf = reinterpret_cast<GetThemeFontProc>(themes.GetProc("GetThemeFont"));
    // The functions are looked up at run time, so a system lacking any of them gets the fallback
    // in StyleTitle instead of a program that fails to start.
    if (!open || !close || !color || !fontOf) return false;
    HANDLE theme = open(m_hWnd, L"TEXTSTYLE");
    if (!theme) return false;
    COLORREF themed = 0;
    const bool coloured = SUCCEEDED(color(theme, kTextStylePart, 0, kTextColorProperty, &themed));
    if (coloured) {
        titleColour_ = themed;
        HDC screen = GetDC(nullptr);
        HGDIOBJ previous = SelectObject(screen, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
        LOGFONTW font{};
        // The font is optional: if the theme has none, the title keeps its font and the method
        // still answers true. The colour alone decides the answer, since StyleTitle would
        // otherwise replace it.
        if (SUCCEEDED(fontOf(theme, screen, kTextStylePart, 0, kFontProperty, &font))) ReplaceTitleFont(font);
        SelectObject(screen, previous);
        ReleaseDC(nullptr, screen);
    }
    close(theme);
    return coloured;
}

// Takes a description and owns the font made from it in titleFont_. If no font can be made, the
// title keeps the one it has.
void WelcomeDlg::ReplaceTitleFont(const LOGFONTW& font) {
    HFONT made = CreateFontIndirectW(&font);
    if (!made) return;
    ::SendMessageW(GetDlgItem(kTitle), WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    // The old font is deleted after the control has received the new one, so the title is never
    // left drawing with a deleted font.
    if (titleFont_) DeleteObject(titleFont_);
    titleFont_ = made;
}

void WelcomeDlg::SetIcons() {
    HINSTANCE module = GetModuleHandleW(nullptr);
    // Loaded without LR_SHARED, so these icons belong to the dialog and OnDestroy has to destroy
    // them.
    const auto load = [module](int widthMetric, int heightMetric) {
        return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
                                             GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric),
                                             LR_DEFAULTCOLOR));
    };
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(load(SM_CXICON, SM_CYICON)));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(load(SM_CXSMICON, SM_CYSMICON)));
}

LRESULT WelcomeDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    for (WPARAM kind : {ICON_BIG, ICON_SMALL}) {
        // Setting a null icon returns the one that was in place, so the window has let go of it
        // before it is destroyed.
        auto icon = reinterpret_cast<HICON>(SendMessage(WM_SETICON, kind, 0));
        if (icon) DestroyIcon(icon);
    }
    // Lets the normal handling of WM_DESTROY go on after this clean-up.
    handled = FALSE;
    return 0;
}

// --- painting and colours

LRESULT WelcomeDlg::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even without a logo. They mark the window as painted; otherwise
    // Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT place{};
    ::GetWindowRect(GetDlgItem(kLogoPlace), &place);
    // The placeholder is hidden but keeps its position, which marks where the logo goes.
    // GetWindowRect answers in screen coordinates, while the drawing below needs client ones.
    POINT origin{place.left, place.top};
    ScreenToClient(&origin);
    if (dc && logo_) {
        const int width = static_cast<int>(logo_->GetWidth());
        const int height = static_cast<int>(logo_->GetHeight());
        HDC memory = CreateCompatibleDC(dc);
        // Made to match the window's context, not the memory one: a new memory context holds a
        // monochrome bitmap, and a match for that would lose the colours.
        HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        {
            // The inner block ends the Graphics object before BitBlt reads the bitmap, so its
            // drawing is complete and it no longer uses the context.
            Gdiplus::Graphics graphics(memory);
            Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
            // Transparent parts of the logo show this white, the same as the dialog's background.
            // Copying the finished picture in one go avoids flicker.
            graphics.FillRectangle(&white, 0, 0, width, height);
            graphics.DrawImage(logo_.get(), 0, 0, width, height);
        }
        BitBlt(dc, origin.x, origin.y, width, height, memory, 0, 0, SRCCOPY);
        // A bitmap can't be deleted while it is selected in a context, so the old one goes back
        // first.
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
    EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT WelcomeDlg::OnWindowPosChanging(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
    // Strips the request to show the window for as long as showDialog_ is false. This keeps the
    // dialog invisible when a capture runs straight from OnInitDialog, although the modal start
    // tries to show it.
    if (!showDialog_ && position) position->flags &= ~SWP_SHOWWINDOW;
    handled = FALSE;
    return 0;
}

LRESULT WelcomeDlg::OnColorStatic(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    auto dc = reinterpret_cast<HDC>(wParam);
    // The brush fills the control and this colour fills behind its letters. Both must be white, or
    // the text would stand on boxes of another colour.
    SetBkColor(dc, kWhite);
    if (::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kTitle) SetTextColor(dc, titleColour_);
    return reinterpret_cast<LRESULT>(backgroundBrush_);
}

LRESULT WelcomeDlg::OnColorBackground(UINT, WPARAM, LPARAM, BOOL&) {
    return reinterpret_cast<LRESULT>(backgroundBrush_);
}

// --- the buttons and the capture

LRESULT WelcomeDlg::OnCancel(WORD, WORD, HWND, BOOL&) {
    Log("User canceled");
    EndDialog(2);
    return 0;
}

LRESULT WelcomeDlg::OnCaptureButton(WORD, WORD id, HWND, BOOL&) {
    // A capture already made is the dialog's answer; later presses change nothing.
    if (result_) return 0;
    for (const ButtonChoice& choice : kButtonChoices) {
        if (choice.id != id) continue;
        CountUsageEvent(choice.event);
        CountUsageEvent(kAnyCaptureButtonEvent);
        // Hidden before the capture starts, so that the dialog does not cover what is being
        // captured.
        ShowWindow(SW_HIDE);
        mode_ = choice.mode;
        // The copy flag given to the constructor holds for a capture started from OnInitDialog;
        // one chosen by button runs without it.
        copyToClipboard_ = false;
        RunCapture();
    }
    return 0;
}

LRESULT WelcomeDlg::OnOpenFile(WORD, WORD, HWND, BOOL&) {
    Log("Selecting file to open");
    // Code 1 also stands for a successful capture, so the caller tells the two apart by GetMode.
    // No capture runs here and result_ stays empty.
    mode_ = Screenshot::kActionOpenFile;
    EndDialog(1);
    return 0;
}

void WelcomeDlg::RunCapture() {
    // Stored before the dialog ends, so the accessors can be read after the modal call returns. An
    // empty result, or any status other than success, leaves the end code at 2.
    result_ = Screenshot::CaptureScreenshot(mode_, copyToClipboard_);
    int endCode = 2;
    if (result_ && result_->status == Screenshot::kCaptureSucceeded) {
        if (mode_ == Screenshot::kActionArea) Log("Area screenshot taken");
        if (mode_ == Screenshot::kActionWindow) Log("Window screenshot taken");
        if (mode_ == Screenshot::kActionFullScreen) Log("Full screenshot taken");
        endCode = 1;
    }
    EndDialog(endCode);
}
