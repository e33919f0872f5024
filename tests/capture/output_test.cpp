/*
 * Checks the PNG encoder, the decoder that reads its bytes back, and the saving of PNG bytes to
 * disk, where the extension of the file name decides between writing them unchanged and turning
 * them into a JPEG. HalfTransparentPng supplies the input of the save tests. Their fixture gives
 * each test an emptied folder of its own, so that counting its entries shows whether a save left
 * anything extra behind.
 */
#include "capture/png_output.h"
#include "capture/save_image_bytes_to_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Screenshot {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps newline translation away from the picture bytes. A file that can't be opened
// gives an empty vector, which then differs from any real picture.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The size is tested first, so that short or empty input is never indexed.
bool IsPng(const Bytes& b) { return b.size() > 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G'; }
bool IsJpeg(const Bytes& b) { return b.size() > 4 && b[0] == 0xFF && b[1] == 0xD8; }

// A 4 x 2 picture: left half opaque red, right half fully transparent.
Bytes HalfTransparentPng() {
    Picture picture;
    EXPECT_TRUE(picture.Create(4, 2, 32, true));
    for (int y = 0; y < 2; ++y) {
        // Columns 2 and 3 stay as Create made them; the transparent half depends on that.
        for (int x = 0; x < 2; ++x) picture.SetPixel(x, y, 0xFFFF0000);
    }
    return EncodeImageToPng(picture);
}

class SaveImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(PICTRIX_TEST_OUTPUT_DIR) / "capture_save" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removes what an earlier run left; old files would spoil FileCount.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    std::wstring PathOf(const std::string& name) const { return (folder / name).wstring(); }
    std::size_t FileCount() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {})); }
    fs::path folder;
};

TEST(EncodeImageToPng, RoundTripsPixels) {
    Picture picture;
    ASSERT_TRUE(picture.Create(3, 2, 24));
    picture.Fill(0xFF102030);
    picture.SetPixel(2, 1, 0xFFFFFFFF);
    const Bytes png = EncodeImageToPng(picture);
    ASSERT_TRUE(IsPng(png));
    Picture back;
    ASSERT_TRUE(LoadImageFromBytes(png, back));
    EXPECT_EQ(back.GetWidth(), 3);
    EXPECT_EQ(back.GetHeight(), 2);
    EXPECT_EQ(back.GetPixel(0, 0), 0xFF102030u);
    EXPECT_EQ(back.GetPixel(2, 1), 0xFFFFFFFFu);
    EXPECT_TRUE(EncodeImageToPng(Picture()).empty());
    EXPECT_FALSE(LoadImageFromBytes(Bytes{}, back));
    EXPECT_FALSE(LoadImageFromBytes(Bytes{1, 2, 3}, back));
    // Neither failed load has touched the picture decoded before.
    EXPECT_EQ(back.GetWidth(), 3);
}

TEST(IsJpegFileName, ByExtensionOfTheFileName) {
    struct Case {
        const wchar_t* path;
        bool jpeg;
    };
    // Only the last extension of the last path component counts, in any case: "a.jpg.png" is no
    // JPEG name, and in "dir.jpg/a" the dot belongs to the folder.
    const std::vector<Case> cases{
        {L"a.jpg", true},       {L"a.JPEG", true},      {L"a.JpG", true},  {L"/x/y/a.jpeg", true},
        {L"a.png", false},      {L"a.jpg.png", false},  {L"a", false},     {L"a.jpe", false},
        {L"dir.jpg/a", false},  {L"a.jpg.", false},     {L".jpg", true},   {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsJpegFileName(c.path), c.jpeg) << std::wstring(c.path).size();
}

TEST_F(SaveImageTest, PngBytesAreWrittenAsTheyAre) {
    const Bytes png = HalfTransparentPng();
    for (const char* name : {"a.png", "a.jpg.png", "noextension"}) {
        ASSERT_TRUE(SaveImageBytesToFile(PathOf(name), png)) << name;
        EXPECT_EQ(ReadAll(folder / name), png) << name;
    }
    EXPECT_EQ(FileCount(), 3u);  // no temporary file is left behind
}

TEST_F(SaveImageTest, JpegIsFlattenedOntoWhite) {
    ASSERT_TRUE(SaveImageBytesToFile(PathOf("a.JPEG"), HalfTransparentPng()));
    const Bytes jpeg = ReadAll(folder / "a.JPEG");
    ASSERT_TRUE(IsJpeg(jpeg));
    Picture back;
    ASSERT_TRUE(LoadImageFromBytes(jpeg, back));
    // Column 3 lies furthest from the red half. JPEG is lossy, so the channels get lower bounds
    // instead of exact values; a transparent pixel flattened onto black would fall far below 0xE0.
    const std::uint32_t transparentPart = back.GetPixel(3, 0);
    EXPECT_GE((transparentPart >> 16) & 0xFF, 0xE0u);
    EXPECT_GE((transparentPart >> 8) & 0xFF, 0xE0u);
    EXPECT_GE(transparentPart & 0xFF, 0xE0u);
    EXPECT_GE((back.GetPixel(0, 0) >> 16) & 0xFF, 0xC0u);
}

TEST_F(SaveImageTest, FailuresLeaveTheOldFileAndNoLitter) {
    const Bytes png = HalfTransparentPng();
    ASSERT_TRUE(SaveImageBytesToFile(PathOf("keep.jpg"), png));
    const Bytes before = ReadAll(folder / "keep.jpg");
    EXPECT_FALSE(SaveImageBytesToFile(PathOf("keep.jpg"), Bytes{1, 2, 3, 4}));  // not a picture
    EXPECT_FALSE(SaveImageBytesToFile(PathOf("keep.jpg"), Bytes{}));
    EXPECT_EQ(ReadAll(folder / "keep.jpg"), before);
    EXPECT_FALSE(SaveImageBytesToFile(PathOf("missing/a.png"), png));
    EXPECT_FALSE(SaveImageBytesToFile(PathOf("empty.png"), Bytes{}));
    EXPECT_FALSE(SaveImageBytesToFile(L"", png));
    // Folders count as entries too, so this also shows that "missing" was not created for the
    // failed save.
    EXPECT_EQ(FileCount(), 1u);
}

}  // namespace
}  // namespace Screenshot
