// The EDIT class: registration, the window procedure, and the handlers of
// the messages that set or read the control's state.

#include "platform/controls/edit_control.h"

#include "platform/controls/edit_control_state.h"
#include "platform/win/caret.h"
#include "platform/win/cursor.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/message_ids.h"
#include "platform/win/paint.h"
#include "platform/win/timer.h"
#include "platform/win/window.h"
#include "platform/win/window_styles.h"
#include "platform/wtl/dialog_manager.h"

#include <algorithm>
#include <cwchar>
#include <mutex>

namespace platform {

namespace {

using Holder = std::shared_ptr<EditControl>;

// The window's extra bytes hold a pointer to a heap-allocated shared_ptr. It is null before
// WM_NCCREATE and again once WM_NCDESTROY has cleared it.
Holder* HolderOf(HWND window) { return reinterpret_cast<Holder*>(GetWindowLongPtrW(window, 0)); }

// Makes the control on WM_NCCREATE, drops it on WM_NCDESTROY and passes the messages between to
// Handle. Messages that come before or after that span find no holder and get the default
// handling.
LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE && !HolderOf(window))
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(new Holder(std::make_shared<EditControl>(window))));
    Holder* holder = HolderOf(window);
    if (!holder) return DefWindowProcW(window, message, wParam, lParam);
    // The control lives through this call even when a notification destroys its window.
    Holder control = *holder;
    if (message == WM_NCDESTROY) {
        // Marked before the holder goes, because a handler further up the stack may still be
        // running on this object. The slot is cleared before the delete so that no later message
        // reads a dangling pointer.
        control->MarkDestroyed();
        SetWindowLongPtrW(window, 0, 0);
        delete holder;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return control->Handle(message, wParam, lParam);
}

// The margin EC_USEFONTINFO gives: half an average character.
int FontMargin(HFONT font) {
    int lineHeight = 0, average = 0;
    EditFontMetrics(font, lineHeight, average);
    return average / 2;
}

}  // namespace

// A handler that notifies the parent may come back with the window gone. The cases therefore
// return right after such a call, and EM_REPLACESEL, which has more to do, looks at destroyed_
// first.
LRESULT EditControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: return OnCreate(lParam);
        case WM_SETTEXT: return OnSetText(reinterpret_cast<LPCWSTR>(lParam));
        case WM_GETTEXT: return OnGetText(wParam, reinterpret_cast<LPWSTR>(lParam));
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(text_.Length());
        case WM_SETFONT: return OnSetFont(wParam, lParam);
        case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
        case WM_PAINT: Paint(); return 0;
        case WM_ERASEBKGND: return 1;  // the paint fills the background with the parent's brush
        case WM_SETFOCUS: OnFocus(true); return 0;
        case WM_KILLFOCUS: OnFocus(false); return 0;
        // The layout does not depend on the window's width, so a new size only needs the scroll
        // offsets, the caret and the picture brought up to date.
        case WM_SIZE: SelectionMoved(); return 0;
        case WM_ENABLE: InvalidateRect(window_, nullptr, TRUE); return 0;
        case WM_GETDLGCODE: return OnGetDialogCode(reinterpret_cast<const MSG*>(lParam));
        case WM_KEYDOWN: return OnKeyDown(wParam);
        case WM_CHAR: return OnChar(wParam);
        case WM_LBUTTONDOWN: OnButtonDown(lParam, wParam); return 0;
        case WM_LBUTTONDBLCLK: OnDoubleClick(lParam); return 0;
        case WM_MOUSEMOVE: OnMouseMove(lParam); return 0;
        case WM_LBUTTONUP: OnButtonUp(); return 0;
        // Another window can take the capture in the middle of a drag, and then no button-up
        // arrives here to end it.
        case WM_CAPTURECHANGED: dragging_ = false; return 0;
        case WM_TIMER:
            if (wParam != kBlinkTimer) return DefWindowProcW(window_, message, wParam, lParam);
            Blink();
            return 0;
        case WM_CUT: Cut(); return 0;
        case WM_COPY: Copy(); return 0;
        case WM_PASTE: Paste(); return 0;
        case WM_CLEAR: Clear(); return 0;
        case WM_UNDO:
        case EM_UNDO: return OnUndo();
        case EM_CANUNDO: return text_.CanUndo() ? TRUE : FALSE;
        case EM_EMPTYUNDOBUFFER: text_.EmptyUndo(); return 0;
        case EM_GETSEL: return OnGetSel(wParam, lParam);
        case EM_SETSEL: return OnSetSel(wParam, lParam);
        case EM_REPLACESEL:
            // wParam false: the replacement cannot be undone.
            Insert(lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"", EditText::Kind::Other);
            if (!wParam && !destroyed_) text_.EmptyUndo();
            return 0;
        case EM_SCROLLCARET: ScrollToCaret(); InvalidateRect(window_, nullptr, TRUE); return TRUE;
        case EM_LIMITTEXT: text_.SetLimit(wParam); return 0;
        case EM_GETLIMITTEXT: return static_cast<LRESULT>(text_.Limit());
        case EM_GETMODIFY: return modified_ ? TRUE : FALSE;
        case EM_SETMODIFY: modified_ = wParam != 0; return 0;
        case EM_GETLINECOUNT: return static_cast<LRESULT>(Layout().Lines().size());
        case EM_SETREADONLY: {
            // The window style is the only record of the read-only state; ReadOnly() reads it back
            // on each call.
            const LONG style = GetWindowLongW(window_, GWL_STYLE);
            SetWindowLongW(window_, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~static_cast<LONG>(ES_READONLY)));
            InvalidateRect(window_, nullptr, TRUE);
            return TRUE;
        }
        case EM_SETMARGINS: return OnSetMargins(wParam, lParam);
        case EM_GETMARGINS: return MAKELRESULT(leftMargin_, rightMargin_);
        case EM_SETTABSTOPS: return OnSetTabStops(wParam, lParam);
        case EM_CHARFROMPOS: return OnCharFromPos(lParam);
        case EM_POSFROMCHAR: return OnPosFromChar(wParam);
        default: return DefWindowProcW(window_, message, wParam, lParam);
    }
}

