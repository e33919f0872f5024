/*
 * Follows a picture file from its bytes to an upright bitmap. JPEGs are made here with an
 * orientation entry inserted, then turned either in memory or while loading from disk, and their
 * sides and pixels are compared. Loading reports failure through a null handle and a log line, so
 * the last test swaps in its own log stream and reads the text afterwards.
 */
#include "app/images/gdi_holders.h"
#include "app/images/image_file.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/win/text.h"
#include "services/log.h"
#include "support/headless_fixture.h"
#include "support/imaging_samples.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using testing_support::Bytes;

// A 40 x 20 JPEG in quadrants with an orientation entry of the given type.
Bytes OrientedJpeg(std::uint16_t orientation, std::uint16_t type = 3) {
    // Sides of 40 and 20 differ so that a quarter turn shows in the size alone, and the four
    // colours tell which way it went.
    const platform::SurfacePtr quadrants = testing_support::MakeQuadrants(40, 20);
    const Bytes jpeg = platform::EncodeJpeg(quadrants.get(), 95).value();
    return testing_support::InsertApp1(jpeg, testing_support::MakeExifOrientation(orientation, false, type));
}

std::unique_ptr<Gdiplus::Image> Decode(const Bytes& bytes) {
    platform::ComPtr<platform::MemoryStream> stream(platform::MemoryStream::Create(bytes));
    return std::make_unique<Gdiplus::Image>(stream.Get());
}

class ImageFileTest : public headless::HeadlessTest {};

// 6 and 8 are quarter turns and swap the sides; 3 is a half turn and keeps them. The value 9 is
// outside the range of 1 to 8, so nothing turns but the tag still goes. An entry of type 4 isn't
// taken as an orientation: picture and tag stay as they were.
TEST_F(ImageFileTest, OrientationTurnsThePictureUprightAndGoes) {
    struct Case {
        std::uint16_t orientation;
        std::uint16_t type;
        UINT width, height;
        bool tagKept;
    };
    const Case cases[] = {
        {1, 3, 40, 20, false}, {3, 3, 40, 20, false}, {6, 3, 20, 40, false},
        {8, 3, 20, 40, false}, {9, 3, 40, 20, false}, {6, 4, 40, 20, true},
    };
    for (const Case& c : cases) {
        const auto image = Decode(OrientedJpeg(c.orientation, c.type));
        // Decoding alone must neither turn the picture nor lose the tag, or the checks after
        // ApplyExifOrientation would prove nothing.
        ASSERT_EQ(image->GetWidth(), 40u);
        ASSERT_GT(image->GetPropertyItemSize(Gdiplus::PropertyTagOrientation), 0u);
        ApplyExifOrientation(*image);
        EXPECT_EQ(image->GetWidth(), c.width) << c.orientation << " type " << c.type;
        EXPECT_EQ(image->GetHeight(), c.height) << c.orientation << " type " << c.type;
        EXPECT_EQ(image->GetPropertyItemSize(Gdiplus::PropertyTagOrientation) > 0, c.tagKept) << c.orientation;
    }
}

TEST_F(ImageFileTest, AFileLoadsUprightAsAPremultipliedTopDownSection) {
    const std::filesystem::path path = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "image_file_rotated.jpg";
    {
        const Bytes bytes = OrientedJpeg(6);
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // the file is loaded.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    GdiObjectHolder bitmap(LoadImageFileAsBitmap(platform::PathToWide(path)));
    ASSERT_NE(bitmap.Get(), nullptr);
    DIBSECTION section{};
    // GetObject fills a whole DIBSECTION only for a DIB section; for a plain bitmap the returned
    // size would be smaller.
    ASSERT_EQ(GetObjectW(bitmap.Get(), sizeof(section), &section), static_cast<int>(sizeof(section)));
    EXPECT_EQ(section.dsBm.bmWidth, 20);
    // Negative means top-down, which makes pixels[0] below the top left corner.
    EXPECT_EQ(section.dsBmih.biHeight, -40);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
    // Turned clockwise: the bottom-left quadrant is now at the top left.
    const auto* pixels = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
    // JPEG is lossy, so the colour is compared with a tolerance.
    EXPECT_TRUE(testing_support::NearPixel(pixels[0], testing_support::kQuadrantColors[2], 24)) << std::hex << pixels[0];
}

TEST_F(ImageFileTest, MissingAndBrokenFilesGiveNullAndALogLine) {
    // The test keeps its own share of the stream and can read it after the log has let go.
    auto stream = std::make_shared<std::ostringstream>();
    SetLogStream(stream);
    const std::filesystem::path broken = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "image_file_broken.png";
    std::ofstream(broken, std::ios::binary) << "not a picture";
    EXPECT_EQ(LoadImageFileAsBitmap(L"/nonexistent/picture.png"), nullptr);
    EXPECT_EQ(LoadImageFileAsBitmap(platform::PathToWide(broken)), nullptr);
    // Logging is detached before the checks, so later messages don't land in this stream.
    SetLogStream(nullptr);
    const std::string log = stream->str();
    // The match stops before the number, which depends on the system.
    EXPECT_NE(log.find("Failed to open file /nonexistent/picture.png. Error code "), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to read image from " + broken.string() + ". Error code "), std::string::npos) << log;
}

}  // namespace
