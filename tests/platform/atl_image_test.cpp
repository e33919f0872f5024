/*
 * Exercises CImage through its public calls: creation, pixel access, device contexts, drawing,
 * saving, loading, attaching and detaching. Put and Get reach single pixels in the image's own
 * memory, while SaveToBytes and LoadFromBytes carry a picture to encoded bytes and back, with
 * platform::DecodeImage as an independent reading of those bytes. Tests that draw one image onto
 * another and read the result follow a fixed order: take the target's DC, draw, release it, call
 * GdiFlush, then read pixels. Several tests also keep a raw HBITMAP beside the image to see who
 * owns the bitmap and when it is deleted.
 */
#include "platform/atl/atlimage.h"
#include "platform/imaging/gdiplus_codecs.h"
#include "platform/imaging/image_decoder.h"
#include "platform/imaging/png_encoder.h"
#include "platform/win/gdi.h"
#include "platform/win/global_memory.h"
#include "support/imaging_samples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testing_support::Bytes;
using testing_support::NearPixel;

// On a little-endian machine the low byte comes first in memory, so this value is stored as 00 00
// FF FF, the blue, green, red, fourth-byte order of a DIB pixel.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// Pixels as 0xAARRGGBB; 24-bit images have no alpha byte and read as opaque.
void Put(CImage& image, int x, int y, std::uint32_t argb) {
    auto* p = static_cast<BYTE*>(image.GetPixelAddress(x, y));
    // A fatal assertion returns from Put alone; the calling test is marked failed but carries on.
    ASSERT_NE(p, nullptr);
    // The count is 3 or 4 bytes. At 24 bits only the low three are copied, so 0xFF123456 is stored
    // as 56 34 12; a fourth byte would spill into the next pixel or the row padding.
    std::memcpy(p, &argb, image.GetBPP() / 8);
}

std::uint32_t Get(CImage& image, int x, int y) {
    const auto* p = static_cast<const BYTE*>(image.GetPixelAddress(x, y));
    // No address gives a value that none of the tests expects, so the comparison fails instead of
    // the read crashing.
    if (!p) return 0xDEADBEEF;
    // Alpha starts at FF because a 24-bit copy overwrites only the low three bytes; a 32-bit copy
    // replaces this value entirely.
    std::uint32_t argb = 0xFF000000;
    std::memcpy(&argb, p, image.GetBPP() / 8);
    return argb;
}

// A failed Save comes back as an empty array, which is how the tests recognise a refused or
// impossible save.
Bytes SaveToBytes(const CImage& image, REFGUID format) {
    platform::ComPtr<platform::MemoryStream> stream(platform::MemoryStream::Create());
    if (FAILED(image.Save(stream.Get(), format))) return {};
    return stream->Bytes();
}

// As the program loads pictures: through a stream over global memory.
HRESULT LoadFromBytes(CImage& image, const Bytes& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block) return E_OUTOFMEMORY;
    // Empty input skips the lock and copy, so the stream is made over a zero-byte block.
    if (!bytes.empty()) {
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    IStream* stream = nullptr;
    // TRUE passes ownership of the block to the stream: the Release below frees it, and a
    // GlobalFree here as well would free it twice.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) return E_FAIL;
    const HRESULT result = image.Load(stream);
    stream->Release();
    return result;
}

// GetObjectW fills a whole DIBSECTION only for a bitmap made as a section. For other bitmaps it
// reports a smaller size, so the comparison fails and the result is null.
void* SectionMemory(HBITMAP bitmap) {
    DIBSECTION section{};
    return GetObjectW(bitmap, sizeof section, &section) == sizeof section ? section.dsBm.bmBits : nullptr;
}

