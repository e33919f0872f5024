/*
 * Routes edit commands from a message map to the window of the class that mixes this in. Each
 * handler passes one or more messages through Send, which delivers them synchronously to m_hWnd of
 * the derived class. The handlers keep no state and don't touch their BOOL& argument.
 */
#pragma once

// CEditCommands: the standard edit commands (ID_EDIT_*) turned into the
// messages an edit control understands, for a class that chains this map.

#include "platform/win/message.h"
#include "platform/wtl/message_map.h"

// Menu items and accelerators must carry these same numbers to reach the handlers below.
constexpr WORD ID_EDIT_CLEAR = 0xE120;
constexpr WORD ID_EDIT_CLEAR_ALL = 0xE121;
constexpr WORD ID_EDIT_COPY = 0xE122;
constexpr WORD ID_EDIT_CUT = 0xE123;
constexpr WORD ID_EDIT_PASTE = 0xE125;
constexpr WORD ID_EDIT_SELECT_ALL = 0xE12A;
constexpr WORD ID_EDIT_UNDO = 0xE12B;

namespace platform {
// The edit control messages these commands send, with their Windows numbers.
inline constexpr UINT kEditSetSelection = 0x00B1;
inline constexpr UINT kEditScrollCaret = 0x00B7;
inline constexpr UINT kEditUndo = 0x00C7;
}  // namespace platform

namespace WTL {

// T must derive from CEditCommands<T> and have an m_hWnd that Send can reach, since Send casts
// this to T.
template <class T>
class CEditCommands {
public:
    BEGIN_MSG_MAP(CEditCommands)
        COMMAND_ID_HANDLER(ID_EDIT_CLEAR, OnEditClear)
        COMMAND_ID_HANDLER(ID_EDIT_CLEAR_ALL, OnEditClearAll)
        COMMAND_ID_HANDLER(ID_EDIT_COPY, OnEditCopy)
        COMMAND_ID_HANDLER(ID_EDIT_CUT, OnEditCut)
        COMMAND_ID_HANDLER(ID_EDIT_PASTE, OnEditPaste)
        COMMAND_ID_HANDLER(ID_EDIT_SELECT_ALL, OnEditSelectAll)
        COMMAND_ID_HANDLER(ID_EDIT_UNDO, OnEditUndo)
    END_MSG_MAP()

    LRESULT OnEditClear(WORD, WORD, HWND, BOOL&) { return Send(WM_CLEAR); }
    LRESULT OnEditClearAll(WORD, WORD, HWND, BOOL&) {
        // WM_CLEAR deletes only the selection, so everything has to be selected first.
        SelectAll();
        return Send(WM_CLEAR);
    }
    LRESULT OnEditCopy(WORD, WORD, HWND, BOOL&) { return Send(WM_COPY); }
    LRESULT OnEditCut(WORD, WORD, HWND, BOOL&) { return Send(WM_CUT); }
    LRESULT OnEditPaste(WORD, WORD, HWND, BOOL&) { return Send(WM_PASTE); }
    LRESULT OnEditSelectAll(WORD, WORD, HWND, BOOL&) {
        SelectAll();
        return 0;
    }
    LRESULT OnEditUndo(WORD, WORD, HWND, BOOL&) { return Send(platform::kEditUndo); }

private:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        ::SendMessageW(static_cast<T*>(this)->m_hWnd, message, wParam, lParam);
        // The control's own answer is dropped, so a caller can't tell whether an undo had any
        // effect.
        return 0;
    }
    void SelectAll() {
        // A start of 0 with an end of -1 selects the whole text.
        Send(platform::kEditSetSelection, 0, -1);
        Send(platform::kEditScrollCaret);
    }
};

}  // namespace WTL

using WTL::CEditCommands;
