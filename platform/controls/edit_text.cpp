/*
 * Holds the text, the selection and one undo snapshot of an edit control, without any knowledge of
 * windows or fonts. Deletions and insertions pass through ReplaceSelection, which applies the
 * length limit, takes the snapshot and leaves the caret after the new text. Selection changes go
 * through Select, which clamps them and ends the current run of typing. The word and line break
 * helpers treat CR LF as one unit, so that caret steps and deletions do not split it.
 */
#include "platform/controls/edit_text.h"

#include <cwctype>

namespace platform {

namespace {

enum class CharClass { Word, Space, Break, Other };

CharClass ClassOf(wchar_t c) {
    // Tested before the spaces, because iswspace also accepts CR and LF and would hide the line
    // breaks.
    if (c == L'\r' || c == L'\n') return CharClass::Break;
    if (c == L' ' || c == L'\t' || std::iswspace(static_cast<wint_t>(c))) return CharClass::Space;
    if (c == L'_' || std::iswalnum(static_cast<wint_t>(c))) return CharClass::Word;
    return CharClass::Other;
}

}  // namespace

// CR LF counts 2, a lone CR or LF 1 and anything else, or the end of the text, 0.
std::size_t LineBreakLengthAt(std::wstring_view text, std::size_t index) {
    if (index >= text.size()) return 0;
    if (text[index] == L'\r') return index + 1 < text.size() && text[index + 1] == L'\n' ? 2 : 1;
    return text[index] == L'\n' ? 1 : 0;
}

// Mirrors LineBreakLengthAt for the break that ends at index, which may equal the text's size.
// Between CR and LF it sees only the CR and returns 1.
std::size_t LineBreakLengthBefore(std::wstring_view text, std::size_t index) {
    if (index == 0 || index > text.size()) return 0;
    if (text[index - 1] == L'\n') return index >= 2 && text[index - 2] == L'\r' ? 2 : 1;
    return text[index - 1] == L'\r' ? 1 : 0;
}

std::wstring EditText::SelectedText() const {
    return text_.substr(selection_.Start(), selection_.End() - selection_.Start());
}

// New text starts with the caret at 0 and nothing to undo. The limit is not applied here, so the
// text may be longer than limit_.
void EditText::SetText(std::wstring_view text) {
    text_.assign(text);
    selection_ = EditSelection{};
    undo_.reset();
    typing_ = false;
}

// The anchor may lie after the caret; Start() and End() give the ordered ends. Ending the typing
// run makes the next typed character start a new undo step.
void EditText::Select(std::size_t anchor, std::size_t caret) {
    selection_ = EditSelection{Clamp(anchor), Clamp(caret)};
    typing_ = false;
}

void EditText::MoveCaret(std::size_t caret, bool extend) {
    const std::size_t anchor = extend ? selection_.anchor : Clamp(caret);
    Select(anchor, caret);
}

// Must run before the text changes. Typing "abc" takes a snapshot only before "a", so one undo
// removes all three. Typing over a selection, or after the caret was moved, takes a new one.
void EditText::RememberForUndo(Kind kind) {
    const bool continuesTyping = kind == Kind::Typing && typing_ && selection_.Empty();
    if (!continuesTyping) undo_ = Snapshot{text_, selection_};
    typing_ = kind == Kind::Typing;
}

bool EditText::ReplaceSelection(std::wstring_view text, Kind kind, bool* truncated) {
    const std::size_t start = selection_.Start();
    const std::size_t selected = selection_.End() - start;
    const std::size_t kept = text_.size() - selected;
    // With a limit of 10 and 9 characters, 3 of them selected, 6 are kept and 4 may come in. The
    // comparison prevents the unsigned subtraction from wrapping when the text already exceeds the
    // limit.
    const std::size_t room = kept < limit_ ? limit_ - kept : 0;
    std::wstring_view inserted = text.substr(0, room);
    // A cut must not split CR LF.
    if (inserted.size() < text.size() && !inserted.empty() && inserted.back() == L'\r' && text[inserted.size()] == L'\n')
        inserted.remove_suffix(1);
    // Reported even when nothing changes: typing into a full control with no selection returns
    // false with truncated set.
    if (truncated) *truncated = inserted.size() < text.size();
    // An empty insertion over a selection is a deletion and continues; without a selection there
    // is nothing to do, and the undo snapshot stays as it was.
    if (inserted.empty() && selected == 0) return false;
    RememberForUndo(kind);
    text_.replace(start, selected, inserted);
    const std::size_t caret = start + inserted.size();
    selection_ = EditSelection{caret, caret};
    return true;
}

bool EditText::DeleteBackward() {
    if (selection_.Empty()) {
        const std::size_t caret = selection_.caret;
        if (caret == 0) return false;
        const std::size_t breakLength = LineBreakLengthBefore(text_, caret);
        // Selects the character or whole break before the caret, so ReplaceSelection can delete it
        // like any selection. Kind::Other makes each such deletion its own undo step.
        selection_.anchor = caret - (breakLength ? breakLength : 1);
    }
    return ReplaceSelection({}, Kind::Other);
}

bool EditText::DeleteForward() {
    if (selection_.Empty()) {
        const std::size_t caret = selection_.caret;
        if (caret >= text_.size()) return false;
        const std::size_t breakLength = LineBreakLengthAt(text_, caret);
        selection_.anchor = caret + (breakLength ? breakLength : 1);
    }
    return ReplaceSelection({}, Kind::Other);
}

bool EditText::Undo() {
    if (!undo_) return false;
    // The current state takes the snapshot's place, so a second undo brings back what the first
    // one removed.
    Snapshot current{text_, selection_};
    text_ = std::move(undo_->text);
    selection_ = undo_->selection;
    undo_ = std::move(current);
    typing_ = false;
    return true;
}

// Returns the run of like characters around index. In "foo bar" index 1 gives 0 to 4, with the
// space included.
EditSelection EditText::WordAt(std::size_t index) const {
    if (text_.empty()) return {};
    std::size_t at = Clamp(index);
    // At the end of a line the word before the caret is meant.
    if (at == text_.size() || (at > 0 && ClassOf(text_[at]) == CharClass::Break)) --at;
    const CharClass kind = ClassOf(text_[at]);
    // Stepping back from a blank line lands on the break before it; the result is an empty
    // selection back at the caret.
    if (kind == CharClass::Break) return EditSelection{at + 1, at + 1};
    std::size_t start = at;
    while (start > 0 && ClassOf(text_[start - 1]) == kind) --start;
    std::size_t end = at + 1;
    while (end < text_.size() && ClassOf(text_[end]) == kind) ++end;
    // A word takes the spaces after it, as a double click does on Windows.
    if (kind == CharClass::Word)
        while (end < text_.size() && ClassOf(text_[end]) == CharClass::Space) ++end;
    return EditSelection{start, end};
}

// Skips spaces, then one run of like characters: in "ab  cd", 5 goes to 4 and 4 goes to 0. A line
// break is a stop of its own, and the result lies just before it.
std::size_t EditText::PreviousWordStart(std::size_t index) const {
    std::size_t at = Clamp(index);
    while (at > 0 && ClassOf(text_[at - 1]) == CharClass::Space) --at;
    if (at > 0 && ClassOf(text_[at - 1]) == CharClass::Break) return at - LineBreakLengthBefore(text_, at);
    if (at == 0) return 0;
    const CharClass kind = ClassOf(text_[at - 1]);
    while (at > 0 && ClassOf(text_[at - 1]) == kind) --at;
    return at;
}

// Skips the run at index and the spaces after it: in "ab  cd", 0 goes to 4. A run stops at a line
// break, and the next call crosses only that break.
std::size_t EditText::NextWordStart(std::size_t index) const {
    std::size_t at = Clamp(index);
    if (at >= text_.size()) return text_.size();
    if (const std::size_t breakLength = LineBreakLengthAt(text_, at)) return at + breakLength;
    const CharClass kind = ClassOf(text_[at]);
    while (at < text_.size() && ClassOf(text_[at]) == kind) ++at;
    while (at < text_.size() && ClassOf(text_[at]) == CharClass::Space) ++at;
    return at;
}

}  // namespace platform
