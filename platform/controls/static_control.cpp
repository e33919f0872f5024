/*
 * Draws the STATIC class and answers its messages. RegisterStaticControlClass ties the class name
 * to StaticControl, whose Handle receives the messages and stores the font and picture for later
 * painting. A change only invalidates the window; the drawing happens when WM_PAINT or
 * WM_PRINTCLIENT reaches Paint, which picks a painter by the type bits of the window style. Except
 * for owner-drawn statics, the parent is asked for colours before anything is drawn, since its
 * answer supplies both the background brush and the text colour already set in the DC.
 */
#include "platform/controls/static_control.h"

#include "platform/controls/button_control.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/control_window.h"
#include "platform/win/cairo_dc_surface.h"
#include "platform/win/cairo_holder.h"
#include "platform/win/cursor.h"
#include "platform/win/cursor_object.h"
#include "platform/win/icon_resource.h"

#include <string>

namespace platform {
namespace {

// The buffer has one extra character for the terminator, which the copied count leaves out: "OK"
// needs a buffer of 3 and is then cut to 2. A failed or empty read gives an empty string.
std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    int copied = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

// Turns static styles into DrawTextW flags. The type bits choose alignment and wrapping first,
// because SS_CENTERIMAGE further down has to undo the wrapping they may have set.
UINT TextFormat(DWORD style) {
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
        case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP: format |= DT_LEFT | DT_SINGLELINE; break;
        default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DT_VCENTER works only together with DT_SINGLELINE, so centring vertically gives up word wrap
    // even for SS_LEFT, SS_CENTER and SS_RIGHT.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    // The ellipsis styles are values of a two-bit field, not separate flags: SS_WORDELLIPSIS
    // (0xC000) contains the bits of both others. The masked value must therefore be compared
    // whole.
    if ((style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
    if ((style & SS_ELLIPSISMASK) == SS_WORDELLIPSIS) format |= DT_WORD_ELLIPSIS;
    if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS) format |= DT_END_ELLIPSIS;
    return format;
}

bool IsTextType(DWORD type) {
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

class StaticControl {
public:
    explicit StaticControl(HWND window) : window_(window) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Read from the window each time rather than cached, so a style changed with SetWindowLongW
    // counts from the next message or paint.
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)); }
    void Redraw() { InvalidateRect(window_, nullptr, TRUE); }
    LRESULT SetImage(WPARAM type, HANDLE image);
    void Paint(HDC dc, const RECT& client);
    void PaintText(HDC dc, const RECT& client);
    void PaintImage(HDC dc, const RECT& client);
    void PaintRectangle(HDC dc, const RECT& client, DWORD type);
    void PaintOwnerDrawn(HDC dc, const RECT& client);

    HWND window_;
    ControlFont font_;
    // Borrowed from whoever sent it: the control never destroys the picture, so the handle must
    // stay valid while it is set here. imageType_ tells which kind of handle this is and must
    // change together with it.
    HANDLE image_ = nullptr;
    WPARAM imageType_ = IMAGE_BITMAP;
};

// Hands back the previous handle so that the sender can free it. It is 0 when no picture was set
// before.
LRESULT StaticControl::SetImage(WPARAM type, HANDLE image) {
    HANDLE old = image_;
    image_ = image;
    imageType_ = type;
    Redraw();
    return reinterpret_cast<LRESULT>(old);
}

LRESULT StaticControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETDLGCODE: return DLGC_STATIC;
        case WM_SETFONT:
            font_.Set(reinterpret_cast<HFONT>(wParam));
            // For WM_SETFONT, lParam says whether to repaint at once; a dialog that sets fonts
            // before showing its controls can pass 0.
            if (lParam) Redraw();
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(font_.Given());
        case WM_SETTEXT: {
            // The default procedure stores the new text, so it has to run before the repaint,
            // which reads the text back from the window.
            LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
            Redraw();
            return result;
        }
        case WM_ENABLE:
            Redraw();
            if (Style() & SS_NOTIFY) NotifyParentCommand(window_, wParam ? STN_ENABLE : STN_DISABLE);
            return 0;
        case WM_UPDATEUISTATE: Redraw(); return 0;
        case WM_LBUTTONDOWN:
            if (Style() & SS_NOTIFY) NotifyParentCommand(window_, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (Style() & SS_NOTIFY) NotifyParentCommand(window_, STN_DBLCLK);
            return 0;
        case STM_SETIMAGE: return SetImage(wParam, reinterpret_cast<HANDLE>(lParam));
        // The handle is given out only when the requested kind matches the stored one, so an icon
        // is never returned to a sender that asked for a bitmap.
        case STM_GETIMAGE: return wParam == imageType_ ? reinterpret_cast<LRESULT>(image_) : 0;
        case STM_SETICON: return SetImage(IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
        case STM_GETICON: return imageType_ == IMAGE_ICON ? reinterpret_cast<LRESULT>(image_) : 0;
        // Claims the background as erased, because Paint fills it with the parent's brush. Erasing
        // here as well would only add flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT: {
            ControlPaint paint(window_, wParam);
            if (paint.Dc()) Paint(paint.Dc(), paint.Client());
            return 0;
        }
        default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void StaticControl::Paint(HDC dc, const RECT& client) {
    const DWORD type = Style() & SS_TYPEMASK;
    // An owner-drawn static leaves before the colour request and the fill: its parent paints the
    // whole area itself.
    if (type == SS_OWNERDRAW) return PaintOwnerDrawn(dc, client);
    HBRUSH brush = ParentControlColors(window_, WM_CTLCOLORSTATIC, dc);
    if (brush) FillRect(dc, &client, brush);
    if (IsTextType(type)) return PaintText(dc, client);
    if (type == SS_BITMAP || type == SS_ICON) return PaintImage(dc, client);
    PaintRectangle(dc, client, type);
}

void StaticControl::PaintText(HDC dc, const RECT& client) {
    const std::wstring text = TextOf(window_);
    if (text.empty()) return;
    HGDIOBJ old = SelectObject(dc, font_.Get(window_));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = 0;
    const bool disabled = !IsWindowEnabled(window_);
    // Set after the parent has had its say in Paint, so the disabled colour wins over a text
    // colour chosen in WM_CTLCOLORSTATIC.
    if (disabled) oldColor = SetTextColor(dc, look::kDisabledText);
    RECT box = client;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, TextFormat(Style()));
    if (disabled) SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, old);
}

