/*
 * Declares the state of one toolbar window and the methods that its message, layout and painting
 * code share. Handle is the entry for messages; Layout turns sizes, font and texts into a
 * rectangle per button, and hit testing, painting and the tooltip's tools all work from those
 * rectangles. After a change to buttons, sizes or font, Layout must therefore run before they are
 * used again. The hot and pressed buttons are kept as positions in the button list, so inserting
 * or deleting buttons changes what they refer to.
 */
#pragma once

// The toolbar's own state, shared by its message handling, layout and
// painting files. Not for use outside the toolbar.

#include "platform/controls/control_paint.h"
#include "platform/controls/hover_tracker.h"
#include "platform/controls/toolbar_control.h"

#include <string>
#include <vector>

namespace platform {

struct ToolbarButton {
    int image = 0;
    int command = 0;
    BYTE state = TBSTATE_ENABLED;
    BYTE style = BTNS_BUTTON;
    DWORD_PTR data = 0;
    std::wstring text;
    int width = 0;  // set by TBIF_SIZE or a separator's iBitmap; 0: measured
    // In the toolbar's client coordinates, written by Layout and out of date until it runs again
    // after a change.
    RECT rect{};

    bool IsSeparator() const { return (style & BTNS_SEP) != 0; }
    bool IsHidden() const { return (state & TBSTATE_HIDDEN) != 0; }
    // Independent of the hidden bit: a hidden button may still be enabled, so HitTest checks both.
    bool IsEnabled() const { return (state & TBSTATE_ENABLED) != 0; }
};

class ToolbarControl {
public:
    explicit ToolbarControl(HWND window) : window_(window) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Messages (toolbar_control.cpp).
    LRESULT HandleToolbarMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT HandleStateMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT HandleInput(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    void OnCreate();
    bool AddButtons(int index, int count, const TBBUTTON* buttons);
    bool SetButtonInfo(WPARAM which, const TBBUTTONINFOW* info);
    LRESULT GetButtonInfo(WPARAM which, TBBUTTONINFOW* info);
    bool ChangeState(int command, BYTE bit, bool on);
    int IndexOfCommand(int command) const;
    int IndexFor(WPARAM which, DWORD mask) const;
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)); }
    bool Mixed() const { return (extendedStyle_ & TBSTYLE_EX_MIXEDBUTTONS) != 0; }
    // Layout reserves room by this answer and PaintButton draws by it, so it must not change
    // between the two without a new Layout.
    bool ShowsText(const ToolbarButton& button) const;
    void Changed();

    // Input (toolbar_control.cpp).
    void OnMouseMove(POINT point);
    void OnButtonDown(POINT point);
    void OnButtonUp(POINT point);
    void SetHot(int index);
    void Press(int index);
    void ApplyCheck(int index);
    void RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam);
    bool FillTooltip(NMHDR* header);

    // Layout (toolbar_layout.cpp).
    void Layout();
    SIZE ButtonSize() const;
    int MeasureText(const std::wstring& text);
    int TextHeight();
    int ButtonWidth(const ToolbarButton& button, int textWidth) const;
    int SeparatorWidth(const ToolbarButton& button) const;
    SIZE ContentSize() const;
    void AutoSize();
    int HitTest(POINT point) const;
    void UpdateToolRects();

    // Painting (toolbar_paint.cpp).
    void Erase(HDC dc);
    void Paint(HDC dc);
    void PaintButton(HDC dc, int index, int dpi);
    void PaintSeparator(cairo_t* cr, const ToolbarButton& button, int dpi);
    // Not const: it may send a notification to the parent and store the answer in the button.
    int ImageFor(int index);
    HIMAGELIST ListFor(const ToolbarButton& button, bool hot) const;

    HWND window_;
    std::vector<ToolbarButton> buttons_;
    // The fallback for the other two lists, which may stay null.
    HIMAGELIST images_ = nullptr;
    HIMAGELIST hotImages_ = nullptr;
    HIMAGELIST disabledImages_ = nullptr;
    SIZE bitmapSize_{16, 15};
    SIZE buttonSize_{0, 0};  // 0: the bitmap size and padding
    SIZE padding_{7, 6};
    DWORD extendedStyle_ = 0;
    UINT structSize_ = sizeof(TBBUTTON);
    int maxTextRows_ = 1;
    ControlFont font_;
    HoverTracker hover_;
    // An index into buttons_, or -1 for none, as is pressed_.
    int hot_ = -1;
    int pressed_ = -1;  // the button a press began on
    // PaintButton shows the press only while this is true, so the look can go away while pressed_
    // still remembers the button.
    bool pressedInside_ = false;
    HWND tooltip_ = nullptr;
    bool ownsTooltip_ = false;
    // Kept apart from buttons_ so that UpdateToolRects can still remove the tools of buttons that
    // are gone.
    std::vector<int> tools_;  // the commands registered with the tooltip
};

}  // namespace platform
