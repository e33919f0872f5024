/*
 * Checks that each reader returns the value stored under its own kind, and what it gives when
 * there is nothing to read.
 */
#include "services/default_option_readers.h"

#include "support/fake_options.h"

#include <gtest/gtest.h>

namespace {

TEST(DefaultOptionReadersTest, ReadEachKindAndZeroForAbsentKeys) {
    auto options = std::make_shared<CairoEditor::Testing::MapOptions>();
    options->bools["transparent_autocrop"] = true;
    options->ints["width"] = 7;
    options->doubles["font_size"] = 18.5;
    options->strings["font"] = "Georgia";
    options->colors["color"] = CairoEditor::Color(1, 0, 0, 1);

    EXPECT_TRUE(ReadDefaultBoolOption("transparent_autocrop", options));
    EXPECT_EQ(ReadDefaultIntOption("width", options), 7);
    EXPECT_DOUBLE_EQ(ReadDefaultDoubleOption("font_size", options), 18.5);
    EXPECT_EQ(ReadDefaultStringOption("font", options), "Georgia");
    CairoEditor::Color color;
    ReadDefaultColorOption("color", options, &color);
    EXPECT_EQ(color, CairoEditor::Color(1, 0, 0, 1));

    // A key of another kind, an absent key or no editor reads as zero.
    EXPECT_EQ(ReadDefaultIntOption("font_size", options), 0);
    EXPECT_FALSE(ReadDefaultBoolOption("missing", options));
    EXPECT_EQ(ReadDefaultStringOption("font", nullptr), "");
    // Unlike the readers that return a value, the colour reader writes through a pointer and
    // leaves the caller's colour alone when the key is absent. A null pointer is accepted too,
    // which the last call shows by returning.
    CairoEditor::Color kept(0, 0, 1, 1);
    ReadDefaultColorOption("missing", options, &kept);
    EXPECT_EQ(kept, CairoEditor::Color(0, 0, 1, 1));
    ReadDefaultColorOption("color", options, nullptr);
}

}  // namespace