// The picture's own surface: an icon's pixels or a view over a bitmap.
CairoSurfaceHolder PictureOf(HANDLE image, WPARAM type) {
    // An icon already has a pixel surface, so only a reference is taken; a bitmap gets a surface
    // made for it. An unknown icon or a failed surface yields an empty holder, and PaintImage then
    // draws nothing.
    if (type == IMAGE_ICON) {
        auto icon = LookupCursor(static_cast<HICON>(image));
        return icon && icon->pixels ? CairoSurfaceHolder::Reference(icon->pixels) : CairoSurfaceHolder{};
    }
    CairoSurfaceHolder surface(CreateCairoSurfaceForBitmap(static_cast<HBITMAP>(image)));
    return surface.IsValid() ? std::move(surface) : CairoSurfaceHolder{};
}

void StaticControl::PaintImage(HDC dc, const RECT& client) {
    if (!image_) return;
    CairoSurfaceHolder picture = PictureOf(image_, imageType_);
    if (!picture.IsValid()) return;
    const int width = cairo_image_surface_get_width(picture.Get());
    const int height = cairo_image_surface_get_height(picture.Get());
    int x = client.left;
    int y = client.top;
    if (Style() & SS_CENTERIMAGE) {
        // Centres without scaling: a 32 pixel picture in a 100 pixel client starts 34 pixels in.
        // One of 120 pixels starts at -10 and loses 10 on both sides.
        x += (client.right - client.left - width) / 2;
        y += (client.bottom - client.top - height) / 2;
    }
    DcCairo drawing(dc);
    cairo_t* cr = drawing.Cr();
    if (!cr) return;
    cairo_set_source_surface(cr, picture.Get(), x, y);
    cairo_paint(cr);
}

void StaticControl::PaintRectangle(HDC dc, const RECT& client, DWORD type) {
    DcCairo drawing(dc);
    cairo_t* cr = drawing.Cr();
    if (!cr) return;
    const int dpi = ControlDpi(window_);
    // At least one pixel, so that a line cannot vanish at a low scale.
    const double line = std::max(1, ScaleToDpi(1, dpi));
    // The three filled types only choose a colour here and share the fill after the switch; lines
    // and frames draw themselves and return. An unknown type leaves just the background.
    switch (type) {
        case SS_BLACKRECT: SetSourceColor(cr, 0x000000); break;
        case SS_GRAYRECT: SetSourceColor(cr, 0x808080); break;
        case SS_WHITERECT: SetSourceColor(cr, 0xFFFFFF); break;
        case SS_ETCHEDHORZ:
            SetSourceColor(cr, look::kBorder);
            cairo_rectangle(cr, client.left, client.top, client.right - client.left, line);
            cairo_fill(cr);
            return;
        case SS_ETCHEDVERT:
            SetSourceColor(cr, look::kBorder);
            cairo_rectangle(cr, client.left, client.top, line, client.bottom - client.top);
            cairo_fill(cr);
            return;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
        case SS_ETCHEDFRAME: {
            const COLORREF color = type == SS_BLACKFRAME ? 0x000000 : type == SS_WHITEFRAME ? 0xFFFFFF : look::kBorder;
            StrokeRounded(cr, client, 0, line, color);
            return;
        }
        default: return;
    }
    cairo_rectangle(cr, client.left, client.top, client.right - client.left, client.bottom - client.top);
    cairo_fill(cr);
}

void StaticControl::PaintOwnerDrawn(HDC dc, const RECT& client) {
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_STATIC;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(window_));
    item.itemAction = ODA_DRAWENTIRE;
    if (!IsWindowEnabled(window_)) item.itemState |= ODS_DISABLED;
    item.hwndItem = window_;
    item.hDC = dc;
    item.rcItem = client;
    HWND parent = GetParent(window_);
    // Sent rather than posted, because item lives on this stack frame and must outlast the
    // parent's drawing.
    if (parent) SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

}  // namespace

bool RegisterStaticControlClass() {
    WNDCLASSEXW wc{};
    // Without CS_DBLCLKS a double click would arrive as two plain presses, and STN_DBLCLK would
    // never be sent.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = ControlProcedure<StaticControl>;
    wc.cbWndExtra = kControlExtraBytes;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_STATICW;
    return RegisterClassExW(&wc) != 0;
}

}  // namespace platform
