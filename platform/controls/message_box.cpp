/*
 * Shows a modal message box built from an in-memory dialog template and returns the id of the
 * button that answered it. MessageBoxW fills a Box on its stack and passes its address to
 * BoxProcedure, which keeps it in the dialog's DWLP_USER slot for later messages. At
 * initialisation the font is made first and Layout then measures with it, so the sizes in the
 * template are only provisional. Painting relies on the band position that Layout stored. The
 * brushes and the font are released once the modal call has returned.
 */
#include "platform/controls/message_box.h"

#include "platform/controls/button_control.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/static_control.h"
#include "platform/win/clipboard.h"
#include "platform/win/error.h"
#include "platform/win/global_memory.h"
#include "platform/win/monitor.h"
#include "platform/win/mul_div.h"
#include "platform/wtl/dialog_template.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr COLORREF kBand = 0xF3F3F3;

// The text points to a string literal, so nothing here needs freeing.
struct BoxButton {
    int id;
    const wchar_t* text;
};

// The order is both the order on screen and the numbering that the default-button bits refer to.
// An unknown type gives an empty list, which MessageBoxW rejects.
std::vector<BoxButton> ButtonsFor(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OK: return {{IDOK, L"OK"}};
        case MB_OKCANCEL: return {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
        case MB_ABORTRETRYIGNORE: return {{IDABORT, L"&Abort"}, {IDRETRY, L"&Retry"}, {IDIGNORE, L"&Ignore"}};
        case MB_YESNOCANCEL: return {{IDYES, L"&Yes"}, {IDNO, L"&No"}, {IDCANCEL, L"Cancel"}};
        case MB_YESNO: return {{IDYES, L"&Yes"}, {IDNO, L"&No"}};
        case MB_RETRYCANCEL: return {{IDRETRY, L"&Retry"}, {IDCANCEL, L"Cancel"}};
        case MB_CANCELTRYCONTINUE: return {{IDCANCEL, L"Cancel"}, {IDTRYAGAIN, L"&Try Again"}, {IDCONTINUE, L"&Continue"}};
        default: return {};
    }
}

// Lives on MessageBoxW's stack for the whole modal call; the dialog holds only a pointer to it.
struct Box {
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
    std::vector<BoxButton> buttons;
    HBRUSH white = nullptr;
    HBRUSH band = nullptr;
    HFONT font = nullptr;  // the message font made for the box's density
    // Client y where the white area ends and the button band begins. Layout sets it and Erase
    // reads it.
    int bandTop = 0;
};

bool HasButton(const Box& box, int id) {
    return std::any_of(box.buttons.begin(), box.buttons.end(), [id](const BoxButton& b) { return b.id == id; });
}

// MB_DEFBUTTON2 is 0x100, which shifts down to index 1. A number beyond the last button, such as
// MB_DEFBUTTON4 in a Yes/No box, falls back to the first.
int DefaultIndex(const Box& box) {
    const int wanted = static_cast<int>((box.type & MB_DEFMASK) >> 8);
    return wanted < static_cast<int>(box.buttons.size()) ? wanted : 0;
}