LRESULT EditControl::OnCreate(LPARAM lParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // An integer name is a number in pointer form, not an address, so it must not be read as text.
    if (create && create->lpszName && !IsIntegerName(create->lpszName)) text_.SetText(create->lpszName);
    return DefWindowProcW(window_, WM_NCCREATE, 0, lParam);
}

LRESULT EditControl::OnGetDialogCode(const MSG* message) const {
    const LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // A single-line control, or a query without a key press, gets the general flags only. Enter,
    // Tab and Escape then stay with the dialog.
    if (!Multiline() || !message || message->message != WM_KEYDOWN) return code;
    // In a dialog, Enter is the default button's unless the control wants
    // returns, Tab moves on unless Ctrl is held, and Escape cancels.
    switch (message->wParam) {
        case VK_RETURN: return (Style() & ES_WANTRETURN) ? code | DLGC_WANTMESSAGE : code;
        case VK_TAB: return (GetKeyState(VK_CONTROL) & 0x8000) ? code | DLGC_WANTMESSAGE : code;
        case VK_ESCAPE: return code;
        default: return code | DLGC_WANTMESSAGE;
    }
}

// Null counts as empty text. The scroll offsets and modified_ are reset before Edited runs,
// because it scrolls from those offsets and its notifications let the parent ask for the modified
// state.
LRESULT EditControl::OnSetText(LPCWSTR text) {
    text_.SetText(text ? std::wstring_view(text) : std::wstring_view());
    TextChanged();
    scrollX_ = 0;
    firstLine_ = 0;
    modified_ = false;
    // A multi-line control reports no EN_CHANGE for WM_SETTEXT, as on Windows.
    Edited(false, !Multiline());
    return TRUE;
}

LRESULT EditControl::OnGetText(WPARAM capacity, LPWSTR buffer) const {
    if (!buffer || capacity == 0) return 0;
    // The capacity includes the terminator: "abcdef" with a capacity of 4 gives "abc" and returns
    // 3.
    const std::size_t count = std::min<std::size_t>(text_.Length(), capacity - 1);
    std::wmemcpy(buffer, text_.Text().data(), count);
    buffer[count] = 0;
    return static_cast<LRESULT>(count);
}

