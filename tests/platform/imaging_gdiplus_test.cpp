/*
 * Uses the GDI+ classes the way a Windows program would and checks status codes, pixels and saved
 * files. Pictures enter through memory streams, files or caller memory, are drawn or saved, and
 * are read back with PixelOf, which locks one pixel at a time. GetLastStatus clears the status it
 * returns, so the order of calls matters in the failure tests. Graphics objects are often confined
 * to a block or a single statement, so that drawing has ended before the pixels are read.
 */
#include "platform/imaging/gdiplus.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/imaging/png_encoder.h"
#include "platform/win/gdi.h"
#include "platform/win/text.h"
#include "support/imaging_samples.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Gdiplus;
using testing_support::Bytes;

// The local stream reference is released on return while the tests go on using the image, so the
// image must keep whatever it needs. A failed load still returns an object, and the failure shows
// only in GetLastStatus.
std::unique_ptr<Image> ImageFromBytes(const Bytes& bytes) {
    platform::ComPtr<IStream> stream(platform::MemoryStream::Create(bytes));
    return std::unique_ptr<Image>(Image::FromStream(stream.Get()));
}

// The pixel at (x, y) as straight ARGB, read through a lock as the program would.
ARGB PixelOf(Bitmap& bitmap, int x, int y) {
    BitmapData data{};
    const Rect one(x, y, 1, 1);
    EXPECT_EQ(bitmap.LockBits(&one, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    ARGB value;
    std::memcpy(&value, data.Scan0, 4);
    // A bitmap allows one lock at a time, so leaving this one open would make the next call fail.
    bitmap.UnlockBits(&data);
    return value;
}

TEST(GdiplusImageTest, DecodesFromStreamWithFormatAndSize) {
    const auto png = platform::EncodePng(testing_support::MakeSolid(10, 6, 0x80400000).get());
    const auto image = ImageFromBytes(*png);
    EXPECT_EQ(image->GetLastStatus(), Ok);
    EXPECT_EQ(image->GetWidth(), 10u);
    EXPECT_EQ(image->GetHeight(), 6u);
    EXPECT_EQ(image->GetPixelFormat(), PixelFormat32bppARGB);
    GUID format;
    EXPECT_EQ(image->GetRawFormat(&format), Ok);
    EXPECT_TRUE(format == ImageFormatPNG);

    const auto jpeg = ImageFromBytes(*platform::EncodeJpeg(testing_support::MakeQuadrants(8, 8).get()));
    EXPECT_EQ(jpeg->GetPixelFormat(), PixelFormat24bppRGB);
}

TEST(GdiplusImageTest, FailuresLeaveAnEmptyImageWithAStatus) {
    const auto garbage = ImageFromBytes(Bytes{'n', 'o', 'p', 'e'});
    EXPECT_EQ(garbage->GetLastStatus(), UnknownImageFormat);
    EXPECT_EQ(garbage->GetLastStatus(), Ok);  // read once, then cleared
    // Asking an empty image for its width returns 0 and also sets a new status, which the next
    // line reads.
    EXPECT_EQ(garbage->GetWidth(), 0u);
    EXPECT_EQ(garbage->GetLastStatus(), InvalidParameter);

    const auto damaged = ImageFromBytes(testing_support::ReadDataFile("png_truncated_idat.png"));
    EXPECT_EQ(damaged->GetLastStatus(), GenericError);
    // After a failed decode there is nothing to turn, so the object refuses the call.
    EXPECT_EQ(damaged->RotateFlip(Rotate90FlipNone), InvalidParameter);

    Image missing(L"/nonexistent/picture.png");
    EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
    // A non-null dummy value, so the check below can tell that the failed call reset the pointer.
    IStream* stream = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(SHCreateStreamOnFileW(L"/nonexistent/picture.png", STGM_READ | STGM_SHARE_DENY_NONE, &stream),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(stream, nullptr);
}

// The program's upright turn: read the orientation, turn, drop the property.
void ApplyExifOrientationAsTheProgramDoes(Image& image) {
    const UINT size = image.GetPropertyItemSize(PropertyTagOrientation);
    if (size == 0) return;
    // GDI+ puts the item and its value into one block, and item->value points into it. The buffer
    // must therefore be as large as reported and outlive every use of the item.
    std::vector<BYTE> buffer(size);
    auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
    ASSERT_EQ(image.GetPropertyItem(PropertyTagOrientation, size, item), Ok);
    ASSERT_EQ(item->type, PropertyTagTypeShort);
    const WORD value = *static_cast<WORD*>(item->value);
    // Indexed directly by the Exif value: entry 0 only fills the gap, and 6 gives
    // Rotate90FlipNone.
    const RotateFlipType turns[9] = {RotateNoneFlipNone, RotateNoneFlipNone, RotateNoneFlipX, Rotate180FlipNone,
                                     Rotate180FlipX, Rotate90FlipX, Rotate90FlipNone, Rotate270FlipX,
                                     Rotate270FlipNone};
    // Values from 9 up would read past the table, so they cause no turn, but the tag is removed
    // all the same.
    if (value < 9) image.RotateFlip(turns[value]);
    image.RemovePropertyItem(PropertyTagOrientation);
}

TEST(GdiplusImageTest, OrientationSixTurnsClockwiseAndTheTagGoes) {
    const auto jpeg = platform::EncodeJpeg(testing_support::MakeQuadrants(32, 16).get(), 95);
    platform::ComPtr<IStream> stream(platform::MemoryStream::Create(
        testing_support::InsertApp1(*jpeg, testing_support::MakeExifOrientation(6, true))));
    Bitmap bitmap(stream.Get());
    ASSERT_EQ(bitmap.GetLastStatus(), Ok);
    ApplyExifOrientationAsTheProgramDoes(bitmap);
    // The size query returns 0 for a missing tag and records PropertyNotFound, so the status has
    // to be read right after it.
    EXPECT_EQ(bitmap.GetPropertyItemSize(PropertyTagOrientation), 0u);
    EXPECT_EQ(bitmap.GetLastStatus(), PropertyNotFound);
    ASSERT_EQ(bitmap.GetWidth(), 16u);
    ASSERT_EQ(bitmap.GetHeight(), 32u);
    // Bottom-left (blue) comes to the top-left.
    EXPECT_TRUE(testing_support::NearPixel(PixelOf(bitmap, 4, 4), testing_support::kQuadrantColors[2], 16));
    EXPECT_TRUE(testing_support::NearPixel(PixelOf(bitmap, 12, 4), testing_support::kQuadrantColors[0], 16));
}

TEST(GdiplusImageTest, SavesJpegWithQualityAndPngExactly) {
    Bitmap source(32, 32, PixelFormat32bppARGB);
    {
        Graphics graphics(&source);
        SolidBrush red(Color(255, 200, 30, 30));
        graphics.FillRectangle(&red, 0, 0, 32, 32);
    }
    ULONG quality = 90;
    // The parameter holds a pointer to quality, not its value, so the later change to 101 takes
    // effect without building the parameters again.
    EncoderParameters parameters{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality}}};
    // Typed as MemoryStream rather than IStream because the test needs Bytes() to get at what was
    // written.
    platform::ComPtr<platform::MemoryStream> jpeg(platform::MemoryStream::Create());
    ASSERT_EQ(source.Save(jpeg.Get(), &EncoderClsidJPEG, &parameters), Ok);
    const auto reloaded = ImageFromBytes(jpeg->Bytes());
    GUID format;
    reloaded->GetRawFormat(&format);
    EXPECT_TRUE(format == ImageFormatJPEG);
    Bitmap copy(32, 32, PixelFormat32bppARGB);
    // PixelOf takes a Bitmap but the reloaded picture is an Image, so it is drawn onto one. The
    // temporary Graphics ends with the statement, before the pixel is read.
    Graphics(&copy).DrawImage(reloaded.get(), 0, 0);
    EXPECT_TRUE(testing_support::NearPixel(PixelOf(copy, 16, 16), 0xFFC81E1E, 6));

    // The quality scale ends at 100, and a value above it is refused here, not clamped.
    quality = 101;
    EXPECT_EQ(source.Save(jpeg.Get(), &EncoderClsidJPEG, &parameters), InvalidParameter);
    const CLSID unknown{1, 2, 3, {}};
    EXPECT_NE(source.Save(jpeg.Get(), &unknown, nullptr), Ok);

    platform::ComPtr<platform::MemoryStream> png(platform::MemoryStream::Create());
    ASSERT_EQ(source.Save(png.Get(), &EncoderClsidPNG, nullptr), Ok);
    platform::ComPtr<IStream> pngStream(platform::MemoryStream::Create(png->Bytes()));
    Bitmap back(pngStream.Get());
    // PNG is lossless, so the fill colour (200, 30, 30) must return exactly as C8 1E 1E.
    EXPECT_EQ(PixelOf(back, 5, 5), 0xFFC81E1Eu);
}

TEST(GdiplusImageTest, SavesToAFileByPath) {
    testing_support::TempHome home;
    const std::wstring path = platform::PathToWide(home.TempDir() / "out.jpg");
    Bitmap source(8, 8, PixelFormat24bppRGB);
    ASSERT_EQ(source.Save(path.c_str(), &EncoderClsidJPEG), Ok);
    Image loaded(path.c_str());
    EXPECT_EQ(loaded.GetLastStatus(), Ok);
    EXPECT_EQ(loaded.GetWidth(), 8u);
}

TEST(GdiplusImageTest, EncodersAreFoundByMimeTypeAndExtension) {
    UINT count = 0, size = 0;
    // The size is in bytes and covers the strings as well as the structures. The string pointers
    // in the entries lead into the same block, so the vector must live as long as they are read.
    ASSERT_EQ(GetImageEncodersSize(&count, &size), Ok);
    std::vector<BYTE> block(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    ASSERT_EQ(GetImageEncoders(count, size, codecs), Ok);
    bool jpeg = false, png = false;
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(codecs[i].MimeType) == L"image/jpeg") {
            jpeg = codecs[i].Clsid == EncoderClsidJPEG &&
                   std::wstring(codecs[i].FilenameExtension).find(L"*.JPEG") != std::wstring::npos;
        }
        if (std::wstring(codecs[i].MimeType) == L"image/png") png = codecs[i].Clsid == EncoderClsidPNG;
    }
    EXPECT_TRUE(jpeg);
    EXPECT_TRUE(png);
    // One byte less than the reported size must be refused, not filled in part.
    EXPECT_EQ(GetImageEncoders(count, size - 1, codecs), InvalidParameter);
}

