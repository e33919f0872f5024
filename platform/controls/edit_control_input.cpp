// Keys, typed characters and the mouse of an EDIT control.

#include "platform/controls/edit_control.h"
#include "platform/controls/edit_control_state.h"
#include "platform/win/input.h"
#include "platform/win/message_ids.h"
#include "platform/win/window.h"

#include <algorithm>

namespace platform {

namespace {

// Ctrl with a letter reaches OnChar as a control character, so these shortcuts are compared as
// character codes and not as virtual keys.
constexpr wchar_t kSelectAll = 1;  // Ctrl+A
constexpr wchar_t kCopy = 3;       // Ctrl+C
constexpr wchar_t kBackspace = 8;
constexpr wchar_t kPaste = 22;     // Ctrl+V
constexpr wchar_t kCut = 24;       // Ctrl+X
constexpr wchar_t kUndo = 26;      // Ctrl+Z

// GetKeyState reports a held key in its high bit; the low bit is only the toggle state and is
// masked away.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The coordinates are signed: a drag with the mouse captured can leave the window to the left or
// above and give negative values.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

std::size_t EditControl::LineStep(int lines) const {
    const EditLayout& layout = *layout_;
    const std::size_t caret = text_.Selection().caret;
    const auto line = static_cast<long>(layout.LineOf(caret));
    const long target = std::clamp<long>(line + lines, 0, static_cast<long>(layout.Lines().size()) - 1);
    if (target == line) return lines < 0 ? layout.Lines()[line].start : layout.Lines()[line].end;
    return layout.IndexAt(static_cast<std::size_t>(target), layout.XOf(caret));
}

// Only computes the new index; OnKeyDown moves the caret. It reads layout_ directly, so the layout
// must be current.
std::size_t EditControl::CaretAfterKey(UINT key, bool control) const {
    const EditLayout& layout = *layout_;
    const std::wstring& text = text_.Text();
    const std::size_t caret = text_.Selection().caret;
    const EditLine& line = layout.Lines()[layout.LineOf(caret)];
    const bool multiline = (static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)) & ES_MULTILINE) != 0;
    switch (key) {
        case VK_LEFT:
            if (control) return text_.PreviousWordStart(caret);
            if (caret == 0) return 0;
            // The break length is 0 before an ordinary character, which the max turns into a step
            // of 1; CR LF gives 2, so the caret never stops between the two.
            return caret - std::max<std::size_t>(1, LineBreakLengthBefore(text, caret));
        case VK_RIGHT:
            if (control) return text_.NextWordStart(caret);
            if (caret >= text.size()) return text.size();
            return caret + std::max<std::size_t>(1, LineBreakLengthAt(text, caret));
        // A single-line control has no line above or below, so Up and Down act as Left and Right,
        // with Ctrl still meaning whole words.
        case VK_UP: return multiline ? LineStep(-1) : CaretAfterKey(VK_LEFT, control);
        case VK_DOWN: return multiline ? LineStep(1) : CaretAfterKey(VK_RIGHT, control);
        case VK_HOME: return control ? 0 : line.start;
        case VK_END: return control ? text.size() : line.end;
        default: return caret;
    }
}

