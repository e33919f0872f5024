#pragma once

// What the text objects of the view need of the view while they draw and
// edit: the view implements it, a small window stands in for it in tests.

#include "platform/win/types.h"

class EditControlImpl;

class TextEditorHost {
public:
    virtual ~TextEditorHost() = default;
    // The view's window: the parent of the in-place edit control.
    virtual HWND GetViewWindow() = 0;
    // A new control object (not yet a window) that paints the view's
    // editor under it and is registered with the frame's message filters.
    // The control deletes itself once its window is gone.
    virtual EditControlImpl* CreateEditControl() = 0;
    // Client coordinates of the latest left double click.
    virtual POINT GetLastDoubleClickPoint() = 0;
    // The open control's window, or null once it closed; the frame sends
    // its edit commands there.
    virtual void SetEditControlWindow(HWND window) = 0;
    virtual bool RedrawDirtyRegion() = 0;
};