LRESULT EditControl::OnGetSel(WPARAM wParam, LPARAM lParam) const {
    const EditSelection& selection = text_.Selection();
    // Either pointer may be null. Both values are written before the range check, so they hold
    // even when the answer is -1. A selection from 2 to 5 is answered as 0x00050002.
    if (auto* start = reinterpret_cast<DWORD*>(wParam)) *start = static_cast<DWORD>(selection.Start());
    if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = static_cast<DWORD>(selection.End());
    // Positions past the 16 bits of the answer are only in the out values.
    if (selection.End() > 0xFFFF) return -1;
    return MAKELRESULT(static_cast<int>(selection.Start()), static_cast<int>(selection.End()));
}

LRESULT EditControl::OnSetSel(WPARAM wParam, LPARAM lParam) {
    // Narrowing to int first turns a 32-bit 0xFFFFFFFF in a 64-bit parameter back into -1;
    // otherwise it would be 4294967295.
    const auto start = static_cast<std::ptrdiff_t>(static_cast<int>(wParam));
    const auto end = static_cast<std::ptrdiff_t>(static_cast<int>(lParam));
    const std::size_t length = text_.Length();
    if (start < 0) {
        // -1 as the start takes the selection away and keeps the caret.
        text_.MoveCaret(text_.Selection().caret, false);
    } else {
        // A negative end means the end of the text, so 0 and -1 select everything.
        const std::size_t to = end < 0 ? length : static_cast<std::size_t>(end);
        text_.Select(static_cast<std::size_t>(start), to);
    }
    // Only the caret is placed; the view does not scroll. A caller that wants the caret in view
    // sends EM_SCROLLCARET afterwards.
    PlaceCaret();
    InvalidateRect(window_, nullptr, TRUE);
    return 0;
}

LRESULT EditControl::OnSetMargins(WPARAM flags, LPARAM lParam) {
    const WORD left = LOWORD(static_cast<DWORD_PTR>(lParam));
    const WORD right = HIWORD(static_cast<DWORD_PTR>(lParam));
    // The flags choose which margin changes; the other keeps its value. EC_USEFONTINFO is worked
    // out here from the current font, and a later WM_SETFONT leaves the result as it is.
    if (flags & EC_LEFTMARGIN) leftMargin_ = left == EC_USEFONTINFO ? FontMargin(font_) : left;
    if (flags & EC_RIGHTMARGIN) rightMargin_ = right == EC_USEFONTINFO ? FontMargin(font_) : right;
    SelectionMoved();
    return 0;
}

LRESULT EditControl::OnSetTabStops(WPARAM count, LPARAM lParam) {
    if (!Multiline()) return FALSE;
    const auto* stops = reinterpret_cast<const int*>(lParam);
    if (count > 0 && !stops) return FALSE;
    // The stops are copied, so the caller's array is free after the call. A count of 0 empties the
    // list, and the pointer may then be null.
    tabs_.dialogUnits.assign(stops, stops + count);
    TextChanged();
    SelectionMoved();
    return TRUE;
}

LRESULT EditControl::OnCharFromPos(LPARAM lParam) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const std::size_t index = IndexAtPoint(point);
    const std::size_t line = Layout().LineOf(index);
    // Clipped and not cut to 16 bits: index 70000 is answered as 65535, where plain truncation
    // would give 4464.
    return MAKELRESULT(static_cast<int>(std::min<std::size_t>(index, 0xFFFF)),
                       static_cast<int>(std::min<std::size_t>(line, 0xFFFF)));
}

LRESULT EditControl::OnPosFromChar(WPARAM index) {
    // An index equal to the length is valid and gives the place just after the last character.
    if (index > text_.Length()) return -1;
    const POINT at = PositionOf(index);
    // A position scrolled out of view can be negative, so the caller has to read both halves as
    // signed 16-bit numbers.
    return MAKELRESULT(at.x, at.y);
}