TEST(AtlImageTest, CreateLaysRowsOutAsTheHeightsSignAsks) {
    // Rows are padded to a multiple of 4 bytes: five 24-bit pixels take 15 bytes and a pitch of
    // 16, five 32-bit pixels take exactly 20. A positive height gives a negative pitch. The
    // refused cases are alpha without 32 bits, an 8-bit depth, a zero width and a width of 40000.
    const struct {
        int width, height, bpp;
        DWORD flags;
        bool made;
        int pitch;
    } cases[] = {
        {5, 3, 24, 0, true, -16},  // bottom-up: the top row lies last in memory
        {5, -3, 24, 0, true, 16},
        {5, 3, 32, CImage::createAlphaChannel, true, -20},
        {5, -3, 32, 0, true, 20},
        {5, 3, 24, CImage::createAlphaChannel, false, 0},
        {5, 3, 8, 0, false, 0},
        {0, 3, 32, 0, false, 0},
        {40000, 1, 32, 0, false, 0},
    };
    for (const auto& c : cases) {
        CImage image;
        EXPECT_EQ(image.Create(c.width, c.height, c.bpp, c.flags), c.made ? TRUE : FALSE) << c.width << "x" << c.height;
        EXPECT_EQ(image.IsNull(), !c.made);
        EXPECT_EQ(image.GetPitch(), c.pitch);
        if (!c.made) {
            EXPECT_EQ(image.GetBits(), nullptr);
            continue;
        }
        EXPECT_TRUE(image.IsDIBSection());
        EXPECT_EQ(image.GetWidth(), c.width);
        // The sign of the height only chooses the row order; both 3 and -3 are reported as 3.
        EXPECT_EQ(image.GetHeight(), 3);
        EXPECT_EQ(image.GetBPP(), c.bpp);
        auto* memory = static_cast<BYTE*>(SectionMemory(image));
        // GetBits points at the top row, wherever that lies. With three bottom-up rows it is two
        // rows past the start of memory, so a pitch of -16 gives memory + 32.
        EXPECT_EQ(image.GetBits(), c.pitch < 0 ? memory + 2 * -c.pitch : memory);
        EXPECT_EQ(Get(image, 4, 2) & 0xFFFFFF, 0u) << "zeroed";
    }
}

TEST(AtlImageTest, BitBltKeepsEveryPixelInPlaceAcrossDepthsAndRowOrders) {
    // Heights of 3 and -3 describe the same three rows stored in opposite orders. The cases change
    // the depth, the row order or both between source and target.
    const struct {
        int sourceBpp, sourceHeight, targetBpp, targetHeight;
    } cases[] = {{24, 3, 32, 3}, {24, 3, 24, -3}, {32, -3, 24, 3}, {32, 3, 32, -3}};
    for (const auto& c : cases) {
        CImage source, target;
        ASSERT_TRUE(source.Create(4, c.sourceHeight, c.sourceBpp));
        ASSERT_TRUE(target.Create(4, c.targetHeight, c.targetBpp));
        // The two marks differ in row, column and colour, so a flipped copy would put red at (1,
        // 2) and a swap of red and blue would show as well.
        Put(source, 1, 0, kRed);
        Put(source, 3, 2, kBlue);
        HDC dc = target.GetDC();
        ASSERT_NE(dc, nullptr);
        EXPECT_TRUE(source.BitBlt(dc, 0, 0));
        target.ReleaseDC();
        // GDI may hold drawing back in a batch, so it is flushed before the pixels are read
        // straight from memory.
        GdiFlush();
        // The mask leaves out the fourth byte, which plain GDI copies do not keep meaningful.
        EXPECT_EQ(Get(target, 1, 0) & 0xFFFFFF, kRed & 0xFFFFFF) << c.sourceBpp << " to " << c.targetBpp;
        EXPECT_EQ(Get(target, 3, 2) & 0xFFFFFF, kBlue & 0xFFFFFF) << c.sourceBpp << " to " << c.targetBpp;
        EXPECT_EQ(Get(target, 0, 0) & 0xFFFFFF, 0u);
    }
}

TEST(AtlImageTest, OneDeviceContextIsCountedAndClosedBeforeTheBitmapGoes) {
    CImage image;
    ASSERT_TRUE(image.Create(2, 2, 24));
    HDC first = image.GetDC();
    ASSERT_NE(first, nullptr);
    // The second call returns the DC already open and raises its count to two, so the single
    // ReleaseDC that follows must leave it usable.
    EXPECT_EQ(image.GetDC(), first);
    image.ReleaseDC();
    const RECT all{0, 0, 2, 2};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    EXPECT_NE(FillRect(first, &all, white), 0) << "still open after one of two releases";
    DeleteObject(white);
    EXPECT_EQ(Get(image, 1, 1) & 0xFFFFFF, 0xFFFFFFu);
    // The handle is copied out so that it can still be queried after the image has let go of it.
    HBITMAP bitmap = image;
    image.Destroy();  // with the DC still open once
    EXPECT_TRUE(image.IsNull());
    // With no buffer, GetObjectW returns the size needed for a live object and 0 for a deleted
    // one. DeleteObject fails on a bitmap selected into a DC, so Destroy has to close the DC
    // first.
    EXPECT_EQ(GetObjectW(bitmap, 0, nullptr), 0) << "the bitmap was deleted, not left selected";
    // This release pairs with the GetDC still outstanding at Destroy. It now meets a null image
    // and must do no harm.
    image.ReleaseDC();
}