DLGTEMPLATE MakeTemplate(const Box& box) {
    DLGTEMPLATE t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    if (box.type & (MB_TOPMOST | MB_SYSTEMMODAL)) t.dwExtendedStyle |= WS_EX_TOPMOST;
    // Placeholder size: Layout replaces it, and places the controls, before the box is shown.
    t.cx = 200;
    t.cy = 60;
    t.title = box.caption;
    t.fontFace = L"Segoe UI";
    t.pointSize = 9;
    DLGITEMTEMPLATE text;
    // SS_NOPREFIX shows an ampersand in the message as it is. SS_EDITCONTROL and SS_NOPREFIX have
    // their counterparts in MeasureText's flags; change both together, or the text may not fit its
    // measured rectangle.
    text.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL;
    text.id = kMessageBoxTextId;
    text.windowClass = WC_STATICW;
    text.title = box.text;
    t.items.push_back(text);
    if (box.type & MB_ICONMASK) {
        DLGITEMTEMPLATE icon;
        // Owner drawing brings the picture back to BoxProcedure as WM_DRAWITEM.
        icon.style = WS_CHILD | WS_VISIBLE | SS_OWNERDRAW;
        icon.id = kMessageBoxIconId;
        icon.windowClass = WC_STATICW;
        t.items.push_back(icon);
    }
    const int defaultIndex = DefaultIndex(box);
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        DLGITEMTEMPLATE button;
        button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (static_cast<int>(i) == defaultIndex ? BS_DEFPUSHBUTTON : 0);
        // Only the first button opens a group, so the arrow keys move among all the buttons.
        if (i == 0) button.style |= WS_GROUP;
        button.id = static_cast<DWORD>(box.buttons[i].id);
        button.windowClass = WC_BUTTONW;
        button.title = box.buttons[i].text;
        t.items.push_back(button);
    }
    return t;
}

// DT_CALCRECT draws nothing and adjusts the rectangle to the wrapped text. Without a DC a one-line
// guess is returned so that layout can go on.
SIZE MeasureText(HWND dialog, const std::wstring& text, int wrapWidth) {
    HDC dc = GetDC(dialog);
    if (!dc) return SIZE{wrapWidth, 20};
    // Uses the font the dialog reports, so UseDensityFont has to run before this.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    RECT box{0, 0, wrapWidth, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL);
    // The old font goes back before the DC is released, so the DC does not keep a font that is
    // deleted later.
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return SIZE{box.right - box.left, box.bottom - box.top};
}

// Limits the text to three fifths of the monitor's work area but never goes below the scaled 160.
// Where scaling changes nothing, a work area 600 wide gives 360, one 1920 wide gives 480, and one
// 200 wide gives 160 instead of 120.
int WrapWidth(HWND dialog, int dpi) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    int width = ScaleToDpi(480, dpi);
    if (GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &info))
        width = std::min<int>(width, (info.rcWork.right - info.rcWork.left) * 3 / 5);
    return std::max(ScaleToDpi(160, dpi), width);
}

int ButtonWidth(HWND button, int dpi) {
    const std::wstring label = [&] {
        // One extra character leaves room for the terminator; the resize then cuts the string to
        // the count actually copied.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(button)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(button, text.data(), static_cast<int>(text.size())))));
        return text;
    }();
    HDC dc = GetDC(button);
    if (!dc) return ScaleToDpi(88, dpi);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
    RECT box{0, 0, 0, 0};
    // Prefix handling stays on here, unlike for the message text, so the ampersand marking the
    // access key adds no width.
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &box, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(button, dc);
    // The 24 is the padding of both sides together. Unscaled, a label 100 wide gives 124, while
    // one of 40 is raised to the minimum of 88.
    return std::max<int>(ScaleToDpi(88, dpi), box.right + ScaleToDpi(24, dpi));
}

// The dialog's font made for the density of the screen the box is on, and
// given to every control, so text and metrics scale together.
void UseDensityFont(HWND dialog, Box& box) {
    // A negative height asks for the character height without internal leading. Nine points are 12
    // pixels at 96 dpi and 18 at 144.
    LOGFONTW font{};
    font.lfHeight = -::MulDiv(9, ControlDpi(dialog), 72);
    font.lfWeight = FW_NORMAL;
    std::wcsncpy(font.lfFaceName, L"Segoe UI", LF_FACESIZE - 1);
    box.font = CreateFontIndirectW(&font);
    // On failure the template's font stays in use, and the null handle tells MessageBoxW that
    // there is nothing to delete.
    if (!box.font) return;
    // The dialog needs the font too, since MeasureText asks the dialog for it and not the text
    // control.
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
}

