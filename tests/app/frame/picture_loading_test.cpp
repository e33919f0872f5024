// Pictures into the editor: capture bytes whole or in part, image files,
// and the window boxes of a capture.

#include "app/frame/picture_loading.h"

#include "picture_bytes.h"

#include "platform/win/error.h"
#include "platform/win/text.h"
#include "support/fake_host.h"
#include "support/fake_telemetry.h"
#include "support/imaging_samples.h"
#include "support/temp_home.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using CairoEditor::VectorEditor;
using Screenshot::ImageInfo;

// The host and telemetry are declared before the editor because it is built with their addresses.
// Members are destroyed in reverse order, so both outlive it.
class PictureLoadingTest : public ::testing::Test {
protected:
    CairoEditor::Testing::RecordingHost host_;
    CairoEditor::Testing::RecordingTelemetry telemetry_;
    VectorEditor editor_{600, 400, &host_, &telemetry_};
};

TEST_F(PictureLoadingTest, CaptureBytesLoadWholeOrTheCapturedPartWithoutMarkingThePictureModified) {
    const auto quadrants = testing_support::MakeQuadrants(200, 100);
    const auto png = frame_testing::PngOf(quadrants.get());
    struct Case {
        ImageInfo info;
        int width;
        int height;
    };
    // The last two numbers of an ImageInfo are the sides of the captured part: 100 and 50 turn the
    // 200 x 100 picture into a 100 x 50 canvas, while an empty ImageInfo keeps it whole.
    const Case cases[] = {
        {ImageInfo{}, 200, 100},
        {ImageInfo{5, 5, 100, 50, 100, 50}, 100, 50},
        // A placement with a side of 0 or less names no part: the whole picture.
        {ImageInfo{5, 5, 100, 50, 0, 50}, 200, 100},
        {ImageInfo{5, 5, 100, 50, -100, 50}, 200, 100},
    };
    // One editor takes all the cases in turn, so the return from 100 x 50 to 200 x 100 also shows
    // that a load replaces the earlier canvas size.
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadPictureBytes(editor_, png, c.info));
        EXPECT_EQ(editor_.GetCanvasWidth(), c.width);
        EXPECT_EQ(editor_.GetCanvasHeight(), c.height);
        EXPECT_FALSE(editor_.IsModified());
    }
}

TEST_F(PictureLoadingTest, BytesThatHoldNoPictureFailAndLeaveNoPicture) {
    const auto png = frame_testing::PngOf(testing_support::MakeQuadrants(20, 10).get());
    // Half of a real PNG still opens with a valid signature, so its failure has to come from the
    // decoding and not from a check of the first bytes.
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    for (const auto& bytes : {std::vector<std::uint8_t>{}, truncated, std::vector<std::uint8_t>(64, 0x41)}) {
        // A good picture is loaded again in each round. Without it the HasImage check would hold
        // trivially and could not show that a failed load drops the picture already there.
        ASSERT_TRUE(LoadPictureBytes(editor_, png, ImageInfo{}));
        EXPECT_FALSE(LoadPictureBytes(editor_, bytes, ImageInfo{}));
        EXPECT_FALSE(editor_.GetCanvas().HasImage());
    }
    EXPECT_FALSE(LoadPictureSurface(editor_, nullptr, ImageInfo{}));
}

TEST_F(PictureLoadingTest, AnImageFileKeepsItsPixelsAndTransparency) {
    testing_support::TempHome home;
    // Cairo keeps colours premultiplied: alpha 0x80 with red 0x40 is a straight red of about 0x80.
    // PNG stores the straight value, so the trip through the file rounds twice and the comparison
    // below allows a difference of 1.
    const auto translucent = testing_support::MakeSolid(30, 20, 0x80400000);  // half-transparent dark red
    const fs::path file = home.Root() / "picture.png";
    ASSERT_EQ(cairo_surface_write_to_png(translucent.get(), file.c_str()), CAIRO_STATUS_SUCCESS);

    const auto picture = ReadImageFile(platform::PathToWide(file));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size.cx, 30);
    EXPECT_EQ(picture->size.cy, 20);
    EXPECT_TRUE(testing_support::NearPixel(testing_support::PixelAt(picture->surface.get(), 3, 4), 0x80400000, 1));
    ASSERT_TRUE(LoadPictureSurface(editor_, picture->surface.get(), ImageInfo{}));
    EXPECT_EQ(editor_.GetCanvasWidth(), 30);
}

TEST_F(PictureLoadingTest, AFileThatIsNoPictureIsRefused) {
    testing_support::TempHome home;
    // The name ends in .png although the content is text, so the refusal has to rest on the
    // content.
    const fs::path text = home.Root() / "notes.png";
    std::ofstream(text) << "no picture here";
    EXPECT_FALSE(ReadImageFile(platform::PathToWide(text)).has_value());
    EXPECT_FALSE(ReadImageFile(platform::PathToWide(home.Root() / "missing.png")).has_value());
}

TEST(WindowBoxesTest, RecordsThatDoNotConvertOrHaveNoAreaAreLeftOut) {
    // A record is left, top, width and height, so 10_20_300_200 ends at 310 and 220, and -5_-6_7_8
    // has its bottom at -6 + 8 = 2. The x record does not convert, and the last two have a width
    // of 0 and a height of -1. The survivors keep their order.
    const auto boxes = WindowBoxesFromList("10_20_300_200;x_1_2_3;-5_-6_7_8;4_4_0_9;4_4_9_-1;");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].left, 10);
    EXPECT_EQ(boxes[0].top, 20);
    EXPECT_EQ(boxes[0].right, 310);
    EXPECT_EQ(boxes[0].bottom, 220);
    EXPECT_EQ(boxes[1].left, -5);
    EXPECT_EQ(boxes[1].bottom, 2);
    EXPECT_TRUE(WindowBoxesFromList("").empty());
}

}  // namespace
