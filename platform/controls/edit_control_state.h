#pragma once

// The state behind one EDIT window and the steps its message handlers
// share. Split by concern: edit_control.cpp (messages), edit_control_input
// (keys, characters, mouse), edit_control_paint, edit_control_clipboard.

#include "platform/controls/edit_layout.h"
#include "platform/controls/edit_text.h"
#include "platform/win/message.h"
#include "platform/win/types.h"

#include <memory>
#include <optional>
#include <string_view>

namespace platform {

class EditControl {
public:
    static constexpr UINT_PTR kBlinkTimer = 0x45444954;

    explicit EditControl(HWND window) : window_(window) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Set once the window is gone; a handler that notified its parent
    // checks it before touching anything else.
    void MarkDestroyed() { destroyed_ = true; }

private:
    // Messages.
    LRESULT OnCreate(LPARAM lParam);
    LRESULT OnGetDialogCode(const MSG* message) const;
    LRESULT OnSetText(LPCWSTR text);
    LRESULT OnGetText(WPARAM capacity, LPWSTR buffer) const;
    LRESULT OnGetSel(WPARAM wParam, LPARAM lParam) const;
    LRESULT OnSetSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetMargins(WPARAM flags, LPARAM lParam);
    LRESULT OnSetTabStops(WPARAM count, LPARAM lParam);
    LRESULT OnCharFromPos(LPARAM lParam);
    LRESULT OnPosFromChar(WPARAM index);
    LRESULT OnSetFont(WPARAM font, LPARAM redraw);
    LRESULT OnUndo();
    void OnFocus(bool gained);

    // Input (edit_control_input.cpp).
    LRESULT OnKeyDown(WPARAM key);
    LRESULT OnChar(WPARAM character);
    void OnButtonDown(LPARAM lParam, WPARAM flags);
    void OnMouseMove(LPARAM lParam);
    void OnButtonUp();
    void OnDoubleClick(LPARAM lParam);
    std::size_t CaretAfterKey(UINT key, bool control) const;
    std::size_t LineStep(int lines) const;

    // Clipboard (edit_control_clipboard.cpp).
    bool Copy();
    bool Paste();
    bool Cut();
    bool Clear();

    // Painting (edit_control_paint.cpp).
    void Paint();
    HBRUSH AskColors(HDC dc);
    void PaintLine(HDC dc, std::size_t line, int y);
    void PaintSelection(HDC dc, std::size_t line, int y);
    void PaintCaret(HDC dc);

    // Shared steps.
    DWORD Style() const;
    bool Multiline() const;
    bool ReadOnly() const;
    const EditLayout& Layout();
    void TextChanged() { layout_.reset(); }
    RECT FormatRect() const;
    POINT PositionOf(std::size_t index);
    std::size_t IndexAtPoint(POINT client);
    int VisibleLines();
    void ScrollToCaret();
    void PlaceCaret();
    void Blink();
    // After the selection moved: caret, scrolling and repaint.
    void SelectionMoved();
    // After the text changed: EN_UPDATE, repaint, EN_CHANGE (and EN_MAXTEXT
    // first when the limit cut the text). False when the window died in
    // one of the notifications.
    bool Edited(bool truncated, bool notifyChange = true);
    bool Notify(WORD code);
    bool Insert(std::wstring_view text, EditText::Kind kind);

    HWND window_;
    EditText text_;
    HFONT font_ = nullptr;
    int leftMargin_ = 0;
    int rightMargin_ = 0;
    EditTabStops tabs_;
    int scrollX_ = 0;           // pixels
    std::size_t firstLine_ = 0; // multi-line: the top visible line
    bool focused_ = false;
    bool dragging_ = false;
    bool modified_ = false;
    bool destroyed_ = false;
    bool blinkedOff_ = false;  // the caret is in the hidden half of its blink
    std::optional<EditLayout> layout_;
};

}  // namespace platform
