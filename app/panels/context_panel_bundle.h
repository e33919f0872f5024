#pragma once

// One row of the context panel: image buttons of which one is selected. A
// click selects its button and tells the panel; a row in notify-on-select
// mode tells the panel only when the selection changes, also when the
// program changes it.

#include "platform/wtl/bitmap_button.h"
#include "platform/wtl/message_map.h"
#include "platform/wtl/window_impl.h"

#include <functional>
#include <memory>
#include <vector>

struct ImagePair {
    UINT normal;
    UINT selected;
};

class ContextPanelBundle : public CWindowImpl<ContextPanelBundle, CWindow, CControlWinTraits> {
public:
    DECLARE_WND_CLASS_EX(nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)

    using Callback = std::function<void(int)>;

    ContextPanelBundle(Callback callback, bool notifyOnSelect);
    ContextPanelBundle(const ContextPanelBundle&) = delete;
    ContextPanelBundle& operator=(const ContextPanelBundle&) = delete;

    // Ids are the 96-dpi pictures; each is taken in the screen's size.
    HWND Create(HWND parent, std::vector<ImagePair> pairs, int spacing);
    // An index outside the buttons or the current one changes nothing.
    void SelectButton(int index);
    int Selected() const { return selected_; }
    size_t ButtonCount() const { return buttons_.size(); }
    HWND ButtonWindow(int index) const;

    BEGIN_MSG_MAP(ContextPanelBundle)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void AddButton(const ImagePair& pair, int index);
    void RedrawOverPanel(HWND button);

    Callback callback_;
    bool notifyOnSelect_;
    int selected_ = -1;
    std::vector<std::shared_ptr<CBitmapButton>> buttons_;
    int spacing_ = 0;
    std::vector<ImagePair> pairs_;
};

// An image list of the pictures, each in the screen's size; null when the
// first one is missing. Missing later pictures are left out.
HIMAGELIST MakeImageListOf(const std::vector<UINT>& imageIds);