TEST(GdiplusBitmapTest, NewBitmapsStartAsGdiplusDoes) {
    Bitmap argb(4, 4, PixelFormat32bppARGB);
    Bitmap rgb(4, 4, PixelFormat24bppRGB);
    EXPECT_EQ(PixelOf(argb, 1, 1), 0x00000000u);
    // A format without alpha starts as opaque black, while the ARGB bitmap above starts fully
    // transparent.
    EXPECT_EQ(PixelOf(rgb, 1, 1), 0xFF000000u);
    Bitmap bad(0, 4, PixelFormat32bppARGB);
    EXPECT_EQ(bad.GetLastStatus(), InvalidParameter);
    Bitmap huge(40000, 4, PixelFormat32bppARGB);
    EXPECT_NE(huge.GetLastStatus(), Ok);
}

TEST(GdiplusBitmapTest, CallerMemoryReceivesWhatIsDrawn) {
    // Premultiplied memory is drawn on in place.
    std::vector<std::uint32_t> pargb(4 * 4, 0);
    // The stride of 16 is four pixels of 4 bytes, so index 5 below is pixel (1, 1).
    Bitmap direct(4, 4, 16, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pargb.data()));
    Bitmap halfRed(1, 1, PixelFormat32bppARGB);
    {
        Graphics g(&halfRed);
        SolidBrush brush(Color(128, 255, 0, 0));
        g.FillRectangle(&brush, 0, 0, 1, 1);
    }
    Graphics(&direct).DrawImage(&halfRed, 0, 0, 4, 4);
    // Red 255 at alpha 128 is stored as 0x80 in premultiplied memory; the straight ARGB buffer
    // further down keeps it as 0xFF.
    EXPECT_EQ(pargb[5], 0x80800000u);

    // Straight ARGB memory, bottom-up (negative stride), gets straight values once drawing ends.
    std::vector<std::uint32_t> argb(4 * 4, 0);
    // With a negative stride the pointer names the top row, which is stored last. Row 0 starts at
    // index 12, so pixel (1, 0) is argb[13], while argb[1] belongs to the untouched bottom row.
    BYTE* lastRow = reinterpret_cast<BYTE*>(argb.data() + 12);
    Bitmap copied(4, 4, -16, PixelFormat32bppARGB, lastRow);
    {
        Graphics g(&copied);
        SolidBrush brush(Color(128, 255, 0, 0));
        g.FillRectangle(&brush, 0, 0, 4, 1);  // the top row, stored last
    }
    EXPECT_EQ(argb[13], 0x80FF0000u);
    EXPECT_EQ(argb[1], 0u);
}

