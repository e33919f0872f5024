// The toolbar's messages: the TB_ interface, mouse input, check groups,
// the picture callback and its tooltip.

#include "platform/controls/toolbar_model.h"

#include "platform/controls/control_window.h"
#include "platform/controls/tooltip_control.h"
#include "platform/win/cursor.h"
#include "platform/win/input.h"
#include "platform/wtl/dialog_manager.h"

#include <algorithm>
#include <cwchar>

namespace platform {
namespace {

// TBBUTTON::iString holds a pointer when it is not a small index or -1.
std::wstring TextFromButton(const TBBUTTON& button) {
    if (button.iString == -1 || (button.iString >= 0 && button.iString < 0x10000)) return {};
    // Copies the characters, so the caller's string need not outlive the message. A small index
    // such as 5 yields no text.
    return std::wstring(reinterpret_cast<LPCWSTR>(button.iString));
}

// For a separator iBitmap means a width, not a picture index, so it goes to width with negatives
// raised to 0, and any text is ignored. TB_GETBUTTON reverses this mapping.
ToolbarButton MakeButton(const TBBUTTON& source) {
    ToolbarButton button;
    button.command = source.idCommand;
    button.state = source.fsState;
    button.style = source.fsStyle;
    button.data = source.dwData;
    if (button.IsSeparator()) {
        button.width = std::max(0, source.iBitmap);
        button.image = 0;
    } else {
        button.image = source.iBitmap;
        button.text = TextFromButton(source);
    }
    return button;
}

void CopyText(const std::wstring& text, LPWSTR buffer, int capacity) {
    if (!buffer || capacity <= 0) return;
    // One place is kept for the terminator, so the result is cut but still terminated: "Print"
    // into a buffer of 4 becomes "Pri".
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
    std::wmemcpy(buffer, text.data(), count);
    buffer[count] = 0;
}

// The coordinates are signed: while the mouse is captured, a point left of or above the toolbar is
// negative, and LOWORD and HIWORD would turn it into a large positive one.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

// Offers the message to three handlers in turn and then to the switch below. The handlers only
// ever clear the flag, when they do not know a message, so it has to be set again before each
// call.
LRESULT ToolbarControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = true;
    LRESULT result = HandleToolbarMessage(message, wParam, lParam, handled);
    if (handled) return result;
    handled = true;
    result = HandleStateMessage(message, wParam, lParam, handled);
    if (handled) return result;
    handled = true;
    result = HandleInput(message, wParam, lParam, handled);
    if (handled) return result;
    switch (message) {
        case WM_CREATE: OnCreate(); return 0;
        case WM_DESTROY:
            // Only a tooltip the toolbar created itself is destroyed; one handed over by
            // TB_SETTOOLTIPS stays with its giver. The IsWindow test covers a tooltip that has
            // already gone.
            if (ownsTooltip_ && IsWindow(tooltip_)) DestroyWindow(tooltip_);
            tooltip_ = nullptr;
            return 0;
        case WM_SETFONT:
            font_.Set(reinterpret_cast<HFONT>(wParam));
            Changed();
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(font_.Get(window_));
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            // Only the toolbar's own tooltip asking for text is answered here. Notifications from
            // other windows inside the toolbar pass on to the parent, whose result goes back to
            // them.
            if (header && header->hwndFrom == tooltip_ && header->code == TTN_GETDISPINFOW) return FillTooltip(header);
            HWND parent = GetParent(window_);
            return parent ? SendMessageW(parent, message, wParam, lParam) : 0;
        }
        case WM_ERASEBKGND:
            Erase(reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT: {
            ControlPaint paint(window_, wParam);
            if (!paint.Dc()) return 0;
            // A normal paint has its background erased through WM_ERASEBKGND, but a print request
            // asks for it with a flag, so it is done here before the buttons are drawn.
            if (message == WM_PRINTCLIENT && (lParam & PRF_ERASEBKGND)) Erase(paint.Dc());
            Paint(paint.Dc());
            return 0;
        }
        default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void ToolbarControl::OnCreate() {
    if (!(Style() & TBSTYLE_TOOLTIPS)) return;
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, window_, nullptr, nullptr,
                               nullptr);
    // Stays false if creation failed, and the toolbar then works without tips, since the users of
    // tooltip_ here test the handle first.
    ownsTooltip_ = tooltip_ != nullptr;
}

LRESULT ToolbarControl::HandleToolbarMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (message) {
        case TB_BUTTONSTRUCTSIZE: structSize_ = static_cast<UINT>(wParam); return 0;
        case TB_ADDBUTTONSW:
            return AddButtons(static_cast<int>(buttons_.size()), static_cast<int>(wParam),
                              reinterpret_cast<const TBBUTTON*>(lParam));
        case TB_INSERTBUTTONW: {
            // A position past the end appends: index 9 in a toolbar of 4 buttons becomes 4.
            // AddButtons relies on this, as it does not check the index itself.
            const int index = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(buttons_.size()));
            return AddButtons(index, 1, reinterpret_cast<const TBBUTTON*>(lParam));
        }
        case TB_DELETEBUTTON: {
            const int index = static_cast<int>(wParam);
            if (index < 0 || index >= static_cast<int>(buttons_.size())) return FALSE;
            buttons_.erase(buttons_.begin() + index);
            // Both hold positions, and after the erase they could name a neighbour or lie past the
            // end, so they are dropped before the new layout.
            hot_ = pressed_ = -1;
            Changed();
            return TRUE;
        }
        case TB_BUTTONCOUNT: return static_cast<LRESULT>(buttons_.size());
        case TB_COMMANDTOINDEX: return IndexOfCommand(static_cast<int>(wParam));
        case TB_GETBUTTON: {
            const int index = static_cast<int>(wParam);
            auto* out = reinterpret_cast<TBBUTTON*>(lParam);
            if (!out || index < 0 || index >= static_cast<int>(buttons_.size())) return FALSE;
            const ToolbarButton& b = buttons_[static_cast<std::size_t>(index)];
            *out = TBBUTTON{};
            // Gives a separator's width back in the field it came in. The text is not returned
            // here; TB_GETBUTTONINFOW with TBIF_TEXT copies it out.
            out->iBitmap = b.IsSeparator() ? b.width : b.image;
            out->idCommand = b.command;
            out->fsState = b.state;
            out->fsStyle = b.style;
            out->dwData = b.data;
            return TRUE;
        }
        case TB_GETITEMRECT:
        case TB_GETRECT: {
            // TB_GETRECT names the button by command id and TB_GETITEMRECT by position. An unknown
            // command becomes -1 and fails the range check just below.
            const int index = message == TB_GETRECT ? IndexOfCommand(static_cast<int>(wParam)) : static_cast<int>(wParam);
            auto* out = reinterpret_cast<RECT*>(lParam);
            if (!out || index < 0 || index >= static_cast<int>(buttons_.size())) return FALSE;
            const ToolbarButton& b = buttons_[static_cast<std::size_t>(index)];
            // A hidden button has no place on the toolbar, so the call fails and the caller's
            // rectangle is left untouched.
            if (b.IsHidden()) return FALSE;
            *out = b.rect;
            return TRUE;
        }
        case TB_SETBUTTONINFOW: return SetButtonInfo(wParam, reinterpret_cast<const TBBUTTONINFOW*>(lParam));
        case TB_GETBUTTONINFOW: return GetButtonInfo(wParam, reinterpret_cast<TBBUTTONINFOW*>(lParam));
        case TB_SETBUTTONSIZE:
        case TB_SETBITMAPSIZE: {
            const SIZE size{std::max<LONG>(0, LOWORD(lParam)), std::max<LONG>(0, HIWORD(lParam))};
            (message == TB_SETBUTTONSIZE ? buttonSize_ : bitmapSize_) = size;
            Changed();
            return TRUE;
        }
        case TB_GETBUTTONSIZE: {
            const SIZE size = ButtonSize();
            return MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
        }
        case TB_SETPADDING: {
            const SIZE old = padding_;
            padding_ = SIZE{LOWORD(lParam), HIWORD(lParam)};
            Changed();
            return MAKELONG(static_cast<WORD>(old.cx), static_cast<WORD>(old.cy));
        }
        case TB_GETPADDING: return MAKELONG(static_cast<WORD>(padding_.cx), static_cast<WORD>(padding_.cy));
        case TB_AUTOSIZE: AutoSize(); return 0;
        default: break;
    }
    handled = false;
    return 0;
}

