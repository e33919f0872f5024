/*
 * Builds real cursors on the headless desktop and inspects the handle, the layout and the pixels
 * behind them, first in the open and then near a corner of the monitor, where the text has to
 * flip.
 */
#include "capture/selection_cursor.h"

#include "platform/win/cursor.h"
#include "platform/win/cursor_object.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

using SelectionCursorTest = headless::HeadlessTest;

TEST_F(SelectionCursorTest, EachUpdateMakesANewCursor) {
    const MonitorList monitors{{-1280, 0, 0, 1024}, {0, 0, 1920, 1080}};
    SelectionCursor cursor(monitors);
    EXPECT_EQ(cursor.Cursor(), nullptr);
    cursor.Update(100, 100, 0, 0, false);
    const HCURSOR first = cursor.Cursor();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cursor.Layout().hotSpot.x, 12);
    // The cross and the digits invert the screen (shown black where the
    // desktop can't invert); everything else lets it through.
    const auto object = platform::LookupCursor(first);
    ASSERT_TRUE(object && object->pixels);
    EXPECT_EQ(cairo_image_surface_get_width(object->pixels), 62);
    EXPECT_EQ(object->hotSpot.x, 12);
    EXPECT_EQ(object->hotSpot.y, 12);
    auto pixel = [&](int x, int y) {
        // Cairo wants a flush before its memory is read directly. The stride is in bytes, so it is
        // applied before the cast to 32-bit pixels.
        cairo_surface_flush(object->pixels);
        const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(object->pixels) +
                                                                 y * cairo_image_surface_get_stride(object->pixels));
        return row[x];
    };
    EXPECT_EQ(pixel(12, 12), 0xFF000000u);
    // Ten pixels left of the hot spot, on the horizontal arm; (12, 2) is on the vertical one and
    // (2, 2) on neither.
    EXPECT_EQ(pixel(2, 12), 0xFF000000u);
    EXPECT_EQ(pixel(12, 2), 0xFF000000u);
    EXPECT_EQ(pixel(2, 2), 0u);
    EXPECT_EQ(pixel(61, 61), 0u);
    // Glyph shapes depend on the font, so only a minimum of inverted pixels is asked for in the
    // area where the text goes.
    int textPixels = 0;
    for (int y = 14; y < 62; ++y) {
        for (int x = 16; x < 62; ++x) textPixels += pixel(x, y) == 0xFF000000u ? 1 : 0;
    }
    EXPECT_GT(textPixels, 10);
    // Five pixels from the right and bottom edges there is no room for the text, so it moves left
    // and up and the hot spot moves down.
    cursor.Update(1915, 1075, 640, 480, true);
    ASSERT_NE(cursor.Cursor(), nullptr);
    EXPECT_NE(cursor.Cursor(), first);
    EXPECT_TRUE(cursor.Layout().textLeft);
    EXPECT_GT(cursor.Layout().hotSpot.y, 12);
    SetCursor(cursor.Cursor());
    EXPECT_EQ(GetCursor(), cursor.Cursor());
}

}  // namespace
}  // namespace Screenshot