TEST(GdiplusBitmapTest, LockBitsConvertsBothWays) {
    Bitmap bitmap(3, 2, PixelFormat32bppARGB);
    BitmapData data{};
    // A null rectangle locks the whole bitmap, so unlocking writes back all six pixels, not just
    // the one set below.
    ASSERT_EQ(bitmap.LockBits(nullptr, ImageLockModeWrite, PixelFormat24bppRGB, &data), Ok);
    EXPECT_EQ(data.Stride, 12);  // 9 bytes rounded up to 4
    BitmapData second{};
    EXPECT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &second), WrongState);
    auto* row = static_cast<BYTE*>(data.Scan0);
    row[3] = 0x10, row[4] = 0x20, row[5] = 0x30;  // pixel (1, 0) as B, G, R
    ASSERT_EQ(bitmap.UnlockBits(&data), Ok);
    EXPECT_EQ(PixelOf(bitmap, 1, 0), 0xFF302010u);
    EXPECT_EQ(PixelOf(bitmap, 0, 0), 0xFF000000u);  // written as opaque black

    // It starts at x = 2 and is 2 wide, so it would end at 4 in a bitmap only 3 wide.
    const Rect outside(2, 1, 2, 1);
    EXPECT_EQ(bitmap.LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
    // The refused lock left nothing locked, so there is nothing to unlock.
    EXPECT_EQ(bitmap.UnlockBits(&data), WrongState);
}

