/*
 * Follows the window-mode cursor from PNG bytes to a cursor handle: the decoded picture, the
 * cursor object made from it, and the holder that keeps either the camera or the system arrow.
 * Size, alpha and hot spot are read back from the Cairo surfaces, so a lost alpha channel fails
 * here. The last test is separate and needs no fixture: it expects the DirectDraw holder to report
 * itself neither loaded nor created.
 */
#include "capture/direct_draw_holder.h"
#include "capture/window_mode_cursor.h"

#include "platform/imaging/png_decoder.h"
#include "platform/win/cursor.h"
#include "platform/win/cursor_object.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using WindowModeCursorTest = headless::HeadlessTest;

TEST_F(WindowModeCursorTest, TheCameraIsASmallPictogramWithTransparentCorners) {
    auto image = platform::DecodePng(Screenshot::WindowModeCursorImage());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 26);
    EXPECT_EQ(image->Height(), 21);
    EXPECT_TRUE(image->hasAlpha);
    cairo_surface_flush(image->surface.get());
    // Cairo keeps alpha in the top byte of a native-endian 32-bit pixel, hence the shift by 24.
    // Only row 0 is read, so the stride isn't needed.
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image->surface.get()));
    EXPECT_EQ(row[0] >> 24, 0u);  // top-left corner
}

TEST_F(WindowModeCursorTest, TheCursorKeepsThePictogramsAlphaWithTheHotSpotInTheMiddle) {
    HCURSOR cursor = Screenshot::LoadCursorFromImageResource();
    ASSERT_NE(cursor, nullptr);
    auto object = platform::LookupCursor(cursor);
    ASSERT_TRUE(object);
    // Half the size, rounded down: 26 / 2 = 13 and 21 / 2 = 10.
    EXPECT_EQ(object->hotSpot.x, 13);
    EXPECT_EQ(object->hotSpot.y, 10);
    ASSERT_NE(object->pixels, nullptr);
    cairo_surface_t* pixels = object->pixels;
    EXPECT_EQ(cairo_image_surface_get_width(pixels), 26);
    EXPECT_EQ(cairo_image_surface_get_height(pixels), 21);
    cairo_surface_flush(pixels);
    const auto* data = cairo_image_surface_get_data(pixels);
    const int stride = cairo_image_surface_get_stride(pixels);
    // The stride counts bytes, so the row offset is added before the cast; added to a 32-bit
    // pointer it would go four times too far.
    auto at = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]; };
    EXPECT_EQ(at(0, 0) >> 24, 0u);       // transparent corner
    EXPECT_EQ(at(3, 15) >> 24, 0xFFu);   // the camera's body
    EXPECT_TRUE(DestroyCursor(cursor));
}

TEST_F(WindowModeCursorTest, ACursorThatCantBeMadeFallsBackToTheArrow) {
    // Starts like a PNG, but the fifth signature byte has to be 0x0D, so decoding fails.
    const std::vector<std::uint8_t> broken{0x89, 'P', 'N', 'G', 0, 1, 2};
    EXPECT_EQ(Screenshot::MakeCursorFromPng(broken), nullptr);
    Screenshot::WindowModeCursor fallback(broken);
    EXPECT_TRUE(fallback.IsFallback());
    // The system arrow is a shared cursor, so loading it again gives the same handle to compare
    // with.
    EXPECT_EQ(fallback.Get(), LoadCursorW(nullptr, IDC_ARROW));

    Screenshot::WindowModeCursor camera;
    EXPECT_FALSE(camera.IsFallback());
    EXPECT_NE(camera.Get(), nullptr);
    EXPECT_NE(camera.Get(), fallback.Get());
}

TEST(DirectDrawHolderTest, HoldsNothingWhereTheLibraryIsMissing) {
    auto& holder = Screenshot::DirectDrawHolder::Instance();
    EXPECT_FALSE(holder.IsLoaded());
    EXPECT_FALSE(holder.IsCreated());
}

}  // namespace
