/*
 * Checks how a panel paints its background, and the two GDI helpers for copying bitmaps and
 * selected objects. The tests hand the panel a memory DC, either in a message or by a direct call,
 * and read single pixels back. That DC comes from a small canvas class which starts out magenta, a
 * colour the panel is not expected to paint, so untouched pixels can be recognised. Much of the
 * order in the code follows from GDI ownership: an object has to be selected out of its DCs before
 * it is deleted.
 */
#include "app/bitmap_copy.h"
#include "app/dc_objects.h"
#include "app/panel.h"
#include "platform/win/gdi_bitmap.h"
#include "platform/win/gdi_brush_pen.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_draw.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// A memory DC over a bitmap of its own, for painting and reading back.
class Canvas {
public:
    // The bitmap is made from the screen DC because a fresh memory DC holds a monochrome bitmap,
    // and a bitmap compatible with that would lose the colours.
    Canvas(int width, int height) {
        HDC screen = GetDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        dc_ = CreateCompatibleDC(nullptr);
        previous_ = SelectObject(dc_, bitmap_);
        RECT all{0, 0, width, height};
        HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(dc_, &all, magenta);
        DeleteObject(magenta);
    }
    // The old bitmap is selected back first, since GDI does not delete a bitmap that is still
    // selected. After Detach both previous_ and bitmap_ are null, so what remains to be done is
    // deleting the DC.
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        if (bitmap_) DeleteObject(bitmap_);
    }
    // Hands the bitmap, no longer selected, to the caller.
    HBITMAP Detach() {
        // Deselecting comes before the handover because a bitmap can be selected into one DC at a
        // time, and the new owner must be able to select or copy it.
        SelectObject(dc_, previous_);
        previous_ = nullptr;
        return std::exchange(bitmap_, nullptr);
    }
    HDC Dc() const { return dc_; }
    HBITMAP Bitmap() const { return bitmap_; }

private:
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

void FillPixel(HDC dc, int x, int y, COLORREF colour) {
    // FillRect leaves out the right and bottom edges, so a rectangle one unit wide and high covers
    // exactly one pixel.
    RECT pixel{x, y, x + 1, y + 1};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &pixel, brush);
    DeleteObject(brush);
}

// A 2x2 checker of black and white.
HBITMAP MakeChecker() {
    Canvas canvas(2, 2);
    FillPixel(canvas.Dc(), 0, 0, RGB(0, 0, 0));
    FillPixel(canvas.Dc(), 1, 0, RGB(255, 255, 255));
    FillPixel(canvas.Dc(), 0, 1, RGB(255, 255, 255));
    FillPixel(canvas.Dc(), 1, 1, RGB(0, 0, 0));
    // The caller owns the returned bitmap and must delete it. The canvas's destructor then frees
    // just its DC.
    return canvas.Detach();
}

class PanelTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        headless::HeadlessTest::SetUp();
        parent_ = MakeWindow(WS_OVERLAPPED | WS_VISIBLE, nullptr, RECT{0, 0, 300, 200});
    }
    HWND parent_ = nullptr;
};

TEST_F(PanelTest, ABackgroundIsTheWindowColourUntilMadeDark) {
    Panel panel;
    EXPECT_EQ(panel.BackgroundColour(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(panel.StaticBrush(), nullptr);
    ASSERT_TRUE(panel.Create(parent_, RECT{0, 0, 40, 30}));
    // 0x54000000 is WS_CHILD (0x40000000), WS_VISIBLE (0x10000000) and WS_CLIPSIBLINGS
    // (0x04000000) added together.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(panel.m_hWnd, GWL_STYLE)), 0x54000000u);
    Canvas canvas(40, 30);
    EXPECT_EQ(SendMessageW(panel.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Dc()), 0), 1);
    EXPECT_EQ(GetPixel(canvas.Dc(), 5, 5), GetSysColor(COLOR_WINDOW));
    panel.SetDarkBackground();
    HBRUSH first = panel.StaticBrush();
    ASSERT_TRUE(first);
    panel.SetDarkBackground();
    EXPECT_EQ(panel.BackgroundColour(), 0x535353u);
    EXPECT_EQ(panel.EraseBackground(canvas.Dc()), 1);
    // Pixel (39, 29) is the last one of the 40 by 30 canvas, so the fill has to reach the far
    // corner.
    EXPECT_EQ(GetPixel(canvas.Dc(), 39, 29), 0x535353u);
    panel.DestroyWindow();
}

TEST_F(PanelTest, WithTheEraseFlagClearedNothingIsPaintedAndItSaysSo) {
    Panel panel;
    // The dark colour is set so that painting despite the cleared flag would show up against the
    // canvas's magenta.
    panel.SetDarkBackground();
    panel.SetEraseBackground(false);
    ASSERT_TRUE(panel.Create(parent_, RECT{0, 0, 40, 30}));
    Canvas canvas(40, 30);
    // A result of 0 tells Windows that the background has not been erased.
    EXPECT_EQ(SendMessageW(panel.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Dc()), 0), 0);
    EXPECT_EQ(GetPixel(canvas.Dc(), 5, 5), RGB(255, 0, 255));
    panel.DestroyWindow();
}

