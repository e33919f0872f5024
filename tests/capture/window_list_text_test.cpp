/*
 * Checks the text form of a window list in both directions: four integers joined by underscores,
 * with a semicolon after each record.
 */
#include "capture/window_list_text.h"

#include <gtest/gtest.h>

namespace Screenshot {
namespace {

using Rects = std::vector<ScreenRectangle>;

TEST(WindowListText, SerializesInListOrder) {
    EXPECT_EQ(SerializeWindowList({}), "");
    EXPECT_EQ(SerializeWindowList({{0, 0, 1920, 1040}, {-8, -8, 1936, 1056}}), "0_0_1920_1040;-8_-8_1936_1056;");
    // The smallest int is written as a subtraction because 2147483648 doesn't fit an int before
    // the minus is applied.
    EXPECT_EQ(SerializeWindowList({{-2147483647 - 1, 2147483647, 0, 1}}), "-2147483648_2147483647_0_1;");
}

TEST(WindowListText, ParsesGoodRecordsAndSkipsBadOnes) {
    struct Case {
        const char* text;
        Rects expected;
    };
    // A bad record is dropped alone and parsing goes on after its semicolon. The last semicolon
    // may be missing, one sign is allowed, and blanks, empty fields and values beyond the int
    // range spoil a record.
    const std::vector<Case> cases{
        {"", {}},
        {"1_2_3_4;", {{1, 2, 3, 4}}},
        {"1_2_3_4", {{1, 2, 3, 4}}},
        {"1_2_3;", {}},
        {"1_2_3_4_5;", {}},
        {"1_2_x_4;", {}},
        {"1_2_x_4;5_6_7_8;", {{5, 6, 7, 8}}},
        {"0_0_1920_1040;-8_-8_1936_1056;", {{0, 0, 1920, 1040}, {-8, -8, 1936, 1056}}},
        {"+1_-2_3_4;", {{1, -2, 3, 4}}},
        {";;1_2_3_4;;", {{1, 2, 3, 4}}},
        {"1_2_3_2147483648;", {}},
        {"1_2_3_-2147483648;", {{1, 2, 3, -2147483647 - 1}}},
        {"1_2_3_ 4;", {}},
        {"1_2_3_4 ;", {}},
        {"1_2__4;", {}},
        {"1_2_+-3_4;", {}},
        {"1_2_-_4;", {}},
        {"1_2_0x10_4;", {}},
        {"1_2_3_4\n;", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseWindowList(c.text), c.expected) << '"' << c.text << '"';
}

TEST(WindowListText, RoundTrips) {
    const Rects list{{0, 0, 1, 1}, {-1280, -200, 1280, 1024}, {100, 200, 300, 400}};
    EXPECT_EQ(ParseWindowList(SerializeWindowList(list)), list);
}

}  // namespace
}  // namespace Screenshot