TEST(GdiplusGraphicsTest, ColourMatrixTintsByLuminance) {
    // The zoom buttons' tint: out = tint + (1 - tint) x L, alpha kept.
    Bitmap source(2, 1, PixelFormat32bppARGB);
    BitmapData data{};
    source.LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data);
    auto* pixels = static_cast<ARGB*>(data.Scan0);
    pixels[0] = 0xFF000000;  // black becomes the tint
    pixels[1] = 0x80FFFFFF;  // white stays white, half transparent
    // The written pixels reach the bitmap on unlock, so this has to come before drawing from it.
    source.UnlockBits(&data);

    const REAL r = 1.0f, g = 0.5f, b = 0.0f;
    // Rows are the inputs red, green, blue, alpha and a constant 1; columns are the outputs. Black
    // leaves only the last row, (1, 0.5, 0), which is FF8000. For white the weights 0.3, 0.59 and
    // 0.11 add up to 1, so green is 0.5 + 0.5 = 1 and the colour stays white.
    ColorMatrix m = {{{0.3f * (1 - r), 0.3f * (1 - g), 0.3f * (1 - b), 0, 0},
                      {0.59f * (1 - r), 0.59f * (1 - g), 0.59f * (1 - b), 0, 0},
                      {0.11f * (1 - r), 0.11f * (1 - g), 0.11f * (1 - b), 0, 0},
                      {0, 0, 0, 1, 0},
                      {r, g, b, 0, 1}}};
    ImageAttributes attributes;
    ASSERT_EQ(attributes.SetColorMatrix(&m), Ok);
    Bitmap target(2, 1, PixelFormat32bppARGB);
    Graphics graphics(&target);
    ASSERT_EQ(graphics.DrawImage(&source, Rect(0, 0, 2, 1), 0, 0, 2, 1, UnitPixel, &attributes), Ok);
    graphics.Flush();
    EXPECT_TRUE(testing_support::NearPixel(PixelOf(target, 0, 0), 0xFFFF8000, 2));
    EXPECT_TRUE(testing_support::NearPixel(PixelOf(target, 1, 0), 0x80FFFFFF, 2));
    // The source rectangle covers x from 1 to 3, past the picture's width of 2.
    EXPECT_EQ(graphics.DrawImage(&source, Rect(0, 0, 2, 1), 1, 0, 2, 1, UnitPixel), InvalidParameter);
}

