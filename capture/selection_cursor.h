#pragma once

// The cursor of area selection: a thin inverting cross with two lines of
// text beside it, the pointer's position on its monitor before a drag and
// the selection's size during one. Rebuilt on every mouse move (once,
// though a move asks twice); the font and bitmaps only when the screen
// density changes.

#include "capture/monitors.h"
#include "capture/selection_cursor_layout.h"
#include "platform/win/types.h"

#include <optional>

namespace Screenshot {

class SelectionCursor {
public:
    // `monitors` must outlive the cursor (the overlay owns both).
    explicit SelectionCursor(const MonitorList& monitors) : monitors_(monitors) {}
    ~SelectionCursor();
    SelectionCursor(const SelectionCursor&) = delete;
    SelectionCursor& operator=(const SelectionCursor&) = delete;

    // x, y: the pointer on the screen; width, height: the selection's size.
    // Keeps the previous cursor when a new one can't be made.
    void Update(int x, int y, int width, int height, bool dragging);
    HCURSOR Cursor() const { return cursor_; }
    const SelectionCursorLayout& Layout() const { return layout_; }

private:
    // What a cursor was made for.
    struct Request {
        POINT position;
        SIZE size;
        bool dragging;
        std::optional<RECT> monitor;
    };
    static bool SameRequest(const Request& a, const Request& b);
    bool MakeObjects(float scale);
    void FreeObjects();
    bool DrawGlyph(const std::wstring& text, POINT position, const std::optional<RECT>& monitor);
    bool DrawMasks();

    const MonitorList& monitors_;
    float scale_ = 0;
    SelectionCursorMeasures measures_;
    SelectionCursorLayout layout_;
    HBITMAP glyphBitmap_ = nullptr;
    HBITMAP maskBitmap_ = nullptr;
    HFONT font_ = nullptr;
    HCURSOR cursor_ = nullptr;
    std::optional<Request> built_;  // what `cursor_` was made for
};

}  // namespace Screenshot