TEST_F(PanelTest, APatternIsCopiedTiledAndDroppedAgain) {
    Panel panel;
    ASSERT_TRUE(panel.Create(parent_, RECT{0, 0, 8, 8}));
    HBITMAP checker = MakeChecker();
    ASSERT_TRUE(checker);
    panel.SetPatternBitmap(checker);
    ASSERT_TRUE(panel.PatternBitmap());
    EXPECT_NE(panel.PatternBitmap(), checker);
    DeleteObject(checker);  // the panel keeps its own copy
    Canvas canvas(8, 8);
    EXPECT_EQ(panel.EraseBackground(canvas.Dc()), 1);
    // In the tiled checker a pixel is black when x + y is even. (7, 7) adds up to 14 and is black,
    // (6, 7) adds up to 13 and is white, so the tiling holds up to the far edge.
    EXPECT_EQ(GetPixel(canvas.Dc(), 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.Dc(), 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.Dc(), 7, 7), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.Dc(), 6, 7), RGB(255, 255, 255));
    panel.SetPatternBitmap(nullptr);
    EXPECT_EQ(panel.PatternBitmap(), nullptr);
    EXPECT_EQ(panel.EraseBackground(canvas.Dc()), 1);
    EXPECT_EQ(GetPixel(canvas.Dc(), 0, 0), GetSysColor(COLOR_WINDOW));
    panel.DestroyWindow();
}

TEST_F(PanelTest, StaticControlsGetTheTextColourOverATransparentBackground) {
    Panel panel;
    panel.SetDarkBackground();
    panel.SetWhiteText();
    ASSERT_TRUE(panel.Create(parent_, RECT{0, 0, 40, 30}));
    Canvas canvas(4, 4);
    // Memory DCs are set to OPAQUE here so that the panel's change is visible. SetBkMode returns
    // the previous mode, which is how the last check reads it.
    SetBkMode(canvas.Dc(), OPAQUE);
    const LRESULT brush = SendMessageW(panel.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(canvas.Dc()), 0);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), panel.StaticBrush());
    EXPECT_EQ(GetTextColor(canvas.Dc()), 0xFFFFFFu);
    EXPECT_EQ(SetBkMode(canvas.Dc(), OPAQUE), TRANSPARENT);
    panel.DestroyWindow();
}

TEST_F(PanelTest, BadBitmapsCopyToNothing) {
    EXPECT_EQ(CopyBitmap(nullptr), nullptr);
    HBITMAP stale = MakeChecker();
    DeleteObject(stale);
    EXPECT_EQ(CopyBitmap(stale), nullptr);
    // GDI does not let a bitmap be selected into a second DC while the first still holds it, so
    // the copy has to report failure.
    Canvas selected(2, 2);
    EXPECT_EQ(CopyBitmap(selected.Bitmap()), nullptr) << "still selected into its DC";
    Panel panel;
    panel.SetPatternBitmap(stale);
    EXPECT_EQ(panel.PatternBitmap(), nullptr);
}

TEST_F(PanelTest, SelectedObjectsAreCopiedFromOneDcToAnother) {
    Canvas source(2, 2), target(2, 2);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    HGDIOBJ oldBrush = SelectObject(source.Dc(), brush);
    HGDIOBJ oldPen = SelectObject(source.Dc(), pen);
    // The target's own brush and pen are remembered here, before they are replaced, because the
    // copy's result is not used to get them back.
    HGDIOBJ targetBrush = GetCurrentObject(target.Dc(), OBJ_BRUSH);
    HGDIOBJ targetPen = GetCurrentObject(target.Dc(), OBJ_PEN);
    CopySelectedObjects(target.Dc(), source.Dc());
    // The target receives the very same handles, not duplicates, so the brush and pen are now
    // selected in two DCs.
    EXPECT_EQ(GetCurrentObject(target.Dc(), OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(target.Dc(), OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(target.Dc(), OBJ_FONT), GetCurrentObject(source.Dc(), OBJ_FONT));
    // Both DCs must let go of the brush and pen before these are deleted.
    SelectObject(target.Dc(), targetBrush);
    SelectObject(target.Dc(), targetPen);
    SelectObject(source.Dc(), oldBrush);
    SelectObject(source.Dc(), oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

}  // namespace
