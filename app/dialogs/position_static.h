#pragma once

// A self-drawn label over its parent's background: a text of up to three
// runs (the middle one bold, marked with "<bold>" and "</bold>"), and an
// optional picture before it. The task dialog shows its texts with it.

#include "app/screen_dpi.h"
#include "platform/imaging/gdiplus.h"
#include "platform/win/text_draw.h"
#include "platform/wtl/window_impl.h"

#include <memory>
#include <string>

class CPositionStatic
    : public CWindowImpl<CPositionStatic, CWindow,
                         CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TRANSPARENT>> {
public:
    DECLARE_WND_CLASS_EX(L"PictrixPositionStatic", CS_HREDRAW | CS_VREDRAW, -1)

    struct ImagePlacement {
        int x = 0;
        int yOffset = 0;
        int width = 0;
        int height = 0;
    };

    CPositionStatic() = default;
    // With the density known (tests; windows made for another screen).
    explicit CPositionStatic(ScreenDpi dpi) : dpi_(dpi) {}
    ~CPositionStatic() override;

    // A text with "<bold>" and, after it, "</bold>" becomes three runs on
    // one line; any other text is one run that wraps.
    void SetMarkupText(const std::wstring& text);
    // A normal and a bold font made from the font's description; null keeps the fonts.
    void SetFont(HFONT font);
    void SetTextColor(COLORREF color) { textColor_ = color; }
    void SetImage(std::shared_ptr<Gdiplus::Image> image, ImagePlacement placement);
    void SetShowImage(bool show) { showImage_ = show; }
    // Pixels the parent's font grows by (scaled for the screen), when no font was set.
    void SetFontSizeIncrease(int increase) { fontSizeIncrease_ = increase; }
    // Take the parent's font at 120-dpi size on denser screens instead.
    void SetScaleFontForScreen(bool scale) { scaleFontForScreen_ = scale; }

    // Lays the runs out from rect (drawing them in the client area when
    // draw is set) and leaves the union of their rectangles in rect.
    void DrawTextRuns(HDC dc, bool draw, RECT& rect);
    // The same on the screen, measuring only.
    void MeasureText(RECT& rect);

    const std::wstring& Before() const { return before_; }
    const std::wstring& Bold() const { return bold_; }
    const std::wstring& After() const { return after_; }
    UINT LineMode() const { return lineMode_; }

    BEGIN_MSG_MAP(CPositionStatic)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    END_MSG_MAP()

protected:
    // Shows the parent's background in dc; what the parent's erase answered.
    virtual LRESULT DrawParentBackground(HDC dc);

private:
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackground(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void Paint(HDC target);
    void CreateFontsOnFirstUse();
    void DrawImage(HDC dc, const RECT& layout);
    void DeleteFonts();

    ScreenDpi dpi_;
    std::shared_ptr<Gdiplus::Image> image_;
    ImagePlacement placement_;
    std::wstring before_;
    std::wstring bold_;
    std::wstring after_;
    UINT lineMode_ = DT_WORDBREAK;
    UINT textFormat_ = DT_WORDBREAK | DT_WORD_ELLIPSIS;
    int fontSizeIncrease_ = 0;
    COLORREF textColor_ = 0;
    HFONT normalFont_ = nullptr;
    HFONT boldFont_ = nullptr;
    bool scaleFontForScreen_ = false;
    bool showImage_ = false;
};

// The variant that, before Windows Vista, printed its parent instead of
// letting it erase; the layer is Windows 10, so it erases like the other.
class CPositionStaticWithouErase : public CPositionStatic {
public:
    using CPositionStatic::CPositionStatic;
};