TEST(AtlImageTest, PngRoundTripKeepsA24BitPicture) {
    CImage image;
    ASSERT_TRUE(image.Create(4, 3, 24));
    Put(image, 0, 0, kRed);
    Put(image, 3, 2, kBlue);
    // Three different colour bytes reveal a swapped or shifted channel, which pure red or blue
    // alone could partly hide.
    Put(image, 2, 1, 0xFF123456);
    const Bytes png = SaveToBytes(image, Gdiplus::ImageFormatPNG);
    ASSERT_FALSE(png.empty());
    EXPECT_FALSE(platform::DecodeImage(png)->hasAlpha);

    CImage loaded;
    ASSERT_EQ(LoadFromBytes(loaded, png), S_OK);
    EXPECT_EQ(loaded.GetBPP(), 24);
    EXPECT_EQ(loaded.GetWidth(), 4);
    EXPECT_EQ(loaded.GetHeight(), 3);
    EXPECT_LT(loaded.GetPitch(), 0) << "loaded pictures are bottom-up";
    // PNG is lossless, so the colours must match exactly; alpha reads as FF because the loaded
    // picture has 24 bits.
    EXPECT_EQ(Get(loaded, 0, 0), kRed);
    EXPECT_EQ(Get(loaded, 3, 2), kBlue);
    EXPECT_EQ(Get(loaded, 2, 1), 0xFF123456u);
}