LRESULT EditControl::OnSetFont(WPARAM font, LPARAM redraw) {
    font_ = reinterpret_cast<HFONT>(font);
    TextChanged();
    if (focused_) {
        // The caret takes the new line height.
        DestroyCaret();
        // The new caret starts hidden and needs exactly one ShowCaret. With the flag still set,
        // PlaceCaret below would show it a second time, and one HideCaret would no longer hide it.
        blinkedOff_ = false;
        CreateCaret(window_, nullptr, 1, Layout().LineHeight());
        ShowCaret(window_);
    }
    PlaceCaret();
    if (LOWORD(static_cast<DWORD_PTR>(redraw))) InvalidateRect(window_, nullptr, TRUE);
    return 0;
}

LRESULT EditControl::OnUndo() {
    if (ReadOnly() || !text_.Undo()) return FALSE;
    TextChanged();
    // An undo counts as a change even when it brings back the text the control started with.
    modified_ = true;
    Edited(false);
    return TRUE;
}

// focused_ is set first because PlaceCaret does nothing without it. PlaceCaret also starts the
// blink timer, which the loss of focus stops. The notification comes last, since the parent may
// destroy the window in it.
void EditControl::OnFocus(bool gained) {
    focused_ = gained;
    blinkedOff_ = false;
    if (gained) {
        CreateCaret(window_, nullptr, 1, Layout().LineHeight());
        PlaceCaret();
        ShowCaret(window_);
    } else {
        dragging_ = false;
        KillTimer(window_, kBlinkTimer);
        DestroyCaret();
    }
    InvalidateRect(window_, nullptr, TRUE);
    Notify(gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

// Shared steps.

DWORD EditControl::Style() const { return static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)); }
bool EditControl::Multiline() const { return (Style() & ES_MULTILINE) != 0; }
bool EditControl::ReadOnly() const { return (Style() & ES_READONLY) != 0; }

// Built on first use from the text, style, font and tab stops of that moment, then kept. After a
// change to one of these, TextChanged has to run before the next measurement, as in OnSetFont and
// OnSetTabStops.
const EditLayout& EditControl::Layout() {
    if (!layout_) layout_.emplace(text_.Text(), Multiline(), font_, tabs_);
    return *layout_;
}

RECT EditControl::FormatRect() const {
    RECT client{};
    GetClientRect(window_, &client);
    client.left += leftMargin_;
    // In a client area 10 wide with margins of 8 and 8, the right edge would fall at 2; it is held
    // at 8, so the width is zero and never negative.
    client.right = std::max(client.left, client.right - rightMargin_);
    return client;
}

POINT EditControl::PositionOf(std::size_t index) {
    const EditLayout& layout = Layout();
    const RECT format = FormatRect();
    const auto line = static_cast<long>(layout.LineOf(index)) - static_cast<long>(firstLine_);
    return POINT{format.left + layout.XOf(index) - scrollX_, format.top + static_cast<int>(line) * layout.LineHeight()};
}

std::size_t EditControl::IndexAtPoint(POINT client) {
    const EditLayout& layout = Layout();
    const RECT format = FormatRect();
    // Division rounds towards zero, so a point 5 above the top would count as row 0. The explicit
    // -1 picks the line before the first visible one, where there is one.
    const int row = client.y < format.top ? -1 : (client.y - format.top) / layout.LineHeight();
    // The clamp needs a layout with at least one line, or its upper bound would fall below its
    // lower one.
    const long line = std::clamp<long>(static_cast<long>(firstLine_) + row, 0,
                                       static_cast<long>(layout.Lines().size()) - 1);
    return layout.IndexAt(static_cast<std::size_t>(line), client.x - format.left + scrollX_);
}

int EditControl::VisibleLines() {
    const RECT format = FormatRect();
    // Only whole lines count: a height of 50 with lines of 16 gives 3. The minimum of 1 keeps the
    // scrolling arithmetic valid in a control lower than one line.
    return std::max(1, static_cast<int>(format.bottom - format.top) / Layout().LineHeight());
}

