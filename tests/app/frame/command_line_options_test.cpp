/*
 * Checks how the handlers behind the command line options turn an option's values into settings.
 * One table drives the geometry parser directly. The other tests build handlers from the option
 * factories and call them as a parser would, with a value list, a stop flag and a second flag,
 * then look at the variable each handler is bound to.
 */
#include "app/frame/command_line_options.h"

#include "platform/win/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Screenshot::ImageInfo;

TEST(CommandLineOptionsTest, ScreenshotInfoIsSixSignedFieldsClampedToSafeRanges) {
    struct Case {
        std::vector<std::wstring> values;
        ImageInfo expected;
    };
    // A leading ! is a minus, so !1280 reads as -1280, and just the first value string is used. A
    // wrong field count gives an all-zero record, while a bad field zeroes itself and those after
    // it. Screen coordinates may be negative, but image offsets and sizes are clamped to
    // 0..kMaxPictureSide: !5 becomes 0 and 99999 becomes the maximum.
    const std::vector<Case> cases = {
        {{L"!1280_0_0_0_640_480"}, {-1280, 0, 0, 0, 640, 480}},
        {{L"+10_-20_30_40_50_60", L"1_1_1_1_1_1"}, {10, -20, 30, 40, 50, 60}},
        {{}, {}},
        {{L"1_2_3"}, {}},
        {{L"1_2_3_4_5_6_"}, {}},                // seven fields
        {{L"1_2_x_4_5_6"}, {1, 2, 0, 0, 0, 0}},  // conversion stops at the bad field
        {{L"1__3_4_5_6"}, {1, 0, 0, 0, 0, 0}},   // an empty field does not convert
        {{L"1_2_3_4_5_6 "}, {1, 2, 3, 4, 5, 0}},
        {{L"1_2_3_4_5_\u0661"}, {1, 2, 3, 4, 5, 0}},  // digits of other scripts are no digits here
        {{L"2147483648_0_0_0_10_10"}, {}},            // beyond 32 bits
        {{L"!2147483648_2147483647_0_0_10_10"}, {-kMaxScreenCoordinate, kMaxScreenCoordinate, 0, 0, 10, 10}},
        {{L"0_0_!5_99999_!640_2147483647"}, {0, 0, 0, kMaxPictureSide, 0, kMaxPictureSide}},
        {{L"!-1_0_0_0_1_1"}, {}},
    };
    for (const Case& c : cases) {
        ImageInfo info;
        ParseScreenshotInfo(c.values, info);
        const std::string label = c.values.empty() ? "(none)" : platform::WideToUtf8(c.values.front());
        EXPECT_EQ(info, c.expected) << label << " gave " << info.screenLeft << "," << info.screenTop << ","
                                    << info.imageLeft << "," << info.imageTop << "," << info.width << "," << info.height;
    }
}

TEST(CommandLineOptionsTest, AGeometryGivenTwiceTakesTheLaterOne) {
    ImageInfo info;
    // Both calls go to one handler bound to one record, so the second geometry has to replace all
    // six fields.
    auto handler = ScreenshotInfoOption(info);
    bool stop = false, flag = true;
    EXPECT_EQ(handler({L"1_2_3_4_5_6"}, stop, flag), 0);
    EXPECT_EQ(handler({L"!7_8_9_10_11_12"}, stop, flag), 0);
    EXPECT_EQ(info, (ImageInfo{-7, 8, 9, 10, 11, 12}));
    EXPECT_FALSE(stop);
}

TEST(CommandLineOptionsTest, ValueHandlersWriteTheirTargets) {
    bool stop = false;
    std::wstring text = L"kept";
    // An empty value list leaves the text alone yet still clears the flag; of two values the first
    // is stored.
    bool flag = true;
    EXPECT_EQ(StoreStringOption(text)({}, stop, flag), 0);
    EXPECT_EQ(text, L"kept");
    EXPECT_FALSE(flag);
    flag = true;
    StoreStringOption(text)({L"first", L"second"}, stop, flag);
    EXPECT_EQ(text, L"first");
    EXPECT_FALSE(flag);

    bool set = false;
    flag = true;
    StoreFlagOption(set)({L"ignored"}, stop, flag);
    EXPECT_TRUE(set);
    EXPECT_FALSE(flag);

    struct ActionCase {
        std::vector<std::wstring> values;
        int action;
    };
    for (const ActionCase& c : std::vector<ActionCase>{{{L"capturearea"}, 1},
                                                       {{L"CAPTURESCREEN"}, 6},
                                                       {{L"OpenFile"}, 8},
                                                       {{L"Foo"}, 0},
                                                       {{}, 0}}) {
        // Starts at 4, a value no case expects, so an unknown name or an empty list passes only if
        // the handler really writes 0.
        int action = 4;
        CaptureActionOption(action)(c.values, stop, flag);
        EXPECT_EQ(action, c.action);
    }

    std::vector<std::int32_t> counted;
    auto count = CountEventOption(26861, [&counted](std::int32_t id) { counted.push_back(id); });
    count({}, stop, flag);
    count({L"x"}, stop, flag);
    EXPECT_EQ(counted, (std::vector<std::int32_t>{26861, 26861}));
    EXPECT_FALSE(stop);
}

}  // namespace