// Places the picture, the text and the buttons and sizes the dialog around them.
void Layout(HWND dialog, Box& box) {
    const int dpi = ControlDpi(dialog);
    const int margin = ScaleToDpi(22, dpi);
    const int iconSide = (box.type & MB_ICONMASK) ? ScaleToDpi(32, dpi) : 0;
    const int iconGap = iconSide ? ScaleToDpi(14, dpi) : 0;
    const SIZE text = MeasureText(dialog, box.text, WrapWidth(dialog, dpi));
    // The taller of text and picture sets the height and the other is centred against it: text 16
    // high beside a picture of 32 starts 8 below the margin.
    const int contentHeight = std::max<int>(text.cy, iconSide);
    const int textTop = margin + (contentHeight - text.cy) / 2;
    // The template has this control only when an icon was asked for.
    if (HWND icon = GetDlgItem(dialog, kMessageBoxIconId))
        MoveWindow(icon, margin, margin + (contentHeight - iconSide) / 2, iconSide, iconSide, FALSE);
    MoveWindow(GetDlgItem(dialog, kMessageBoxTextId), margin + iconSide + iconGap, textTop, text.cx, text.cy, FALSE);

    const int buttonHeight = ScaleToDpi(28, dpi);
    const int gap = ScaleToDpi(8, dpi);
    const int bandPadding = ScaleToDpi(14, dpi);
    std::vector<int> widths;
    int buttonsWidth = 0;
    for (const BoxButton& b : box.buttons) {
        widths.push_back(ButtonWidth(GetDlgItem(dialog, b.id), dpi));
        // Gaps count only between buttons: two of 88 with a gap of 8 take 184.
        buttonsWidth += widths.back() + (widths.size() > 1 ? gap : 0);
    }
    // Either row may be the wider one: a short message still leaves room for its buttons.
    const int width = std::max<int>(margin + iconSide + iconGap + text.cx + margin, buttonsWidth + 2 * bandPadding);
    box.bandTop = margin + contentHeight + margin;
    const int height = box.bandTop + buttonHeight + 2 * bandPadding;
    // Aligns the row to the right, leaving the band's padding after the last button.
    int x = width - bandPadding - buttonsWidth;
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        MoveWindow(GetDlgItem(dialog, box.buttons[i].id), x, box.bandTop + bandPadding, widths[i], buttonHeight, FALSE);
        x += widths[i] + gap;
    }
    RECT frame{0, 0, width, height};
    // The sizes so far are for the client area; this adds the caption and border of the dialog's
    // actual styles.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
    RECT area{};
    HWND owner = GetWindow(dialog, GW_OWNER);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // Centres on the owner when there is one with a readable rectangle, otherwise on the work area
    // of the dialog's monitor.
    if (!(owner && GetWindowRect(owner, &area)) &&
        GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &info))
        area = info.rcWork;
    const int outerWidth = frame.right - frame.left;
    const int outerHeight = frame.bottom - frame.top;
    SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - outerWidth) / 2,
                 area.top + (area.bottom - area.top - outerHeight) / 2, outerWidth, outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sets out caption, message and buttons as plain text between dashed rules. Access-key markers are
// stripped from the labels, so "&Yes" becomes "Yes" plus three spaces; ampersands in the message
// remain.
std::wstring ClipboardText(const Box& box) {
    const std::wstring rule = L"---------------------------\r\n";
    std::wstring text = rule + box.caption + L"\r\n" + rule + box.text + L"\r\n" + rule;
    for (const BoxButton& b : box.buttons) {
        std::wstring label = b.text;
        std::erase(label, L'&');
        text += label + L"   ";
    }
    return text + L"\r\n" + rule;
}

bool CopyToClipboard(HWND dialog, const Box& box) {
    const std::wstring text = ClipboardText(box);
    if (!OpenClipboard(dialog)) return false;
    // Emptying makes the dialog the clipboard's owner, so it comes before the data is set.
    EmptyClipboard();
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (void* data = block ? GlobalLock(block) : nullptr) {
        std::memcpy(data, text.c_str(), bytes);
        GlobalUnlock(block);
        // Once accepted, the block belongs to the clipboard and must not be freed here; it is
        // freed only when it was refused.
        if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
    }
    CloseClipboard();
    return true;
}

