/*
 * Checks the lifetime rules of GDI handles: when deletion is refused, when a handle counts as
 * stale, and what stock objects are exempt from. An object stays alive while a DC, or a saved
 * state of a DC, has it selected. The tests therefore follow one order: create, select, put the
 * old object back, delete. The last test compares the count of live objects before and after
 * drawing, to show that the same rules leave nothing behind.
 */
#include "gdi_test_support.h"

#include "platform/win/font_types.h"

#include <gtest/gtest.h>

namespace {

// Both objects are deleted first, but their handle values are kept and passed on to calls that
// must reject them.
TEST(GdiHandlesTest, StaleAndWrongHandlesFailWithInvalidHandle) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    HBRUSH brush = CreateSolidBrush(0);
    ASSERT_TRUE(DeleteObject(bitmap));
    ASSERT_TRUE(DeleteObject(brush));
    BITMAP description{};
    // The calls run in the order written while this table is being filled; the loop below merely
    // reports the stored results.
    const struct {
        const char* call;
        bool failed;
    } calls[] = {
        {"DeleteObject twice", DeleteObject(bitmap) == FALSE},
        {"SelectObject stale bitmap", SelectObject(dc, bitmap) == nullptr},
        {"GetObjectW stale", GetObjectW(bitmap, sizeof(description), &description) == 0},
        {"FillRect stale brush", FillRect(dc, std::data({RECT{0, 0, 1, 1}}), brush) == 0},
        {"DeleteObject on a DC", DeleteObject(reinterpret_cast<HGDIOBJ>(dc)) == FALSE},
        {"DeleteDC on a brush", DeleteDC(reinterpret_cast<HDC>(GetStockObject(BLACK_BRUSH))) == FALSE},
        {"BitBlt from a garbage DC", BitBlt(dc, 0, 0, 1, 1, reinterpret_cast<HDC>(0x1234), 0, 0, SRCCOPY) == FALSE},
        {"SelectObject garbage", SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x47440008)) == nullptr},
        {"CreatePatternBrush stale", CreatePatternBrush(bitmap) == nullptr},
    };
    for (const auto& c : calls) EXPECT_TRUE(c.failed) << c.call;
    // Clearing the error first ensures that the code read below was set by this one GetObjectW
    // call.
    SetLastError(0);
    EXPECT_EQ(GetObjectW(bitmap, sizeof(description), &description), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    DeleteDC(dc);
}

TEST(GdiHandlesTest, SelectedObjectsRefuseDeletionUntilDeselected) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // A new memory DC already holds a default bitmap, so there is something to put back.
    ASSERT_NE(oldBitmap, nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(brush));
    // Still alive and usable after the refusal.
    BITMAP description{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof(description), &description), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(description.bmWidth, 4);
    // A bitmap lives in one DC at a time.
    HDC other = CreateCompatibleDC(nullptr);
    // The bitmap is still selected in the first DC, so the second one is refused. The same call
    // succeeds below once the first DC has its old bitmap back.
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldBrush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_NE(SelectObject(other, bitmap), nullptr);
    DeleteDC(other);  // deleting the DC releases the bitmap
    EXPECT_TRUE(DeleteObject(bitmap));
    DeleteDC(dc);
}

// The default bitmap is shared between DCs, so it is exempt from the rule that a bitmap sits in
// one DC at a time.
TEST(GdiHandlesTest, EveryMemoryDcCanTakeItsDefaultBitmapBack) {
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP a = CreateBitmap(2, 2, 1, 32, nullptr);
    HBITMAP b = CreateBitmap(2, 2, 1, 32, nullptr);
    HGDIOBJ firstDefault = SelectObject(first, a);
    HGDIOBJ secondDefault = SelectObject(second, b);
    EXPECT_EQ(firstDefault, secondDefault);  // one stock bitmap
    // SelectObject returns the object it replaces, which confirms that the DC has let go of it and
    // that it can be deleted.
    EXPECT_EQ(SelectObject(first, firstDefault), a);
    EXPECT_EQ(SelectObject(second, secondDefault), b);
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_TRUE(DeleteObject(b));
    DeleteDC(first);
    DeleteDC(second);
}

TEST(GdiHandlesTest, SavedStatesKeepTheirObjectsSelected) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const int saved = SaveDC(dc);
    SelectObject(dc, oldPen);
    EXPECT_FALSE(DeleteObject(pen));  // held by the saved state
    RestoreDC(dc, saved);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    // RestoreDC used up the saved state, so the current selection is the last thing holding the
    // pen.
    SelectObject(dc, oldPen);
    EXPECT_TRUE(DeleteObject(pen));
    DeleteDC(dc);
}

TEST(GdiHandlesTest, StockObjectsSurviveDeleteAndNewDcsHoldDefaults) {
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    // Deleting a stock object reports success but leaves it in place: the same handle comes back
    // and can still be described.
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
    LOGBRUSH brush{};
    EXPECT_EQ(GetObjectW(white, sizeof(brush), &brush), static_cast<int>(sizeof(brush)));
    EXPECT_EQ(brush.lbColor, 0xFFFFFFu);
    EXPECT_EQ(GetStockObject(99), nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), white);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    // The default bitmap is monochrome, and so is what is made compatible with it.
    HBITMAP mono = CreateCompatibleBitmap(dc, 3, 3);
    BITMAP description{};
    GetObjectW(mono, sizeof(description), &description);
    EXPECT_EQ(description.bmBitsPixel, 1);
    // Three pixels at one bit fit in one byte, and rows of such a bitmap are rounded up to 2
    // bytes, not to 4 as in a DIB section.
    EXPECT_EQ(description.bmWidthBytes, 2);
    DeleteObject(mono);
    // The system colour brush is shared, so repeated calls give the same handle.
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), GetSysColorBrush(COLOR_WINDOW));
    EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_WINDOW)));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu);
    DeleteDC(dc);
}

TEST(GdiHandlesTest, NoHandleLeaksFromDrawing) {
    DeleteDC(CreateCompatibleDC(nullptr));  // stock objects are made on first use and stay
    // The inner scope ends before the second count, so the destructors of the DIB and its DC have
    // run by then. Destroying the cairo surface must likewise release the DC and bitmap it owns.
    const std::size_t before = platform::LiveGdiObjectCount();
    {
        gdi_test::Dib dib = gdi_test::MakeDib(8, 8, 24, false);
        gdi_test::MemoryDc dc(dib.bitmap);
        gdi_test::Fill(dc, RECT{0, 0, 8, 8}, RGB(1, 1, 1));
        cairo_surface_t* surface = platform::CreateCairoDibSurface(CAIRO_FORMAT_ARGB32, 4, 4);
        cairo_surface_destroy(surface);
    }
    EXPECT_EQ(platform::LiveGdiObjectCount(), before);
}

}  // namespace
