/*
 * Holds the two crop buttons inside one child window and relays their messages to the window's
 * parent. The buttons are members, created when the row's own window is, so the accessors return
 * valid references before that but the buttons have no window yet. Both are described by the same
 * kind of record, which pairs pictures with a caption and a command.
 */
#pragma once

// The context panel's row for the crop tool: Apply and Cancel, text buttons
// drawn from their cap and middle pictures. Their clicks reach the panel.

#include "platform/wtl/bitmap_button.h"
#include "platform/wtl/message_map.h"
#include "platform/wtl/window_impl.h"

// The command becomes the button's control id, so it is what the parent receives in WM_COMMAND.
struct CropButtonSpec {
    UINT normal[3];   // left, middle, right
    UINT pressed[3];
    int textId;
    COLORREF textColour;
    int command;
};

class CropBundle : public CWindowImpl<CropBundle, CWindow, CControlWinTraits> {
public:
    DECLARE_WND_CLASS_EX(nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)

    CropBundle() = default;
    CropBundle(const CropBundle&) = delete;
    CropBundle& operator=(const CropBundle&) = delete;

    // Starts at zero size; the row takes its size from the buttons as they are added.
    HWND Create(HWND parent);
    CBitmapButton& ApplyButton() { return apply_; }
    CBitmapButton& CancelButton() { return cancel_; }

    BEGIN_MSG_MAP(CropBundle)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        MESSAGE_HANDLER(WM_COMMAND, ForwardToParent)
        MESSAGE_HANDLER(WM_NOTIFY, ForwardToParent)
        MESSAGE_HANDLER(WM_PARENTNOTIFY, ForwardToParent)
        MESSAGE_HANDLER(WM_DRAWITEM, ForwardToParent)
        MESSAGE_HANDLER(WM_CTLCOLORBTN, ForwardToParent)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, ForwardToParent)
    END_MSG_MAP()

private:
    LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // Claims the background is already erased, so the class brush is not painted over what lies
    // behind the row.
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT ForwardToParent(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void AddTextButton(const CropButtonSpec& spec, CBitmapButton& button);
    void PlaceButton(CBitmapButton& button);

    CBitmapButton apply_{BMPBTN_AUTOSIZE};
    CBitmapButton cancel_{BMPBTN_AUTOSIZE};
};