LRESULT ToolbarControl::HandleStateMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    const int command = static_cast<int>(wParam);
    // Only the low word counts as the switch: 0x00010000 means off. Both values are decoded for
    // every message, but are meaningful only for those that carry a command id and a flag.
    const bool on = LOWORD(lParam) != 0;
    switch (message) {
        case TB_ENABLEBUTTON: return ChangeState(command, TBSTATE_ENABLED, on);
        case TB_CHECKBUTTON: return ChangeState(command, TBSTATE_CHECKED, on);
        case TB_PRESSBUTTON: return ChangeState(command, TBSTATE_PRESSED, on);
        case TB_HIDEBUTTON: return ChangeState(command, TBSTATE_HIDDEN, on);
        case TB_ISBUTTONENABLED:
        case TB_ISBUTTONCHECKED:
        case TB_ISBUTTONPRESSED:
        case TB_ISBUTTONHIDDEN: {
            const int index = IndexOfCommand(command);
            // An unknown command answers -1, which is nonzero: a caller that tests the result only
            // for truth would take it for yes.
            if (index < 0) return -1;
            const BYTE bit = message == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
                             : message == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                             : message == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                                                             : TBSTATE_HIDDEN;
            return (buttons_[static_cast<std::size_t>(index)].state & bit) ? TRUE : FALSE;
        }
        case TB_SETSTATE: {
            const int index = IndexOfCommand(command);
            if (index < 0) return FALSE;
            // Replaces all state bits at once, unlike ChangeState. The hidden bit may be among
            // them, so the whole toolbar is laid out again.
            buttons_[static_cast<std::size_t>(index)].state = static_cast<BYTE>(LOWORD(lParam));
            Changed();
            return TRUE;
        }
        case TB_GETSTATE: {
            const int index = IndexOfCommand(command);
            return index < 0 ? -1 : buttons_[static_cast<std::size_t>(index)].state;
        }
        case TB_SETIMAGELIST:
        case TB_SETHOTIMAGELIST:
        case TB_SETDISABLEDIMAGELIST: {
            // The reference lets one piece of code serve all three lists. The old list is
            // returned, not destroyed, so the sender can dispose of it.
            HIMAGELIST& slot = message == TB_SETIMAGELIST ? images_ : message == TB_SETHOTIMAGELIST ? hotImages_ : disabledImages_;
            HIMAGELIST old = slot;
            slot = reinterpret_cast<HIMAGELIST>(lParam);
            Changed();
            return reinterpret_cast<LRESULT>(old);
        }
        case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(images_);
        case TB_GETHOTIMAGELIST: return reinterpret_cast<LRESULT>(hotImages_);
        case TB_GETDISABLEDIMAGELIST: return reinterpret_cast<LRESULT>(disabledImages_);
        case TB_SETSTYLE: {
            // The low word holds the toolbar's own styles and the high word the general window
            // styles such as WS_CHILD, which must survive: 0x50000800 with a new value of 0x0100
            // becomes 0x50000100.
            const DWORD style = (Style() & 0xFFFF0000u) | (static_cast<DWORD>(lParam) & 0xFFFFu);
            SetWindowLongW(window_, GWL_STYLE, static_cast<LONG>(style));
            Changed();
            return 0;
        }
        case TB_GETSTYLE: return Style() & 0xFFFFu;
        case TB_SETEXTENDEDSTYLE: {
            const DWORD old = extendedStyle_;
            extendedStyle_ = static_cast<DWORD>(lParam);
            Changed();
            return old;
        }
        case TB_GETEXTENDEDSTYLE: return extendedStyle_;
        case TB_SETMAXTEXTROWS: maxTextRows_ = std::max(0, static_cast<int>(wParam)); Changed(); return TRUE;
        case TB_GETTEXTROWS: return maxTextRows_;
        case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(tooltip_);
        case TB_SETTOOLTIPS:
            // The old tooltip is destroyed only if the toolbar made it. The new one belongs to the
            // sender, hence the cleared flag, and it must be told the button areas before it can
            // show tips.
            if (ownsTooltip_ && IsWindow(tooltip_)) DestroyWindow(tooltip_);
            tooltip_ = reinterpret_cast<HWND>(wParam);
            ownsTooltip_ = false;
            UpdateToolRects();
            return 0;
        case TB_GETHOTITEM: return hot_;
        case TB_SETHOTITEM: {
            const int old = hot_;
            SetHot(static_cast<int>(wParam));
            return old;
        }
        case TB_GETMAXSIZE:
        case TB_GETIDEALSIZE: {
            auto* size = reinterpret_cast<SIZE*>(lParam);
            if (!size) return FALSE;
            const SIZE content = ContentSize();
            // TB_GETMAXSIZE fills both dimensions. TB_GETIDEALSIZE fills just one, the height when
            // wParam is nonzero and the width otherwise, and leaves the other as the caller had
            // it.
            if (message == TB_GETMAXSIZE) *size = content;
            else if (wParam) size->cy = content.cy;
            else size->cx = content.cx;
            return TRUE;
        }
        default: break;
    }
    handled = false;
    return 0;
}

