#include "capture/picture.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

// Pixel (x, y) of the 4 x 3 source: a distinct opaque colour each.
std::uint32_t SourceColor(int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 0x40 << 16 | y * 0x50 << 8 | 0x11); }

// Rectangles reaching past every side of the source, negative offsets
// included: what lies outside is black, the rest is the source moved.
TEST(CopySubImageTest, PartsOutsideTheSourceAreBlackOnEverySide) {
    Picture source;
    ASSERT_TRUE(source.Create(4, 3, 24));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) source.SetPixel(x, y, SourceColor(x, y));
    struct Case {
        int x, y, width, height;
    };
    for (const Case& c : {Case{-2, -1, 5, 4}, Case{2, 1, 4, 4}, Case{-3, -3, 10, 9}, Case{0, 0, 4, 3},
                          Case{-10, -10, 3, 3}, Case{1, -2, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        const Picture copy = CopySubImage(source, c.x, c.y, c.width, c.height);
        ASSERT_FALSE(copy.IsNull());
        ASSERT_EQ(copy.GetWidth(), c.width);
        ASSERT_EQ(copy.GetHeight(), c.height);
        EXPECT_EQ(copy.GetBPP(), 24);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int sx = c.x + x;
                const int sy = c.y + y;
                const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
                EXPECT_EQ(copy.GetPixel(x, y) & 0xFFFFFF, inside ? SourceColor(sx, sy) & 0xFFFFFF : 0u)
                    << x << "," << y;
            }
    }
    EXPECT_TRUE(CopySubImage(source, 0, 0, 0, 3).IsNull());
    EXPECT_TRUE(CopySubImage(source, 0, 0, 3, -1).IsNull());
    EXPECT_TRUE(CopySubImage(Picture(), 0, 0, 3, 3).IsNull());
}

}  // namespace
}  // namespace Screenshot
