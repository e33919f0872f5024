#pragma once

// The text of an edit control with its selection, limit and one level of
// undo, apart from any window. Indices count characters (code points);
// a line break is CR LF, a lone LF or a lone CR.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct EditSelection {
    std::size_t anchor = 0;  // where the selection started
    std::size_t caret = 0;   // where it ends; the caret stands here

    std::size_t Start() const { return anchor < caret ? anchor : caret; }
    std::size_t End() const { return anchor < caret ? caret : anchor; }
    bool Empty() const { return anchor == caret; }
};

class EditText {
public:
    // The limit an edit control starts with, as on Windows.
    static constexpr std::size_t kDefaultLimit = 32767;
    static constexpr std::size_t kMaximumLimit = 0x7FFFFFFE;

    const std::wstring& Text() const { return text_; }
    std::size_t Length() const { return text_.size(); }
    const EditSelection& Selection() const { return selection_; }
    std::wstring SelectedText() const;

    // Replaces everything; the undo step is dropped, the caret goes to the
    // start. The limit does not apply (Windows lets WM_SETTEXT pass it).
    void SetText(std::wstring_view text);

    // Both clamped to the text.
    void Select(std::size_t anchor, std::size_t caret);
    void MoveCaret(std::size_t caret, bool extend);

    // What the user types or pastes replaces the selection, cut to what
    // the limit leaves room for. Consecutive typing is one undo step.
    // Returns false when nothing changed; truncated tells whether the
    // limit cut the text.
    enum class Kind { Typing, Other };
    bool ReplaceSelection(std::wstring_view text, Kind kind, bool* truncated = nullptr);
    // Backspace and Delete: the selection, else the character (or a line
    // break as a whole) before or after the caret.
    bool DeleteBackward();
    bool DeleteForward();

    std::size_t Limit() const { return limit_; }
    // 0 means the largest limit. Text already there is kept.
    void SetLimit(std::size_t limit) { limit_ = limit == 0 || limit > kMaximumLimit ? kMaximumLimit : limit; }

    bool CanUndo() const { return undo_.has_value(); }
    // Swaps the text with the undo step, so a second undo redoes.
    bool Undo();
    void EmptyUndo() { undo_.reset(); }
    // Ends the run of typing that forms one undo step (the caret moved).
    void EndTyping() { typing_ = false; }

    // Word boundaries around index: the word (or run of spaces, or the
    // single other character) that a double click selects.
    EditSelection WordAt(std::size_t index) const;
    // Ctrl+Left and Ctrl+Right.
    std::size_t PreviousWordStart(std::size_t index) const;
    std::size_t NextWordStart(std::size_t index) const;

private:
    struct Snapshot {
        std::wstring text;
        EditSelection selection;
    };
    void RememberForUndo(Kind kind);
    std::size_t Clamp(std::size_t index) const { return index < text_.size() ? index : text_.size(); }

    std::wstring text_;
    EditSelection selection_;
    std::size_t limit_ = kDefaultLimit;
    std::optional<Snapshot> undo_;
    bool typing_ = false;
};

// Length of the line break that starts at index (0, 1 or 2).
std::size_t LineBreakLengthAt(std::wstring_view text, std::size_t index);
// Length of the line break that ends at index.
std::size_t LineBreakLengthBefore(std::wstring_view text, std::size_t index);

}  // namespace platform