// Needs an index from 0 to the current count. The new buttons are converted first and inserted in
// one go, so adding many costs a single layout. Positions shift, so the hot and pressed ones are
// forgotten.
bool ToolbarControl::AddButtons(int index, int count, const TBBUTTON* buttons) {
    if (!buttons || count <= 0) return false;
    std::vector<ToolbarButton> added;
    for (int i = 0; i < count; ++i) added.push_back(MakeButton(buttons[i]));
    buttons_.insert(buttons_.begin() + index, added.begin(), added.end());
    hot_ = pressed_ = -1;
    Changed();
    return true;
}

// The first match wins, so of two buttons with the same command only the earlier can be reached by
// id. Separators take part in the search too.
int ToolbarControl::IndexOfCommand(int command) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].command == command) return static_cast<int>(i);
    }
    return -1;
}

// Reads the number as a position when TBIF_BYINDEX is in the mask and as a command id otherwise.
// Either way the result is a valid position or -1.
int ToolbarControl::IndexFor(WPARAM which, DWORD mask) const {
    if (!(mask & TBIF_BYINDEX)) return IndexOfCommand(static_cast<int>(which));
    const int index = static_cast<int>(which);
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? index : -1;
}

bool ToolbarControl::SetButtonInfo(WPARAM which, const TBBUTTONINFOW* info) {
    // A structure smaller than the current one is refused, because the fields read below might lie
    // beyond its end.
    if (!info || info->cbSize < sizeof(TBBUTTONINFOW)) return false;
    // The button is found before its fields change, so TBIF_COMMAND can give it a new id while the
    // old one is used to find it.
    const int index = IndexFor(which, info->dwMask);
    if (index < 0) return false;
    ToolbarButton& b = buttons_[static_cast<std::size_t>(index)];
    const DWORD mask = info->dwMask;
    if (mask & TBIF_COMMAND) b.command = info->idCommand;
    if (mask & TBIF_IMAGE) b.image = info->iImage;
    if (mask & TBIF_STATE) b.state = info->fsState;
    if (mask & TBIF_STYLE) b.style = info->fsStyle;
    if (mask & TBIF_LPARAM) b.data = info->lParam;
    if (mask & TBIF_SIZE) b.width = info->cx;
    // The callback marker is not a real string and must not be copied, so it leaves the old text
    // in place. A null pointer clears the text.
    if ((mask & TBIF_TEXT) && info->pszText != LPSTR_TEXTCALLBACKW) b.text = info->pszText ? info->pszText : L"";
    Changed();
    return true;
}