TEST(GdiplusGraphicsTest, HighQualityResizeOfADensityImage) {
    // A 32 x 32 double-size image shown at 144 dpi becomes 24 x 24.
    const auto png = platform::EncodePng(testing_support::MakeQuadrants(32, 32).get());
    const auto image = ImageFromBytes(*png);
    // Dividing by 96 gives the scale, 1.5, and the 2 accounts for the double-size source: 32 x 1.5
    // / 2 = 24.
    const int size = static_cast<int>(image->GetWidth() * (144 / 96.0f) / 2);
    ASSERT_EQ(size, 24);
    Bitmap scaled(size, size, PixelFormat32bppPARGB);
    Graphics graphics(&scaled);
    graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    ASSERT_EQ(graphics.DrawImage(image.get(), 0, 0, size, size), Ok);
    graphics.Flush();
    EXPECT_TRUE(testing_support::NearPixel(PixelOf(scaled, 5, 5), testing_support::kQuadrantColors[0], 4));
    EXPECT_TRUE(testing_support::NearPixel(PixelOf(scaled, 18, 18), testing_support::kQuadrantColors[3], 4));
    EXPECT_EQ(PixelOf(scaled, 0, 0) >> 24, 0xFFu);  // edges not faded
}

TEST(GdiplusGraphicsTest, DrawsOnADeviceContextAtItsLogicalOrigin) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 8;
    info.bmiHeader.biHeight = -8;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    SetViewportOrgEx(dc, 2, 3, nullptr);
    {
        // The Graphics lives in its own block, so it is gone before the bits are read and the DC
        // is deleted.
        Graphics graphics(dc);
        ASSERT_EQ(graphics.GetLastStatus(), Ok);
        SolidBrush white(Color(0xFFFFFFFF));
        graphics.FillRectangle(&white, 0, 0, 1, 1);
    }
    // GDI may still hold drawing back, so it is flushed before the memory is read directly.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // Logical (0, 0) lands on device (2, 3), which is index 26 in rows of 8 stored from the top.
    EXPECT_EQ(pixels[3 * 8 + 2], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[0], 0u);
    // The bitmap is taken out of the DC before both are deleted, since a selected bitmap cannot be
    // deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);

    // The value is no real DC. The constructor can report that only through the status, and later
    // calls on the object fail as well.
    Graphics stale(reinterpret_cast<HDC>(0x1234));
    EXPECT_EQ(stale.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(stale.Clear(Color(0)), InvalidParameter);
}

TEST(GdiplusBitmapTest, HBitmapHoldsThePictureOverTheBackground) {
    Bitmap halfRed(2, 2, PixelFormat32bppARGB);
    {
        Graphics g(&halfRed);
        SolidBrush brush(Color(128, 255, 0, 0));
        g.FillRectangle(&brush, 0, 0, 2, 2);
    }
    // The background shows through the half-transparent red. Transparent white adds nothing, so
    // the premultiplied pixel stays 0x80800000; opaque black leaves red at 0x80 and raises alpha
    // to 0xFF.
    for (const auto& [background, expected] : {std::pair<ARGB, std::uint32_t>{0x00FFFFFF, 0x80800000},
                                               std::pair<ARGB, std::uint32_t>{0xFF000000, 0xFF800000}}) {
        HBITMAP bitmap = nullptr;
        ASSERT_EQ(halfRed.GetHBITMAP(Color(background), &bitmap), Ok);
        DIBSECTION section{};
        // GetObjectW fills a whole DIBSECTION only for a DIB section, so the returned size proves
        // that the bits can be read directly.
        ASSERT_EQ(GetObjectW(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
        EXPECT_EQ(section.dsBm.bmWidth, 2);
        EXPECT_LT(section.dsBmih.biHeight, 0);
        EXPECT_TRUE(testing_support::NearPixel(static_cast<const std::uint32_t*>(section.dsBm.bmBits)[3], expected, 1));
        // The caller owns the bitmap it receives, so each round deletes its own.
        DeleteObject(bitmap);
    }
}

TEST(GdiplusStartupTest, VersionOneStarts) {
    ULONG_PTR token = 0;
    // A default-constructed input asks for version 1.
    GdiplusStartupInput input;
    EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    GdiplusShutdown(token);
    input.GdiplusVersion = 2;
    // A start that fails must not be paired with a shutdown, so none follows.
    EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
}

}  // namespace