// Every measure is a fraction of side, so the glyph scales with the control. The caller has
// already moved the origin and chosen the colour.
void DrawGlyph(cairo_t* cr, UINT icon, double side) {
    const double line = side * 0.09;
    cairo_set_line_width(cr, line);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double middle = side / 2;
    switch (icon) {
        case MB_ICONHAND:
            cairo_move_to(cr, side * 0.34, side * 0.34);
            cairo_line_to(cr, side * 0.66, side * 0.66);
            cairo_move_to(cr, side * 0.66, side * 0.34);
            cairo_line_to(cr, side * 0.34, side * 0.66);
            cairo_stroke(cr);
            return;
        case MB_ICONQUESTION:
            // With y pointing down the angles run clockwise: the hook starts at the left, passes
            // over the top and ends at the lower right, where the line leads back to the stem.
            cairo_arc(cr, middle, side * 0.40, side * 0.12, M_PI, M_PI * 2.25);
            cairo_line_to(cr, middle, side * 0.60);
            cairo_stroke(cr);
            cairo_arc(cr, middle, side * 0.73, line * 0.7, 0, 2 * M_PI);
            cairo_fill(cr);
            return;
        case MB_ICONEXCLAMATION:
            cairo_move_to(cr, middle, side * 0.38);
            cairo_line_to(cr, middle, side * 0.62);
            cairo_stroke(cr);
            cairo_arc(cr, middle, side * 0.76, line * 0.7, 0, 2 * M_PI);
            cairo_fill(cr);
            return;
        // The information sign: a dot above and a stem below, the exclamation mark's parts in
        // reverse order.
        default:
            cairo_arc(cr, middle, side * 0.29, line * 0.7, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_move_to(cr, middle, side * 0.45);
            cairo_line_to(cr, middle, side * 0.72);
            cairo_stroke(cr);
            return;
    }
}

// The picture of the kind of message: a red disc with a cross, an amber
// triangle with "!", or a blue disc with "?" or "i".
void PaintIcon(const DRAWITEMSTRUCT& item, UINT type) {
    DcCairo drawing(item.hDC);
    cairo_t* cr = drawing.Cr();
    if (!cr) return;
    const UINT icon = type & MB_ICONMASK;
    const double side = std::min(item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top);
    cairo_translate(cr, item.rcItem.left, item.rcItem.top);
    cairo_new_path(cr);
    if (icon == MB_ICONEXCLAMATION) {
        cairo_move_to(cr, side / 2, side * 0.06);
        cairo_line_to(cr, side * 0.97, side * 0.92);
        cairo_line_to(cr, side * 0.03, side * 0.92);
        cairo_close_path(cr);
        // Colours are in COLORREF order, blue first: 0x00B9FF is red FF, green B9, blue 00.
        SetSourceColor(cr, 0x00B9FF);
    } else {
        cairo_arc(cr, side / 2, side / 2, side / 2, 0, 2 * M_PI);
        SetSourceColor(cr, icon == MB_ICONHAND ? 0x1C2BC4 : look::kAccent);
    }
    cairo_fill(cr);
    // The glyph is dark on the amber triangle and white on the discs, for contrast.
    if (icon == MB_ICONEXCLAMATION) cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    else cairo_set_source_rgb(cr, 1, 1, 1);
    DrawGlyph(cr, icon, side);
}

// Null until WM_INITDIALOG has stored the pointer.
Box* BoxOf(HWND dialog) { return reinterpret_cast<Box*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// An IDCANCEL in a box such as Yes/No passes neither test, so Escape leaves it open.
INT_PTR OnCommand(HWND dialog, Box& box, int id) {
    if (HasButton(box, id)) {
        EndDialog(dialog, id);
        return TRUE;
    }
    // Escape and the close box: Cancel, or OK for a box with only OK.
    if (id == IDCANCEL && (box.type & MB_TYPEMASK) == MB_OK) EndDialog(dialog, IDOK);
    return TRUE;
}

// The two rectangles meet at bandTop and cover the whole client area, so no default erasing is
// needed.
void Erase(HWND dialog, const Box& box, HDC dc) {
    RECT client;
    GetClientRect(dialog, &client);
    RECT top = client;
    top.bottom = box.bandTop;
    RECT band = client;
    band.top = box.bandTop;
    FillRect(dc, &top, box.white);
    FillRect(dc, &band, box.band);
}

INT_PTR CALLBACK BoxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Stored before anything else, because the calls below can send messages that come back
        // here and need the Box.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        Box& box = *reinterpret_cast<Box*>(lParam);
        // The font must be set before Layout, which measures the text and the labels with it.
        UseDensityFont(dialog, box);
        Layout(dialog, box);
        if (box.type & MB_SETFOREGROUND) SetForegroundWindow(dialog);
        if (!HasButton(box, IDCANCEL) && (box.type & MB_TYPEMASK) != MB_OK) {
            // Without Cancel the box can only be answered with a button.
            SetWindowLongW(dialog, GWL_STYLE, GetWindowLongW(dialog, GWL_STYLE) & ~static_cast<LONG>(WS_SYSMENU));
        }
        // Indexing is valid because MessageBoxW refuses a box without buttons. Returning FALSE
        // keeps the dialog manager from moving the focus elsewhere.
        SetFocus(GetDlgItem(dialog, box.buttons[static_cast<std::size_t>(DefaultIndex(box))].id));
        return FALSE;
    }
    Box* box = BoxOf(dialog);
    if (!box) return FALSE;
    switch (message) {
        case WM_COMMAND: return OnCommand(dialog, *box, LOWORD(wParam));
        case WM_ERASEBKGND:
            Erase(dialog, *box, reinterpret_cast<HDC>(wParam));
            // TRUE only says that the message was handled; the actual result, "erased", travels
            // through DWLP_MSGRESULT.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
            return TRUE;
        case WM_CTLCOLORSTATIC:
            SetTextColor(reinterpret_cast<HDC>(wParam), look::kText);
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            // The colour messages are an exception: their brush is returned directly. White
            // matches what Erase paints behind the text.
            return reinterpret_cast<INT_PTR>(box->white);
        case WM_CTLCOLORBTN:
        // Buttons get the band's brush because they stand on the band.
        case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(message == WM_CTLCOLORBTN ? box->band : box->white);
        case WM_COPY:
            CopyToClipboard(dialog, *box);
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
            return TRUE;
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (!item || item->CtlID != static_cast<UINT>(kMessageBoxIconId)) return FALSE;
            PaintIcon(*item, box->type);
            return TRUE;
        }
        default: return FALSE;
    }
}

}  // namespace

}  // namespace platform

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    using namespace platform;
    Box box;
    box.text = text ? text : L"";
    box.caption = caption ? caption : L"Error";
    box.type = type;
    box.buttons = ButtonsFor(type);
    const UINT icon = type & MB_ICONMASK;
    // Icon values run from 0x10 to MB_ICONASTERISK (0x40); 0x50 and above are refused. This check
    // comes before the brushes are made, so the early return has nothing to release.
    if (box.buttons.empty() || (icon != 0 && icon > MB_ICONASTERISK)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A handle that is no longer a window is dropped, so the message still appears, without an
    // owner.
    if (owner && !IsWindow(owner)) owner = nullptr;
    box.white = CreateSolidBrush(0xFFFFFF);
    box.band = CreateSolidBrush(kBand);
    const DLGTEMPLATE dialogTemplate = MakeTemplate(box);
    const INT_PTR result =
        DialogBoxIndirectParamW(nullptr, &dialogTemplate, owner, BoxProcedure, reinterpret_cast<LPARAM>(&box));
    // Deleted only after the modal call, as the dialog paints with these brushes and its controls
    // use the font until it closes.
    DeleteObject(box.white);
    DeleteObject(box.band);
    if (box.font) DeleteObject(box.font);
    // Failure of the dialog call, reported as 0 or -1, becomes 0, which is no button's id.
    return result > 0 ? static_cast<int>(result) : 0;
}