LRESULT ToolbarControl::GetButtonInfo(WPARAM which, TBBUTTONINFOW* info) {
    if (!info || info->cbSize < sizeof(TBBUTTONINFOW)) return -1;
    const int index = IndexFor(which, info->dwMask);
    if (index < 0) return -1;
    const ToolbarButton& b = buttons_[static_cast<std::size_t>(index)];
    const DWORD mask = info->dwMask;
    if (mask & TBIF_COMMAND) info->idCommand = b.command;
    if (mask & TBIF_IMAGE) info->iImage = b.image;
    if (mask & TBIF_STATE) info->fsState = b.state;
    if (mask & TBIF_STYLE) info->fsStyle = b.style;
    if (mask & TBIF_LPARAM) info->lParam = b.data;
    // Reports the width as laid out, not the requested width that TBIF_SIZE stores in
    // SetButtonInfo, so the two can differ.
    if (mask & TBIF_SIZE) info->cx = static_cast<WORD>(std::max<LONG>(0, b.rect.right - b.rect.left));
    if (mask & TBIF_TEXT) CopyText(b.text, info->pszText, info->cchText);
    return index;
}

// Sets or clears one state bit. The result tells whether the command exists, not whether anything
// changed.
bool ToolbarControl::ChangeState(int command, BYTE bit, bool on) {
    const int index = IndexOfCommand(command);
    if (index < 0) return false;
    BYTE& state = buttons_[static_cast<std::size_t>(index)].state;
    const BYTE updated = on ? static_cast<BYTE>(state | bit) : static_cast<BYTE>(state & ~bit);
    if (updated == state) return true;
    state = updated;
    // Hiding or showing a button moves the others and needs a full layout; the other bits alter
    // only the look of this button, so its rectangle is enough.
    if (bit == TBSTATE_HIDDEN) Changed();
    else InvalidateRect(window_, &buttons_[static_cast<std::size_t>(index)].rect, TRUE);
    return true;
}