// Moves the offsets by the least that brings the caret into view: with a width of 100 and the
// caret at 130, scrollX_ goes from 0 to 30. It neither repaints nor moves the caret; that is left
// to the callers.
void EditControl::ScrollToCaret() {
    const EditLayout& layout = Layout();
    const std::size_t caret = text_.Selection().caret;
    const RECT format = FormatRect();
    const int width = std::max<int>(1, format.right - format.left);
    const int x = layout.XOf(caret);
    // The caret may stand on the right edge: it is painted into the margin.
    if (x < scrollX_) scrollX_ = x;
    else if (x > scrollX_ + width) scrollX_ = x - width;
    // Never further than the text needs, so a control that grew shows it all again.
    scrollX_ = std::clamp(scrollX_, 0, std::max(0, layout.Width() - width));
    if (!Multiline()) return;
    const std::size_t line = layout.LineOf(caret);
    const auto visible = static_cast<std::size_t>(VisibleLines());
    if (line < firstLine_) firstLine_ = line;
    else if (line >= firstLine_ + visible) firstLine_ = line - visible + 1;
    const std::size_t lines = layout.Lines().size();
    // Stops the view at the last full page: 10 lines with 3 visible allow 7 at most, and a text
    // that fits goes back to 0.
    firstLine_ = std::min(firstLine_, lines > visible ? lines - visible : 0);
}

void EditControl::PlaceCaret() {
    // The thread's caret belongs to the focused window, not to this one.
    if (!focused_) return;
    const POINT at = PositionOf(text_.Selection().caret);
    SetCaretPos(at.x, at.y);
    // A caret that moved shows at once and blinks from there.
    if (blinkedOff_) ShowCaret(window_);
    blinkedOff_ = false;
    // Setting a timer that already runs restarts its interval, so the caret stays lit for a full
    // period after each move.
    SetTimer(window_, kBlinkTimer, GetCaretBlinkTime(), nullptr);
}

void EditControl::Blink() {
    // A WM_TIMER already queued can still arrive after KillTimer, when the caret no longer belongs
    // to this control.
    if (!focused_) return;
    // Hide calls add up, so each HideCaret has to be paired with one ShowCaret; blinkedOff_
    // records which is due.
    if (blinkedOff_) ShowCaret(window_);
    else HideCaret(window_);
    blinkedOff_ = !blinkedOff_;
}

// The order matters: PlaceCaret works out its position from the offsets that ScrollToCaret has
// just set.
void EditControl::SelectionMoved() {
    ScrollToCaret();
    PlaceCaret();
    InvalidateRect(window_, nullptr, TRUE);
}

bool EditControl::Notify(WORD code) {
    HWND parent = GetParent(window_);
    if (!parent) return !destroyed_;
    const int id = GetDlgCtrlID(window_);
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(window_));
    // The parent's handler may have destroyed the window. The object itself is still there, held
    // by EditProcedure, so the flag can be read; on false the caller must leave the window alone.
    return !destroyed_;
}

// Reports an edit in the order EN_MAXTEXT, EN_UPDATE, EN_CHANGE and stops with false as soon as
// one of them has cost the window. Text, layout and modified_ must be up to date before the call.
bool EditControl::Edited(bool truncated, bool notifyChange) {
    SelectionMoved();
    if (truncated && !Notify(EN_MAXTEXT)) return false;
    if (!Notify(EN_UPDATE)) return false;
    InvalidateRect(window_, nullptr, TRUE);
    return !notifyChange || Notify(EN_CHANGE);
}

// True means that the text changed and the window is still there. False covers both a refused edit
// and a window lost in a notification, so callers that need to know which look at destroyed_.
bool EditControl::Insert(std::wstring_view text, EditText::Kind kind) {
    bool truncated = false;
    if (!text_.ReplaceSelection(text, kind, &truncated)) {
        if (truncated) Notify(EN_MAXTEXT);
        return false;
    }
    TextChanged();
    modified_ = true;
    return Edited(truncated);
}

}  // namespace platform

void RegisterEditControlClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // Without CS_DBLCLKS the window would get a second WM_LBUTTONDOWN in place of
        // WM_LBUTTONDBLCLK, and OnDoubleClick would not run.
        wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
        wc.lpfnWndProc = platform::EditProcedure;
        // Room for the one pointer that HolderOf reads at offset 0.
        wc.cbWndExtra = static_cast<int>(sizeof(void*));
        wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
        wc.lpszClassName = WC_EDITW;
        RegisterClassExW(&wc);
    });
}
