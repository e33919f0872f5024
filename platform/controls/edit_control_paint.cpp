// Painting of an EDIT control: the parent's brush and colours
// (WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC when read-only or disabled), the
// visible lines, the selection in the highlight colours while the control
// has the focus (or ES_NOHIDESEL), and the caret.

#include "platform/controls/edit_control.h"
#include "platform/controls/edit_control_state.h"
#include "platform/win/caret.h"
#include "platform/win/gdi_brush_pen.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_draw.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/gdi_region.h"
#include "platform/win/gdi_stock_objects.h"
#include "platform/win/message.h"
#include "platform/win/message_ids.h"
#include "platform/win/paint.h"
#include "platform/win/system_colors.h"
#include "platform/win/text_draw.h"
#include "platform/win/window.h"

#include <algorithm>

namespace platform {

namespace {

// Restores the DC's state when the block ends.
class SavedDc {
public:
    // SaveDC returns 0 on failure, and the destructor then restores nothing. Copying is deleted
    // because two holders would restore the same saved state twice.
    explicit SavedDc(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~SavedDc() {
        if (saved_) RestoreDC(dc_, saved_);
    }
    SavedDc(const SavedDc&) = delete;
    SavedDc& operator=(const SavedDc&) = delete;

private:
    HDC dc_;
    int saved_;
};

}  // namespace

// The parent may set text and background colours on the DC while it answers, and its result is the
// background brush. A null answer, or no parent, falls back to DefWindowProcW. The caller does not
// own the brush and must not delete it.
HBRUSH EditControl::AskColors(HDC dc) {
    const bool enabled = IsWindowEnabled(window_) != FALSE;
    const UINT message = ReadOnly() || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HWND parent = GetParent(window_);
    const auto wParam = reinterpret_cast<WPARAM>(dc);
    const auto lParam = reinterpret_cast<LPARAM>(window_);
    auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, message, wParam, lParam)) : nullptr;
    if (!brush) brush = reinterpret_cast<HBRUSH>(DefWindowProcW(window_, message, wParam, lParam));
    // Set after the parent's answer so that the grey wins over any text colour the parent chose.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    return brush;
}

// Draws the tab-free pieces at the x positions of the layout, leaving tabs as gaps. With a left
// edge of 4, a scroll of 30 and a piece at 50, the text starts at 24.
void EditControl::PaintLine(HDC dc, std::size_t line, int y) {
    const RECT format = FormatRect();
    const std::wstring& text = text_.Text();
    for (const EditLayout::Piece& piece : Layout().PiecesOf(line, text)) {
        ExtTextOutW(dc, format.left - scrollX_ + piece.x, y, 0, nullptr, text.data() + piece.start,
                    static_cast<UINT>(piece.end - piece.start), nullptr);
    }
}

// Paints over a line that PaintLine has already drawn. The selection is cut to the line: 3 to 12
// on a line spanning 5 to 9 highlights 5 to 9. Line breaks lie outside the line's range, so an
// empty line shows no highlight.
void EditControl::PaintSelection(HDC dc, std::size_t line, int y) {
    const EditLayout& layout = Layout();
    const EditLine& laid = layout.Lines()[line];
    const EditSelection& selection = text_.Selection();
    const std::size_t from = std::max(selection.Start(), laid.start);
    const std::size_t to = std::min(selection.End(), laid.end);
    if (from >= to) return;
    const RECT format = FormatRect();
    const RECT box{format.left - scrollX_ + layout.XOf(from), y, format.left - scrollX_ + layout.XOf(to),
                   y + layout.LineHeight()};
    FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
    // The clip, text colour and background mode below must not reach the next line, which is drawn
    // in normal colours.
    SavedDc saved(dc);
    IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkMode(dc, TRANSPARENT);
    // The whole line is drawn again through the clip, so the selected characters keep exactly the
    // positions they had in the normal text.
    PaintLine(dc, line, y);
}

void EditControl::PaintCaret(HDC dc) {
    const std::optional<CaretShape> caret = CaretShapeOf(window_);
    if (!caret) return;
    // Takes the text colour that AskColors left on the DC. Paint asks for it before saving the DC,
    // so it survives the restore that precedes this call.
    HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
    FillRect(dc, &caret->rect, brush);
    DeleteObject(brush);
}

void EditControl::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    if (!dc) return;
    HBRUSH brush = AskColors(dc);
    // The parent's handler for the colour message may have destroyed the window.
    if (destroyed_) return;
    RECT client{};
    GetClientRect(window_, &client);
    FillRect(dc, &client, brush);
    {
        SavedDc saved(dc);
        SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(SYSTEM_FONT));
        const RECT format = FormatRect();
        // Keeps text that is scrolled sideways, or a line cut off at the bottom, out of the
        // margins.
        IntersectClipRect(dc, format.left, format.top, format.right, format.bottom);
        const EditLayout& layout = Layout();
        const bool showSelection = focused_ || (Style() & ES_NOHIDESEL);
        const std::size_t last = std::min(layout.Lines().size(), firstLine_ + VisibleLines() + 1);
        for (std::size_t line = firstLine_; line < last; ++line) {
            const int y = format.top + static_cast<int>(line - firstLine_) * layout.LineHeight();
            PaintLine(dc, line, y);
            if (showSelection && !text_.Selection().Empty()) PaintSelection(dc, line, y);
        }
    }
    // Drawn last, after the text clip is gone, so neither the text nor the highlight covers it.
    if (focused_) PaintCaret(dc);
    EndPaint(window_, &ps);
}

}  // namespace platform