// Used for tooltips as well: FillTooltip offers a button's text only when this says that it is not
// drawn. In mixed mode a button needs BTNS_SHOWTEXT, and a limit of 0 text rows turns text off for
// all.
bool ToolbarControl::ShowsText(const ToolbarButton& button) const {
    if (button.text.empty() || maxTextRows_ == 0) return false;
    return !Mixed() || (button.style & BTNS_SHOWTEXT);
}

// Layout comes first so that the repaint works with the new rectangles. Call this after any change
// that can move or resize buttons.
void ToolbarControl::Changed() {
    Layout();
    InvalidateRect(window_, nullptr, TRUE);
}

LRESULT ToolbarControl::HandleInput(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (message) {
        case WM_MOUSEMOVE:
            RelayToTooltip(message, wParam, lParam);
            OnMouseMove(PointOf(lParam));
            return 0;
        case WM_LBUTTONDOWN:
        // The second press of a double click arrives as this message in place of WM_LBUTTONDOWN.
        // Treating it as a press keeps fast repeated clicks from losing every other command.
        case WM_LBUTTONDBLCLK:
            RelayToTooltip(message, wParam, lParam);
            OnButtonDown(PointOf(lParam));
            return 0;
        case WM_LBUTTONUP:
            // The tooltip hears of the event first, because OnButtonUp can end with the parent
            // destroying the toolbar, after which no member may be touched.
            RelayToTooltip(message, wParam, lParam);
            OnButtonUp(PointOf(lParam));
            return 0;
        case WM_MOUSELEAVE:
            hover_.Leave();
            // During a press the hot button stays as it is, since the captured mouse may come
            // back; OnButtonUp settles it afterwards.
            if (pressed_ < 0) SetHot(-1);
            if (tooltip_) SendMessageW(tooltip_, TTM_POP, 0, 0);
            return 0;
        case WM_CAPTURECHANGED:
            // lParam is the window that gains the capture. If another window takes it in the
            // middle of a press, the press is dropped without a command.
            if (reinterpret_cast<HWND>(lParam) == window_ || pressed_ < 0) return 0;
            if (pressed_ < static_cast<int>(buttons_.size()))
                InvalidateRect(window_, &buttons_[static_cast<std::size_t>(pressed_)].rect, TRUE);
            pressed_ = -1;
            return 0;
        default: break;
    }
    handled = false;
    return 0;
}

void ToolbarControl::SetHot(int index) {
    if (index >= static_cast<int>(buttons_.size())) index = -1;
    if (index == hot_) return;
    const int old = hot_;
    hot_ = index;
    // Repaints just the button that loses the highlight and the one that gains it: going from 2 to
    // 4 leaves 3 alone. The value -1 stands for no button and is skipped.
    for (int i : {old, index}) {
        if (i >= 0) InvalidateRect(window_, &buttons_[static_cast<std::size_t>(i)].rect, TRUE);
    }
}

void ToolbarControl::OnMouseMove(POINT point) {
    hover_.Enter(window_);
    const int index = HitTest(point);
    if (pressed_ >= 0) {
        // While a button is held the highlight does not move to others. Only crossing the edge of
        // the pressed button matters, so it is repainted just when the mouse enters or leaves it.
        const bool inside = index == pressed_;
        if (inside != pressedInside_) {
            pressedInside_ = inside;
            InvalidateRect(window_, &buttons_[static_cast<std::size_t>(pressed_)].rect, TRUE);
        }
        return;
    }
    SetHot(index);
}

void ToolbarControl::OnButtonDown(POINT point) {
    const int index = HitTest(point);
    if (index < 0) return;
    pressed_ = index;
    pressedInside_ = true;
    // With the capture the release reaches the toolbar even outside its window; otherwise the
    // button could stay pressed.
    SetCapture(window_);
    InvalidateRect(window_, &buttons_[static_cast<std::size_t>(index)].rect, TRUE);
}