TEST(AtlImageTest, AlphaChannelSurvivesPngAndDrawsOverWhatLiesBeneath) {
    CImage image;
    ASSERT_TRUE(image.Create(3, 1, 32, CImage::createAlphaChannel));
    Put(image, 0, 0, 0x80FF0000);  // straight colour, half transparent
    Put(image, 1, 0, 0xFF00FF00);
    Put(image, 2, 0, 0x00000000);
    const Bytes png = SaveToBytes(image, Gdiplus::ImageFormatPNG);
    ASSERT_FALSE(png.empty());
    EXPECT_TRUE(platform::DecodeImage(png)->hasAlpha);

    CImage loaded;
    ASSERT_EQ(LoadFromBytes(loaded, png), S_OK);
    EXPECT_EQ(loaded.GetBPP(), 32);
    // Half-transparent colour may be off by a little, since going to premultiplied colour and back
    // rounds; the opaque pixel below must match exactly.
    EXPECT_TRUE(NearPixel(Get(loaded, 0, 0), 0x80FF0000, 2)) << std::hex << Get(loaded, 0, 0);
    EXPECT_EQ(Get(loaded, 1, 0), 0xFF00FF00u);
    // Only alpha is checked here, because the colour of a fully transparent pixel is never seen.
    EXPECT_EQ(Get(loaded, 2, 0) >> 24, 0u);

    CImage canvas;
    ASSERT_TRUE(canvas.Create(3, 1, 24));
    // On white, a transparent pixel wrongly drawn as opaque black would stand out.
    for (int x = 0; x < 3; ++x) Put(canvas, x, 0, 0xFFFFFFFF);
    HDC dc = canvas.GetDC();
    EXPECT_TRUE(loaded.Draw(dc, 0, 0));
    canvas.ReleaseDC();
    GdiFlush();
    // Opaque green replaces the white completely, where a mixture would leave red and blue above
    // zero.
    EXPECT_EQ(Get(canvas, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(Get(canvas, 2, 0), 0xFFFFFFFFu) << "transparent pixels leave the canvas as it was";
}

TEST(AtlImageTest, A32BitPictureWithoutAlphaChannelSavesOpaque) {
    CImage image;
    ASSERT_TRUE(image.Create(2, 2, 32));
    Put(image, 0, 0, 0x000A141E);  // the fourth byte means nothing here
    const Bytes png = SaveToBytes(image, Gdiplus::ImageFormatPNG);
    ASSERT_FALSE(png.empty());
    const auto decoded = platform::DecodeImage(png);
    EXPECT_FALSE(decoded->hasAlpha);
    // The pixel was stored with a fourth byte of 0. Read as alpha, that would have made it fully
    // transparent and could have lost its colour.
    EXPECT_EQ(testing_support::PixelAt(decoded->surface.get(), 0, 0) & 0xFFFFFF, 0x0A141Eu);

    CImage loaded;
    ASSERT_EQ(LoadFromBytes(loaded, png), S_OK);
    EXPECT_EQ(loaded.GetBPP(), 24);
    EXPECT_EQ(Get(loaded, 0, 0), 0xFF0A141Eu);

    // The stored bytes stay the same; only the image's claim about the fourth byte changes, and
    // the saved PNG then carries alpha.
    image.SetHasAlphaChannel(true);
    EXPECT_TRUE(platform::DecodeImage(SaveToBytes(image, Gdiplus::ImageFormatPNG))->hasAlpha);
    CImage opaque;
    ASSERT_TRUE(opaque.Create(2, 2, 24));
    opaque.SetHasAlphaChannel(true);  // 3-byte pixels carry no alpha to read
    EXPECT_FALSE(platform::DecodeImage(SaveToBytes(opaque, Gdiplus::ImageFormatPNG))->hasAlpha);
}

TEST(AtlImageTest, JpegRoundTripKeepsTheColours) {
    CImage image;
    ASSERT_TRUE(image.Create(16, 16, 24));
    for (int y = 0; y < 16; ++y) {
        // JPEG is lossy, but one flat colour over the whole picture has no edges to blur, so the
        // colour can be checked within a small tolerance.
        for (int x = 0; x < 16; ++x) Put(image, x, y, 0xFFC86432);
    }
    const Bytes jpeg = SaveToBytes(image, Gdiplus::ImageFormatJPEG);
    ASSERT_GE(jpeg.size(), 2u);
    // A JPEG stream opens with the start-of-image marker FF D8.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    CImage loaded;
    ASSERT_EQ(LoadFromBytes(loaded, jpeg), S_OK);
    EXPECT_EQ(loaded.GetBPP(), 24);
    EXPECT_TRUE(NearPixel(Get(loaded, 8, 8), 0xFFC86432, 6)) << std::hex << Get(loaded, 8, 8);
    EXPECT_TRUE(SaveToBytes(image, Gdiplus::ImageFormatBMP).empty()) << "no encoder for that format";
}

// A null image answers every call with a failure and touches nothing.
void ExpectNullAndSafe(CImage& image) {
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetPixelAddress(0, 0), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetDC(), nullptr);
    image.ReleaseDC();
    CImage target;
    ASSERT_TRUE(target.Create(2, 2, 24));
    // The target DC is a working one, so the drawing calls below can only fail because of the null
    // source.
    HDC dc = target.GetDC();
    EXPECT_FALSE(image.BitBlt(dc, 0, 0));
    EXPECT_FALSE(image.AlphaBlend(dc, 0, 0));
    EXPECT_FALSE(image.Draw(dc, 0, 0));
    target.ReleaseDC();
    EXPECT_TRUE(SaveToBytes(image, Gdiplus::ImageFormatPNG).empty());
    EXPECT_EQ(image.Detach(), nullptr);
    image.Destroy();
}

TEST(AtlImageTest, DamagedStreamsLeaveANullImage) {
    // A valid picture is encoded first so that its first half makes a PNG with a correct signature
    // and a missing end.
    const Bytes png = *platform::EncodePng(testing_support::MakeQuadrants(8, 8).get());
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"not a picture", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated PNG", Bytes(png.begin(), png.begin() + png.size() / 2)},
        {"huge PNG", testing_support::ReadDataFile("png_huge_dimensions.png")},
        {"truncated JPEG", testing_support::ReadDataFile("jpeg_truncated_header.jpg")},
        {"huge BMP", testing_support::ReadDataFile("bmp_huge_dimensions.bmp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CImage image;
        // The image starts out holding a bitmap, so a load that failed without clearing it would
        // be caught by ExpectNullAndSafe.
        ASSERT_TRUE(image.Create(2, 2, 24)) << "a failed load replaces what the image held";
        EXPECT_TRUE(FAILED(LoadFromBytes(image, c.bytes)));
        ExpectNullAndSafe(image);
    }
    CImage image;
    EXPECT_EQ(image.Load(nullptr), E_INVALIDARG);
    ExpectNullAndSafe(image);
}

TEST(AtlImageTest, AttachReadsTheBitmapBackAndDetachLetsItGo) {
    BITMAPINFO info{};
    // The height of -2 makes the section top-down, and four 32-bit pixels make a row of 16 bytes.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);

    CImage image;
    image.Attach(section);
    EXPECT_EQ(static_cast<HBITMAP>(image), section);
    EXPECT_EQ(image.GetBits(), bits);
    EXPECT_EQ(image.GetPitch(), 16);
    EXPECT_EQ(image.GetBPP(), 32);
    EXPECT_EQ(image.Detach(), section);
    EXPECT_TRUE(image.IsNull());
    EXPECT_NE(GetObjectW(section, 0, nullptr), 0) << "detached, not deleted";

    // The caller's orientation is taken over the one the section was made with: the same memory
    // now counts as bottom-up, so the top of the two rows is the second one, at bits + 16.
    image.Attach(section, CImage::DIBOR_BOTTOMUP);
    EXPECT_EQ(image.GetPitch(), -16);
    EXPECT_EQ(image.GetBits(), static_cast<BYTE*>(bits) + 16);
    // An attached bitmap belongs to the image, so Destroy deletes it, whereas Detach above left it
    // alive.
    image.Destroy();
    EXPECT_EQ(GetObjectW(section, 0, nullptr), 0);

    image.Attach(section);  // stale
    ExpectNullAndSafe(image);
}

TEST(AtlImageTest, ABitmapDeletedBehindTheImagesBackFailsItsCalls) {
    CImage image;
    ASSERT_TRUE(image.Create(3, 3, 32));
    HBITMAP bitmap = image;
    // The image still holds the handle value, so it is not null yet; each later call has to notice
    // that the bitmap is gone.
    ASSERT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(SaveToBytes(image, Gdiplus::ImageFormatPNG).empty());
    EXPECT_EQ(image.GetDC(), nullptr);
    CImage target;
    ASSERT_TRUE(target.Create(3, 3, 24));
    EXPECT_FALSE(image.BitBlt(target.GetDC(), 0, 0));
    target.ReleaseDC();
    image.Destroy();
    EXPECT_TRUE(image.IsNull());
}

TEST(AtlImageTest, ADeviceBitmapHasNoBitsButStillSaves) {
    // CreateBitmap makes a device bitmap rather than a section, so there is no pixel memory to
    // point into and the pitch is 0, yet its size can still be asked.
    HBITMAP deviceBitmap = CreateBitmap(5, 4, 1, 32, nullptr);
    ASSERT_NE(deviceBitmap, nullptr);
    CImage image;
    image.Attach(deviceBitmap);
    EXPECT_FALSE(image.IsDIBSection());
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetPitch(), 0);
    EXPECT_EQ(image.GetWidth(), 5);
    const Bytes png = SaveToBytes(image, Gdiplus::ImageFormatPNG);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(platform::DecodeImage(png)->Width(), 5);
}

TEST(AtlImageTest, SavingToAPathChoosesTheEncoderByExtension) {
    const auto folder = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "atl_image";
    std::filesystem::create_directories(folder);
    CImage image;
    ASSERT_TRUE(image.Create(3, 2, 24));
    Put(image, 2, 1, kBlue);

    // The extension in capitals shows that it is matched without regard to case.
    const auto png = folder / "picture.PNG";
    // A file left by an earlier run would otherwise stand in for one that was not written.
    std::filesystem::remove(png);
    ASSERT_EQ(image.Save(png.wstring().c_str()), S_OK);
    std::ifstream in(png, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto decoded = platform::DecodeImage(written);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->format, platform::ImageFileFormat::Png);
    EXPECT_EQ(testing_support::PixelAt(decoded->surface.get(), 2, 1), kBlue);

    const auto jpeg = folder / "picture.jpeg";
    ASSERT_EQ(image.Save(jpeg.wstring().c_str()), S_OK);
    std::ifstream jpegIn(jpeg, std::ios::binary);
    EXPECT_EQ(jpegIn.get(), 0xFF);

    const auto unknown = folder / "picture.bmp";
    std::filesystem::remove(unknown);
    EXPECT_EQ(image.Save(unknown.wstring().c_str()), E_FAIL);
    // The unknown extension must be refused before a file is created, or an empty one would stay
    // behind.
    EXPECT_FALSE(std::filesystem::exists(unknown));
    EXPECT_EQ(image.Save(unknown.wstring().c_str(), Gdiplus::ImageFormatPNG), S_OK) << "a named format wins";
}

}  // namespace
