/*
 * Implements the button window class: push buttons, check boxes, radio buttons, group boxes and
 * owner-drawn buttons. Handle receives the window messages and updates a few state fields, and
 * each visible change invalidates the window so that Paint redraws it from those fields. A mouse
 * press and the space bar both end in Click, which updates an automatic check state first and then
 * notifies the parent. The button's type is read from the window style whenever it is needed, so a
 * style change takes effect at once. The dialog helpers at the end reach the check state through
 * the same messages.
 */
#include "platform/controls/button_control.h"

#include "platform/controls/common_controls.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/control_window.h"
#include "platform/controls/hover_tracker.h"
#include "platform/win/cursor.h"
#include "platform/win/input.h"

#include <string>

namespace platform {
namespace {

// Groups the styles by how they look and behave. Whether a check box or radio button changes by
// itself is not kept here; ToggleAutomatic looks at the exact style for that.
enum class Kind { Push, Check, Radio, Group, OwnerDraw };

Kind KindOf(DWORD style) {
    // The type is a number in the low bits, not a set of flags: BS_DEFPUSHBUTTON is 1 and
    // BS_AUTOCHECKBOX is 3, so testing single bits would confuse them. Types not listed fall back
    // to a push button.
    switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return Kind::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return Kind::Radio;
        case BS_GROUPBOX: return Kind::Group;
        case BS_OWNERDRAW: return Kind::OwnerDraw;
        default: return Kind::Push;
    }
}

bool IsDefaultPush(DWORD style) { return (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

std::wstring TextOf(HWND window) {
    // One extra character leaves room for the terminator, which the resize then drops: "OK" needs
    // a buffer of 3 and ends with size 2. A failed or empty read gives an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    int copied = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

// State and behaviour of one button window. The caption and style stay with the window itself and
// are fetched when needed.
class ButtonControl {
public:
    explicit ButtonControl(HWND window) : window_(window) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)); }
    Kind ButtonKind() const { return KindOf(Style()); }
    // Asks for no background erase, since painting fills the background itself.
    void Redraw() { InvalidateRect(window_, nullptr, FALSE); }
    void SetPushed(bool pushed);
    bool Inside(LPARAM lParam) const;
    void Click();
    void ToggleAutomatic();
    void CheckRadioInGroup();
    LRESULT DialogCode() const;
    LRESULT State() const;
    void OnButtonDown();
    void OnMouseMove(LPARAM lParam);
    void OnButtonUp(LPARAM lParam);
    void Paint(HDC dc, const RECT& client);
    void PaintOwnerDrawn(HDC dc, const RECT& client);
    void PaintPush(HDC dc, const RECT& client, int dpi);
    void PaintCheck(HDC dc, const RECT& client, int dpi, bool radio);
    void PaintGroup(HDC dc, const RECT& client, int dpi);

    HWND window_;
    ControlFont font_;
    HoverTracker hover_;
    // One of BST_UNCHECKED (0), BST_CHECKED (1) or BST_INDETERMINATE (2); ToggleAutomatic and
    // State rely on these values.
    WPARAM check_ = BST_UNCHECKED;
    // Whether the button looks pressed. This can differ from captured_, as when the pointer is
    // dragged off the button during a press.
    bool pushed_ = false;
    // True from a mouse press until its release or the loss of capture.
    bool captured_ = false;
    // True while a space press that began on this button is held.
    bool spaceDown_ = false;
    bool focused_ = false;
    HANDLE image_ = nullptr;
};

void ButtonControl::SetPushed(bool pushed) {
    // Mouse moves during a press call this repeatedly, so an unchanged state must not cause a
    // repaint.
    if (pushed_ == pushed) return;
    pushed_ = pushed;
    Redraw();
}

bool ButtonControl::Inside(LPARAM lParam) const {
    RECT client;
    GetClientRect(window_, &client);
    // The macros keep the sign, which matters during capture: a pointer left of or above the
    // button has negative coordinates.
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The right and bottom edges are outside: in a client area 80 wide, x = 79 is a hit and x = 80
    // is not.
    return p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
}

void ButtonControl::ToggleAutomatic() {
    switch (Style() & BS_TYPEMASK) {
        case BS_AUTOCHECKBOX: check_ = check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
        // Steps through unchecked, checked and indeterminate: 0, 1, 2 and back to 0.
        case BS_AUTO3STATE: check_ = (check_ + 1) % 3; break;
        case BS_AUTORADIOBUTTON: CheckRadioInGroup(); break;
        // Push buttons and the non-automatic types keep their state; their parent has to react to
        // BN_CLICKED.
        default: return;
    }
    Redraw();
}

// An auto radio button unchecks the others of its group: the siblings from
// the group's first control (WS_GROUP) up to the next group.
void ButtonControl::CheckRadioInGroup() {
    check_ = BST_CHECKED;
    HWND parent = GetParent(window_);
    if (!parent) return;
    HWND first = window_;
    // Walks back to the nearest control with WS_GROUP, which may be this button itself. With A
    // (group), B, C and D (group), a click on C finds A, and the loop below unchecks A and B and
    // stops at D. Without any WS_GROUP the first sibling starts the group.
    while (!(GetWindowLongW(first, GWL_STYLE) & WS_GROUP)) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (!previous) break;
        first = previous;
    }
    for (HWND sibling = first; sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (sibling != first && (GetWindowLongW(sibling, GWL_STYLE) & WS_GROUP)) break;
        if (sibling == window_) continue;
        // Asking for the dialog code recognises radio buttons by behaviour, so other controls in
        // the group are left alone. BM_SETCHECK sends the parent no notification, so only the
        // clicked button reports BN_CLICKED.
        const LRESULT code = SendMessageW(sibling, WM_GETDLGCODE, 0, 0);
        if (code & DLGC_RADIOBUTTON) SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void ButtonControl::Click() {
    if (!IsWindowEnabled(window_)) return;
    // Done before the notification so that a parent asking for the check state in its handler gets
    // the new value.
    ToggleAutomatic();
    // The parent may destroy the button while it handles the notification.
    NotifyParentCommand(window_, BN_CLICKED);
}

LRESULT ButtonControl::DialogCode() const {
    switch (ButtonKind()) {
        // Lets the dialog manager tell which push button is the current default.
        case Kind::Push: return DLGC_BUTTON | (IsDefaultPush(Style()) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case Kind::OwnerDraw: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case Kind::Radio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case Kind::Group: return DLGC_STATIC;
        case Kind::Check: return DLGC_BUTTON;
    }
    return DLGC_BUTTON;
}

LRESULT ButtonControl::State() const {
    // The check state fits in the low two bits, below the flags added here: a checked button with
    // the focus gives 1 | 8 = 9.
    LRESULT state = static_cast<LRESULT>(check_);
    if (pushed_) state |= BST_PUSHED;
    if (focused_) state |= BST_FOCUS;
    if (hover_.Hot()) state |= BST_HOT;
    return state;
}

void ButtonControl::OnButtonDown() {
    if (ButtonKind() == Kind::Group) return;
    if (GetFocus() != window_) SetFocus(window_);
    // Capture keeps the moves and the release coming here even when the pointer leaves the button.
    SetCapture(window_);
    captured_ = true;
    SetPushed(true);
}

void ButtonControl::OnMouseMove(LPARAM lParam) {
    const bool inside = Inside(lParam);
    if (inside && hover_.Enter(window_)) Redraw();
    // Dragging off the button lifts it and dragging back presses it again, showing whether a
    // release would count as a click.
    if (captured_) SetPushed(inside);
}

void ButtonControl::OnButtonUp(LPARAM lParam) {
    if (!captured_) return;
    const bool clicked = Inside(lParam);
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into Handle while it runs.
    // The hit test is already done, so that nested call cannot affect the click.
    captured_ = false;
    ReleaseCapture();
    SetPushed(false);
    // Comes last, with no member used afterwards, because the parent may destroy the button during
    // the call.
    if (clicked) Click();
}

LRESULT ButtonControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETDLGCODE: return DialogCode();
        case WM_SETFONT:
            font_.Set(reinterpret_cast<HFONT>(wParam));
            if (lParam) Redraw();
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(font_.Given());
        case WM_SETTEXT: {
            // The default procedure stores the caption, which TextOf reads back on the next paint,
            // so it must run before the redraw.
            LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
            Redraw();
            return result;
        }
        case WM_ENABLE:
        case WM_UPDATEUISTATE: Redraw(); return 0;
        case WM_SETFOCUS:
            focused_ = true;
            Redraw();
            if (Style() & BS_NOTIFY) NotifyParentCommand(window_, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            focused_ = false;
            spaceDown_ = false;
            // Losing the focus cancels a press made with the space bar but leaves a mouse press as
            // it is, since that still holds the capture.
            SetPushed(captured_ && pushed_);
            Redraw();
            if (Style() & BS_NOTIFY) NotifyParentCommand(window_, BN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
        // A double-click arrives in place of the second press, so treating it as a press lets two
        // fast clicks count as two.
        case WM_LBUTTONDBLCLK: OnButtonDown(); return 0;
        case WM_MOUSEMOVE: OnMouseMove(lParam); return 0;
        case WM_LBUTTONUP: OnButtonUp(lParam); return 0;
        case WM_MOUSELEAVE:
            if (hover_.Leave()) Redraw();
            return 0;
        case WM_CAPTURECHANGED:
            // lParam is the window gaining the capture. If another window takes it, the mouse
            // press ends without a click, and the button stays down only if space is still held.
            if (reinterpret_cast<HWND>(lParam) != window_) {
                captured_ = false;
                SetPushed(spaceDown_);
            }
            return 0;
        case WM_KEYDOWN:
            // Key repeat sends more key-downs while space is held; spaceDown_ lets only the first
            // one start a press.
            if (wParam != VK_SPACE || spaceDown_ || ButtonKind() == Kind::Group) break;
            spaceDown_ = true;
            SetPushed(true);
            return 0;
        case WM_KEYUP:
            // A space key pressed in another control and released here must not click, so the
            // press has to have begun on this button.
            if (wParam != VK_SPACE || !spaceDown_) break;
            spaceDown_ = false;
            SetPushed(false);
            Click();
            return 0;
        case WM_CHAR:
            // The space bar has been dealt with by the key messages, so its character is
            // swallowed.
            if (wParam == L' ') return 0;
            break;
        case BM_GETCHECK: return static_cast<LRESULT>(check_);
        case BM_SETCHECK: {
            const Kind kind = ButtonKind();
            if (kind != Kind::Check && kind != Kind::Radio) return 0;
            // Values above 2 count as checked, and so does indeterminate on a button without three
            // states: 2 sent to a plain check box is stored as 1.
            WPARAM wanted = wParam > BST_INDETERMINATE ? BST_CHECKED : wParam;
            const DWORD type = Style() & BS_TYPEMASK;
            if (wanted == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) wanted = BST_CHECKED;
            if (wanted != check_) {
                check_ = wanted;
                Redraw();
            }
            return 0;
        }
        case BM_GETSTATE: return State();
        case BM_SETSTATE: SetPushed(wParam != 0); return 0;
        case BM_SETSTYLE: {
            // Replaces just the low 16 bits, where the button styles live. Window styles such as
            // WS_GROUP, WS_VISIBLE and WS_DISABLED sit in the upper half and survive.
            const DWORD style = (Style() & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
            SetWindowLongW(window_, GWL_STYLE, static_cast<LONG>(style));
            if (lParam) Redraw();
            return 0;
        }
        case BM_CLICK: Click(); return 0;
        case BM_GETIMAGE: return reinterpret_cast<LRESULT>(image_);
        case BM_SETIMAGE: {
            HANDLE old = image_;
            image_ = reinterpret_cast<HANDLE>(lParam);
            Redraw();
            // The previous handle goes back to the caller; the control never frees an image.
            return reinterpret_cast<LRESULT>(old);
        }
        // Reports the background as erased, because each paint starts by filling it; erasing here
        // as well would flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT: {
            ControlPaint paint(window_, message == WM_PRINTCLIENT ? wParam : wParam);
            if (paint.Dc()) Paint(paint.Dc(), paint.Client());
            return 0;
        }
        default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void ButtonControl::Paint(HDC dc, const RECT& client) {
    const int dpi = ControlDpi(window_);
    switch (ButtonKind()) {
        case Kind::OwnerDraw: PaintOwnerDrawn(dc, client); return;
        case Kind::Push: PaintPush(dc, client, dpi); return;
        case Kind::Check: PaintCheck(dc, client, dpi, false); return;
        case Kind::Radio: PaintCheck(dc, client, dpi, true); return;
        case Kind::Group: PaintGroup(dc, client, dpi); return;
    }
}

void ButtonControl::PaintOwnerDrawn(HDC dc, const RECT& client) {
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(window_));
    item.itemAction = ODA_DRAWENTIRE;
    if (pushed_) item.itemState |= ODS_SELECTED;
    if (focused_) item.itemState |= ODS_FOCUS;
    if (hover_.Hot()) item.itemState |= ODS_HOTLIGHT;
    if (!IsWindowEnabled(window_)) item.itemState |= ODS_DISABLED;
    item.hwndItem = window_;
    item.hDC = dc;
    item.rcItem = client;
    HWND parent = GetParent(window_);
    // The parent draws during this call, which must be sent and not posted: the structure is a
    // local variable and the DC is valid only for this paint.
    if (parent) SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

struct PushColors {
    COLORREF face;
    COLORREF border;
    COLORREF text;
};

// The order of the tests sets the priority: disabled beats everything, and pressed beats hot. A
// default button uses its face colour as its border, so no outline shows.
PushColors ColorsFor(bool isDefault, bool enabled, bool hot, bool pushed) {
    if (!enabled) return {look::kDisabledFace, look::kBorder, look::kDisabledText};
    if (isDefault) {
        const COLORREF face = pushed ? look::kAccentPressed : hot ? look::kAccentHot : look::kAccent;
        return {face, face, 0xFFFFFF};
    }
    if (pushed) return {look::kFacePressed, look::kBorderHot, look::kText};
    if (hot) return {look::kFaceHot, look::kBorderHot, look::kText};
    return {look::kFace, look::kBorder, look::kText};
}

void FillBackground(HDC dc, const RECT& client, HBRUSH brush) {
    // With no brush from the parent, the existing pixels stay.
    if (brush) FillRect(dc, &client, brush);
}

void DrawLabel(HDC dc, HFONT font, const std::wstring& text, RECT box, UINT format, COLORREF color) {
    if (text.empty()) return;
    // The font, background mode and text colour are put back afterwards, as the DC belongs to the
    // caller.
    HGDIOBJ old = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, color);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, old);
}

void ButtonControl::PaintPush(HDC dc, const RECT& client, int dpi) {
    FillBackground(dc, client, ParentControlColors(window_, WM_CTLCOLORBTN, dc));
    const bool enabled = IsWindowEnabled(window_) != FALSE;
    const bool isDefault = IsDefaultPush(Style());
    const PushColors colors = ColorsFor(isDefault, enabled, hover_.Hot(), pushed_);
    const double radius = ScaleToDpi(4, dpi);
    const double line = std::max(1, ScaleToDpi(1, dpi));
    {
        DcCairo drawing(dc);
        cairo_t* cr = drawing.Cr();
        FillRounded(cr, client, radius, colors.face);
        StrokeRounded(cr, client, radius, line, colors.border);
        if (focused_ && enabled) {
            // The keyboard focus: a ring in the accent colour, white inside
            // a default button so it shows on the accent face.
            if (isDefault) {
                const int inset = ScaleToDpi(2, dpi);
                RECT inner{client.left + inset, client.top + inset, client.right - inset, client.bottom - inset};
                // The radius shrinks along with the inset to keep the corners parallel: radius 4
                // and inset 2 give 3.
                StrokeRounded(cr, inner, radius - inset / 2.0, line, 0xFFFFFF, 0.9);
            } else {
                StrokeRounded(cr, client, radius, 2 * line, look::kAccent);
            }
        }
    }
    RECT text = client;
    const int padding = ScaleToDpi(6, dpi);
    text.left += padding;
    text.right -= padding;
    // The label moves down while pressed, by at least one pixel, because halving a scaled value of
    // 1 would give 0.
    if (pushed_) OffsetRect(&text, 0, std::max(1, ScaleToDpi(1, dpi) / 2));
    // DT_VCENTER works only together with DT_SINGLELINE, so multi-line labels start at the top of
    // the box.
    const UINT format = (Style() & BS_MULTILINE) ? DT_CENTER | DT_WORDBREAK : DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    DrawLabel(dc, font_.Get(window_), TextOf(window_), text, format, colors.text);
}

void CheckMark(cairo_t* cr, const RECT& box, double line) {
    const double w = box.right - box.left;
    const double h = box.bottom - box.top;
    // Drops any path left over from earlier drawing, which would otherwise be stroked too. The
    // points are fractions of the box and scale with it: in a box of 15 the tick runs from (3.6,
    // 7.8) through (6.45, 10.65) to (11.55, 4.65).
    cairo_new_path(cr);
    cairo_move_to(cr, box.left + w * 0.24, box.top + h * 0.52);
    cairo_line_to(cr, box.left + w * 0.43, box.top + h * 0.71);
    cairo_line_to(cr, box.left + w * 0.77, box.top + h * 0.31);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, line);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void Dash(cairo_t* cr, const RECT& box, double line) {
    const double w = box.right - box.left;
    const double middle = (box.top + box.bottom) / 2.0;
    cairo_new_path(cr);
    // Centred on both axes: in a box of 15 the line runs from 4.2 to 10.8 at height 7.5.
    cairo_move_to(cr, box.left + w * 0.28, middle);
    cairo_line_to(cr, box.left + w * 0.72, middle);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, line);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void ButtonControl::PaintCheck(HDC dc, const RECT& client, int dpi, bool radio) {
    FillBackground(dc, client, ParentControlColors(window_, WM_CTLCOLORSTATIC, dc));
    // Read straight after the parent was asked for its colours, so a text colour it set on the DC
    // is used for the label.
    const COLORREF textColor = GetTextColor(dc);
    const bool enabled = IsWindowEnabled(window_) != FALSE;
    const int side = ScaleToDpi(15, dpi);
    // Centres the box vertically: a side of 15 in a client height of 25 leaves 5 above it.
    const int top = client.top + (client.bottom - client.top - side) / 2;
    const bool leftText = (Style() & BS_LEFTTEXT) != 0;
    const int boxLeft = leftText ? client.right - side : client.left;
    const RECT box{boxLeft, top, boxLeft + side, top + side};
    // Half the side as radius turns the square into a circle for radio buttons.
    const double radius = radio ? side / 2.0 : ScaleToDpi(3, dpi);
    const double line = std::max(1, ScaleToDpi(1, dpi));
    {
        DcCairo drawing(dc);
        cairo_t* cr = drawing.Cr();
        const bool on = check_ != BST_UNCHECKED;
        const COLORREF accent = pushed_ ? look::kAccentPressed : hover_.Hot() ? look::kAccentHot : look::kAccent;
        if (!enabled) {
            FillRounded(cr, box, radius, look::kDisabledFace);
            StrokeRounded(cr, box, radius, line, look::kBorder);
        } else if (on && !radio) {
            FillRounded(cr, box, radius, accent);
        } else {
            FillRounded(cr, box, radius, pushed_ ? look::kFacePressed : 0xFFFFFF);
            // A selected radio button keeps a light face and shows its state by an accent outline
            // and the dot below, while a check box that is on is filled completely.
            StrokeRounded(cr, box, radius, line, hover_.Hot() || (on && radio) ? accent : 0x767676);
        }
        if (on && radio) {
            // The inset on each side of the dot: a side of 15 and a scaled 2 give 7 - 2 = 5,
            // leaving a dot 5 wide.
            const int dot = side / 2 - ScaleToDpi(2, dpi);
            const RECT inner{box.left + dot, box.top + dot, box.right - dot, box.bottom - dot};
            FillRounded(cr, inner, side, enabled ? accent : look::kDisabledText);
        } else if (check_ == BST_CHECKED && enabled) {
            CheckMark(cr, box, 2 * line);
        } else if (check_ == BST_INDETERMINATE && enabled) {
            Dash(cr, box, 2 * line);
        }
    }
    const int gap = ScaleToDpi(6, dpi);
    RECT text = client;
    if (leftText) text.right = box.left - gap;
    else text.left = box.right + gap;
    const UINT format = (Style() & BS_MULTILINE) ? DT_LEFT | DT_WORDBREAK : DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    const std::wstring label = TextOf(window_);
    DrawLabel(dc, font_.Get(window_), label, text, format, enabled ? textColor : look::kDisabledText);
    if (!focused_ || label.empty()) return;
    RECT measured = text;
    HGDIOBJ old = SelectObject(dc, font_.Get(window_));
    // Measures with the same format and font as the drawing, so the ring fits the label and not
    // the whole client area.
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &measured, format | DT_CALCRECT);
    SelectObject(dc, old);
    const int ring = ScaleToDpi(2, dpi);
    const int height = measured.bottom - measured.top;
    // DT_CALCRECT measures from the top of the box and ignores vertical centring, so the offset is
    // worked out here: a text height of 15 in a box of 25 starts 5 down.
    const int textTop = (format & DT_VCENTER) ? text.top + (text.bottom - text.top - height) / 2 : text.top;
    const RECT around{measured.left - ring, textTop - ring / 2, measured.right + ring, textTop + height + ring / 2};
    DcCairo drawing(dc);
    StrokeRounded(drawing.Cr(), around, ScaleToDpi(2, dpi), line, look::kAccent);
}

void ButtonControl::PaintGroup(HDC dc, const RECT& client, int dpi) {
    FillBackground(dc, client, ParentControlColors(window_, WM_CTLCOLORSTATIC, dc));
    const COLORREF textColor = GetTextColor(dc);
    HFONT font = font_.Get(window_);
    const std::wstring label = TextOf(window_);
    RECT measured{0, 0, 0, 0};
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    // Needed even without a caption, since the text height decides where the frame's top edge
    // lies.
    GetTextMetricsW(dc, &metrics);
    if (!label.empty()) DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, old);
    // The top edge runs through the middle of the caption line: a text height of 16 puts it 8
    // below the client top.
    const int lineY = client.top + metrics.tmHeight / 2;
    const int indent = ScaleToDpi(8, dpi);
    {
        DcCairo drawing(dc);
        cairo_t* cr = drawing.Cr();
        const RECT frame{client.left, lineY, client.right, client.bottom};
        StrokeRounded(cr, frame, ScaleToDpi(4, dpi), std::max(1, ScaleToDpi(1, dpi)), look::kBorder);
    }
    if (label.empty()) return;
    const int gap = ScaleToDpi(4, dpi);
    // The full frame is drawn first and this strip then clears its top edge behind the caption.
    // With indent 8, gap 4 and a caption 50 wide it spans 4 to 62 from the left edge.
    RECT gapBox{client.left + indent - gap, client.top, client.left + indent + measured.right + gap,
                client.top + metrics.tmHeight};
    HBRUSH brush = ParentControlColors(window_, WM_CTLCOLORSTATIC, dc);
    if (brush) FillRect(dc, &gapBox, brush);
    RECT textBox{client.left + indent, client.top, client.right, client.top + metrics.tmHeight};
    DrawLabel(dc, font, label, textBox, DT_LEFT | DT_SINGLELINE, textColor);
}

}  // namespace

bool RegisterButtonControlClass() {
    WNDCLASSEXW wc{};
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK. The redraw styles repaint the whole
    // button on a resize, since centred labels and frames depend on its size.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
    wc.lpfnWndProc = ControlProcedure<ButtonControl>;
    wc.cbWndExtra = kControlExtraBytes;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_BUTTONW;
    // Fails as well if this module has already registered the class.
    return RegisterClassExW(&wc) != 0;
}

}  // namespace platform

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND button = GetDlgItem(dialog, id);
    // FALSE means the dialog has no such control. A control that ignores or adjusts the check
    // value still yields TRUE.
    if (!button) return FALSE;
    SendMessageW(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // A missing control gives 0, the same value as BST_UNCHECKED, so callers cannot tell the two
    // apart.
    if (!button) return 0;
    return static_cast<UINT>(SendMessageW(button, BM_GETCHECK, 0, 0));
}