void ToolbarControl::OnButtonUp(POINT point) {
    if (pressed_ < 0) return;
    const int index = pressed_;
    // A click counts only if the mouse is released over the button where it went down, so sliding
    // off cancels it.
    const bool clicked = HitTest(point) == index;
    // Must come before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window; with no
    // press left, that handler returns at once.
    pressed_ = -1;
    ReleaseCapture();
    InvalidateRect(window_, &buttons_[static_cast<std::size_t>(index)].rect, TRUE);
    SetHot(HitTest(point));
    // Kept last, because the parent may destroy the toolbar during the command.
    if (clicked) Press(index);
}

void ToolbarControl::Press(int index) {
    // The check changes before the command goes out, so a parent that asks for TB_ISBUTTONCHECKED
    // in its handler sees the new state.
    ApplyCheck(index);
    const int command = buttons_[static_cast<std::size_t>(index)].command;
    HWND parent = GetParent(window_);
    // The parent may destroy the toolbar while it handles the command.
    if (parent) SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), BN_CLICKED),
                             reinterpret_cast<LPARAM>(window_));
}

// A check button toggles; a check-group button is checked and the other
// buttons of its run of check-group buttons are unchecked.
void ToolbarControl::ApplyCheck(int index) {
    ToolbarButton& button = buttons_[static_cast<std::size_t>(index)];
    if (!(button.style & BTNS_CHECK)) return;
    // BTNS_CHECKGROUP is made of two bits, one of them BTNS_CHECK, so all its bits have to be
    // compared; testing for any bit would take a plain check button for a group member.
    if ((button.style & BTNS_CHECKGROUP) != BTNS_CHECKGROUP) {
        button.state ^= TBSTATE_CHECKED;
        return;
    }
    auto inGroup = [this](int i) {
        return i >= 0 && i < static_cast<int>(buttons_.size()) &&
               (buttons_[static_cast<std::size_t>(i)].style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP;
    };
    // Walks back to the start of the run, and the loop below goes on to its end. With group
    // buttons at 2, 3 and 4 and a press on 3, it starts at 2 and stops at 5. A separator or
    // another style ends the group.
    int first = index;
    while (inGroup(first - 1)) --first;
    for (int i = first; inGroup(i); ++i) {
        ToolbarButton& member = buttons_[static_cast<std::size_t>(i)];
        // Pressing the member that is already checked leaves it checked, so a click cannot empty
        // the group.
        const BYTE state = i == index ? static_cast<BYTE>(member.state | TBSTATE_CHECKED)
                                      : static_cast<BYTE>(member.state & ~TBSTATE_CHECKED);
        if (state == member.state) continue;
        member.state = state;
        InvalidateRect(window_, &member.rect, TRUE);
    }
}

void ToolbarControl::RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!tooltip_) return;
    // The tooltip gets a copy of the mouse message and works out by itself when to show. The
    // structure may live on the stack because the send returns only when the tooltip is done.
    MSG relayed{};
    relayed.hwnd = window_;
    relayed.message = message;
    relayed.wParam = wParam;
    relayed.lParam = lParam;
    SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

// The toolbar's tooltip asks for a button's text: subclasses and the
// parent answer first; a button's own text, when not shown on it, is the
// fallback.
bool ToolbarControl::FillTooltip(NMHDR* header) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    HWND parent = GetParent(window_);
    if (parent) SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
    // The parent writes into the same structure, so its answer is found either as a pointer to a
    // string or as characters in the built-in buffer. An empty string counts as no answer.
    const bool answered = (info->lpszText && info->lpszText != LPSTR_TEXTCALLBACKW && info->lpszText[0]) ||
                          info->szText[0];
    if (answered) return true;
    // The tool's id is taken as the button's command id, not as its position.
    const int index = IndexOfCommand(static_cast<int>(header->idFrom));
    if (index < 0) return false;
    const ToolbarButton& button = buttons_[static_cast<std::size_t>(index)];
    if (button.text.empty() || ShowsText(button)) return false;
    // The built-in buffer holds 80 characters, so longer text is cut to 79 and a terminator. The
    // pointer then has to be aimed at that buffer.
    CopyText(button.text, info->szText, 80);
    info->lpszText = info->szText;
    return true;
}

bool RegisterToolbarControlClass() {
    WNDCLASSEXW wc{};
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = ControlProcedure<ToolbarControl>;
    wc.cbWndExtra = kControlExtraBytes;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A class background given as a system colour is written as its index plus one, so that colour
    // 0 differs from no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = TOOLBARCLASSNAMEW;
    return RegisterClassExW(&wc) != 0;
}

}  // namespace platform