LRESULT EditControl::OnKeyDown(WPARAM key) {
    // Fills layout_ before CaretAfterKey and LineStep dereference it.
    Layout();
    const bool shift = KeyDown(VK_SHIFT);
    const bool control = KeyDown(VK_CONTROL);
    const EditSelection selection = text_.Selection();
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
            // Without Shift an arrow first drops the selection at its side.
            if (!shift && !selection.Empty() && !control) {
                text_.MoveCaret(key == VK_LEFT ? selection.Start() : selection.End(), false);
                break;
            }
            // With Shift, Ctrl or no selection, the arrows move from the caret like the keys
            // below.
            [[fallthrough]];
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END: text_.MoveCaret(CaretAfterKey(static_cast<UINT>(key), control), shift); break;
        case VK_PRIOR:
        case VK_NEXT:
            if (!Multiline()) return 0;
            text_.MoveCaret(LineStep(key == VK_PRIOR ? -VisibleLines() : VisibleLines()), shift);
            break;
        case VK_DELETE:
            if (shift) return Cut(), 0;
            if (ReadOnly() || !text_.DeleteForward()) return 0;
            // The old layout describes the old text, so it is dropped before Edited repaints.
            // modified_ is also set first, because the notifications in Edited can destroy the
            // window.
            TextChanged();
            modified_ = true;
            Edited(false);
            return 0;
        case VK_INSERT:
            if (control) Copy();
            else if (shift) Paste();
            return 0;
        default: return 0;
    }
    SelectionMoved();
    return 0;
}

LRESULT EditControl::OnChar(WPARAM character) {
    const auto c = static_cast<wchar_t>(character);
    switch (c) {
        case kSelectAll:
            text_.Select(0, text_.Length());
            SelectionMoved();
            return 0;
        case kCopy: Copy(); return 0;
        case kPaste: Paste(); return 0;
        case kCut: Cut(); return 0;
        case kUndo: OnUndo(); return 0;
        default: break;
    }
    // Comes after the shortcuts so that select all and copy still work when read-only; Cut and
    // Paste check for themselves.
    if (ReadOnly()) return 0;
    if (c == kBackspace) {
        if (!text_.DeleteBackward()) return 0;
        TextChanged();
        modified_ = true;
        Edited(false);
        return 0;
    }
    if (c == L'\r' || c == L'\n') {
        // Enter and Ctrl+Enter break the line; a single-line control has none.
        if (Multiline()) Insert(L"\r\n", EditText::Kind::Other);
        return 0;
    }
    if (c == L'\t') {
        if (Multiline()) Insert(L"\t", EditText::Kind::Typing);
        return 0;
    }
    // Other control characters type nothing (Escape, Ctrl+Backspace's DEL).
    if (c < 0x20 || c == 0x7F) return 0;
    // The terminator lets the array become a string view; c is at least 0x20 here, so the view
    // holds exactly one character.
    const wchar_t typed[] = {c, 0};
    Insert(typed, EditText::Kind::Typing);
    return 0;
}

void EditControl::OnButtonDown(LPARAM lParam, WPARAM flags) {
    if (GetFocus() != window_) SetFocus(window_);
    // SetFocus can send notifications to the parent, which may destroy this window.
    if (destroyed_) return;
    const std::size_t index = IndexAtPoint(PointOf(lParam));
    // With Shift the anchor stays and the selection stretches to the click; otherwise both ends
    // move there, ready for a drag.
    text_.MoveCaret(index, (flags & MK_SHIFT) != 0);
    dragging_ = true;
    SetCapture(window_);
    SelectionMoved();
}

void EditControl::OnMouseMove(LPARAM lParam) {
    if (!dragging_ || GetCapture() != window_) return;
    const std::size_t index = IndexAtPoint(PointOf(lParam));
    // Movement within the same character boundary changes nothing, so it causes no scrolling or
    // repaint.
    if (index == text_.Selection().caret) return;
    text_.MoveCaret(index, true);
    SelectionMoved();
}

void EditControl::OnButtonUp() {
    if (!dragging_) return;
    // The drag ends even if another window has taken the capture; only this window's own capture
    // is released.
    dragging_ = false;
    if (GetCapture() == window_) ReleaseCapture();
}

void EditControl::OnDoubleClick(LPARAM lParam) {
    const EditSelection word = text_.WordAt(IndexAtPoint(PointOf(lParam)));
    // The anchor goes to the word's start and the caret to its end, so a later Shift+arrow changes
    // the right side. No drag starts here, and OnButtonUp then finds nothing to end.
    text_.Select(word.Start(), word.End());
    SelectionMoved();
}

}  // namespace platform
