/*
 * Loads icons and cursors from a compiled resource table and checks which picture is chosen, how
 * it is scaled, where its hot spot lands and how its handle lives. The first half builds the icon
 * and cursor files byte by byte; they are written to disk only on request and reach the loading
 * tests through the compiled table. A change to the builder therefore has no effect on those tests
 * until the fixtures are written again and recompiled. Each picture has its own size and colour or
 * hot spot, so the loaded result reveals its source.
 */
#include "platform/imaging/png_encoder.h"
#include "platform/win/cursor_object.h"
#include "platform/win/error.h"
#include "platform/win/icon_resource.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "platform/win/resource_table.h"
#include "platform/win/system_metrics.h"
#include "support/imaging_samples.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
// Compiled from tests/platform/data/icons/icon_resources.rc.
extern const ResourceTable kIconSampleResources;
}  // namespace platform

namespace {

using testing_support::Bytes;
using testing_support::NearPixel;
using testing_support::PixelAt;

// These ids are how the tests find the fixtures, so they must agree with the ids in the resource
// script.
constexpr WORD kSizes = 1;
constexpr WORD kDamaged = 2;
constexpr WORD kPlainPng = 3;
constexpr WORD kPointer = 4;

// --- The builder of the fixture files ---------------------------------

// Straight colours of the pictures in sizes.ico, one per size, so a test
// sees which picture was chosen.
constexpr std::uint32_t kColour16 = 0x80FF0000;  // half-transparent red, 32-bit DIB
constexpr std::uint32_t kColour32 = 0xFF0000FF;  // blue, 24-bit DIB with a mask
constexpr std::uint32_t kColour48 = 0xFF00C000;  // green, PNG
constexpr std::uint32_t kCursorColour = 0xFF202020;

// Icon files are little-endian, so the low byte goes first: 40 becomes 28 00 in hex.
void Put16(Bytes& b, std::uint32_t v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// The hot spot is written only when the file is built as a cursor; for an icon it is ignored.
struct Picture {
    int size;
    int bitCount;
    Bytes data;
    std::uint16_t hotspotX = 0, hotspotY = 0;
};

// Lays out a 6-byte header, one 16-byte directory entry per picture, then the picture data in the
// same order. The shift changes only the offsets recorded in the directory and not where the data
// goes, which is how a damaged file is made.
Bytes IconFile(const std::vector<Picture>& pictures, bool cursor, std::uint32_t offsetShift = 0) {
    Bytes b;
    Put16(b, 0);
    Put16(b, cursor ? 2 : 1);
    Put16(b, std::uint16_t(pictures.size()));
    // With three pictures the first data starts at 6 + 3 * 16 = 54, and each later offset adds the
    // sizes before it.
    std::uint32_t offset = 6 + 16 * std::uint32_t(pictures.size());
    for (const auto& p : pictures) {
        // Width and height have one byte each, so a side must stay below 256 to be stored as
        // itself.
        b.push_back(std::uint8_t(p.size));
        b.push_back(std::uint8_t(p.size));
        b.push_back(0);
        b.push_back(0);
        // The same two fields hold the hot spot in a cursor file, but the plane count and bit
        // depth in an icon file.
        Put16(b, cursor ? p.hotspotX : 1);
        Put16(b, cursor ? p.hotspotY : p.bitCount);
        Put32(b, std::uint32_t(p.data.size()));
        Put32(b, offset + offsetShift);
        offset += std::uint32_t(p.data.size());
    }
    for (const auto& p : pictures) b.insert(b.end(), p.data.begin(), p.data.end());
    return b;
}

// A square DIB of doubled height: colour rows bottom-up, then the AND mask,
// which marks the top-left pixel transparent when asked.
Picture DibPicture(int size, int bitCount, std::uint32_t argb, bool maskTopLeft) {
    Bytes b;
    Put32(b, 40);
    Put32(b, size);
    Put32(b, 2 * size);
    Put16(b, 1);
    Put16(b, bitCount);
    // The fields so far take 16 bytes; six zero values complete the 40-byte header and leave the
    // pixels uncompressed.
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Taking the low byte first gives blue, green, red and, at 32 bits, alpha. At 24 bits
            // the alpha is dropped, so transparency can come only from the mask.
            for (int k = 0; k < bitCount / 8; ++k) b.push_back(std::uint8_t(argb >> (8 * k)));
        }
        while (b.size() % 4) b.push_back(0);
    }
    // The mask has one bit per pixel, with rows padded to 4 bytes: sizes 16 and 32 need 4 bytes a
    // row, size 64 needs 8.
    const int maskStride = ((size + 31) / 32) * 4;
    for (int y = 0; y < size; ++y) {
        // Mask rows are also stored bottom-up, so the last row written is the top of the picture,
        // and 0x80 is its leftmost pixel.
        for (int k = 0; k < maskStride; ++k) b.push_back(maskTopLeft && y == size - 1 && k == 0 ? 0x80 : 0);
    }
    return {size, bitCount, b};
}

Bytes PngOf(int width, int height, std::uint32_t opaqueArgb) {
    return *platform::EncodePng(testing_support::MakeSolid(width, height, opaqueArgb).get());
}

Bytes SizesIco() {
    return IconFile({DibPicture(16, 32, kColour16, false), DibPicture(32, 24, kColour32, true),
                     {48, 32, PngOf(48, 48, kColour48)}},
                    false);
}

Bytes PointerCur() {
    Picture small = DibPicture(32, 32, kCursorColour, false);
    small.hotspotX = 3, small.hotspotY = 5;
    // Both the size and the hot spot are doubled, so the two pictures point at the same relative
    // place.
    Picture large = DibPicture(64, 32, kCursorColour, false);
    large.hotspotX = 6, large.hotspotY = 10;
    return IconFile({small, large}, true);
}

// The directory points past the end of the file.
Bytes DamagedIco() { return IconFile({DibPicture(16, 32, kColour16, false)}, false, 4096); }

// Writes the fixtures that icon_resources.rc compiles in; run with
// PICTRIX_WRITE_ICON_FIXTURES=1 after changing the builder.
TEST(IconFixtures, WritesFixturesOnRequest) {
    // Ordinary runs skip here, which keeps them from overwriting the fixtures in the source tree.
    if (!std::getenv("PICTRIX_WRITE_ICON_FIXTURES")) GTEST_SKIP() << "fixtures are written only on request";
    const std::string dir = std::string(PICTRIX_TEST_DATA_DIR) + "/platform/data/icons/";
    auto write = [&](const char* name, const Bytes& bytes) {
        std::ofstream(dir + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    write("sizes.ico", SizesIco());
    write("damaged.ico", DamagedIco());
    write("plain.png", PngOf(20, 10, 0xFFFF00FF));
    write("pointer.cur", PointerCur());
}

// --- Loading ------------------------------------------------------------

class IconResourceTest : public ::testing::Test {
protected:
    // The table lives as long as the fixture object, and gtest makes a new one for each test.
    platform::ScopedResourceTable table_{platform::kIconSampleResources};
};

HICON Load(WORD id, UINT type, int cx, int cy, UINT flags = LR_DEFAULTCOLOR) {
    return static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(id), type, cx, cy, flags));
}

struct Loaded {
    int width = 0, height = 0;
    POINT hotSpot{};
    bool isIcon = false;
    std::uint32_t centre = 0, corner = 0;
};

// A handle that is unknown or has no pixels gives the default result with width 0, so a failed
// load shows up as a failed comparison instead of a crash. Colours are read as cairo stores them,
// premultiplied.
Loaded Describe(HICON icon) {
    Loaded loaded;
    auto object = platform::LookupCursor(icon);
    if (!object || !object->pixels) return loaded;
    cairo_surface_t* pixels = object->pixels;
    loaded.width = cairo_image_surface_get_width(pixels);
    loaded.height = cairo_image_surface_get_height(pixels);
    loaded.hotSpot = object->hotSpot;
    loaded.isIcon = object->isIcon;
    loaded.centre = PixelAt(pixels, loaded.width / 2, loaded.height / 2);
    loaded.corner = PixelAt(pixels, 0, 0);
    return loaded;
}

TEST_F(IconResourceTest, IconsComeInTheSizeAskedForFromThePictureThatSuitsIt) {
    const struct {
        int asked;
        int got;
        std::uint32_t centre;  // premultiplied
    } cases[] = {
        {16, 16, 0x80800000},  // the 32-bit picture keeps its own alpha
        {32, 32, 0xFF0000FF},
        {48, 48, 0xFF00C000},
        {24, 24, 0xFF0000FF},  // the next larger picture, scaled down
        {64, 64, 0xFF00C000},  // the largest, scaled up
    };
    for (const auto& c : cases) {
        HICON icon = Load(kSizes, IMAGE_ICON, c.asked, c.asked);
        ASSERT_NE(icon, nullptr) << c.asked;
        const Loaded loaded = Describe(icon);
        EXPECT_EQ(loaded.width, c.got) << c.asked;
        EXPECT_EQ(loaded.height, c.got) << c.asked;
        // The tolerance of 2 allows for rounding in scaling and premultiplying. Half-transparent
        // red 0x80FF0000 becomes 0x80800000, since 255 * 128 / 255 is 128.
        EXPECT_TRUE(NearPixel(loaded.centre, c.centre, 2)) << c.asked << std::hex << " " << loaded.centre;
        EXPECT_TRUE(loaded.isIcon);
        // An icon has no hot spot of its own in the file, so its centre is used: 12 for the
        // 24-pixel icon.
        EXPECT_EQ(loaded.hotSpot.x, c.got / 2);
        EXPECT_TRUE(DestroyIcon(icon));
    }
    EXPECT_EQ(Describe(Load(kSizes, IMAGE_ICON, 32, 32)).corner, 0u) << "the AND mask makes the corner transparent";
}

TEST_F(IconResourceTest, ZeroSizeTakesThePicturesOwnOrTheSystemSize) {
    // Without LR_DEFAULTSIZE a zero size does not mean the system size: this file gives its
    // 16-pixel picture.
    EXPECT_EQ(Describe(Load(kSizes, IMAGE_ICON, 0, 0)).width, 16);
    const Loaded byDefault = Describe(Load(kSizes, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    EXPECT_EQ(byDefault.width, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(byDefault.height, GetSystemMetrics(SM_CYICON));
    // When only one side is given, the other follows it, and the result stays square for a square
    // picture.
    const Loaded oneSide = Describe(Load(kSizes, IMAGE_ICON, 48, 0));
    EXPECT_EQ(oneSide.width, 48);
    EXPECT_EQ(oneSide.height, 48);
    EXPECT_EQ(Describe(Load(kPlainPng, IMAGE_ICON, 0, 0)).width, 20) << "a bare PNG is one picture";
}

TEST_F(IconResourceTest, SharedIconsAreOnePerSizeAndOutliveDestroyIcon) {
    HICON big = Load(kSizes, IMAGE_ICON, 32, 32, LR_SHARED);
    HICON small = Load(kSizes, IMAGE_ICON, 16, 16, LR_SHARED);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(Load(kSizes, IMAGE_ICON, 32, 32, LR_SHARED), big);
    EXPECT_NE(small, big);
    EXPECT_EQ(Describe(small).width, 16) << "the dialog's small icon is not its big one";
    // Destroying a shared icon reports success but leaves it usable, as the next check shows.
    EXPECT_TRUE(DestroyIcon(big));
    EXPECT_EQ(Describe(big).width, 32);
    // The null module and the program's own module lead to the same shared icon, so the handles
    // are equal.
    EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kSizes)),
              LoadIconW(nullptr, MAKEINTRESOURCEW(kSizes)));
    EXPECT_EQ(Describe(LoadIconW(nullptr, MAKEINTRESOURCEW(kSizes))).width, GetSystemMetrics(SM_CXICON));

    // Without LR_SHARED the caller gets a separate icon even though a shared one of this size
    // exists, and destroying it really ends the handle.
    HICON own = Load(kSizes, IMAGE_ICON, 32, 32);
    EXPECT_NE(own, big);
    EXPECT_TRUE(DestroyIcon(own));
    EXPECT_EQ(platform::LookupCursor(own), nullptr);
    SetLastError(0);
    EXPECT_FALSE(DestroyIcon(own)) << "a stale handle fails";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_CURSOR_HANDLE);
}

TEST_F(IconResourceTest, CursorsKeepTheirHotSpotAtEverySize) {
    // The 48-pixel case is scaled and its hot spot is rounded down: 3 * 48 / 32 = 4.5 becomes 4,
    // and 5 * 48 / 32 = 7.5 becomes 7. Starting from the larger picture gives the same values.
    const struct {
        int asked;
        POINT hotSpot;
    } cases[] = {{32, {3, 5}}, {64, {6, 10}}, {48, {4, 7}}};
    for (const auto& c : cases) {
        const Loaded loaded = Describe(Load(kPointer, IMAGE_CURSOR, c.asked, c.asked));
        EXPECT_EQ(loaded.width, c.asked);
        EXPECT_FALSE(loaded.isIcon);
        EXPECT_EQ(loaded.hotSpot.x, c.hotSpot.x) << c.asked;
        EXPECT_EQ(loaded.hotSpot.y, c.hotSpot.y) << c.asked;
        EXPECT_TRUE(NearPixel(loaded.centre, kCursorColour, 1));
    }
}

TEST_F(IconResourceTest, LoadCursorTakesTheProgramsCursorsThenTheSystemOnes) {
    HMODULE module = GetModuleHandleW(nullptr);
    HCURSOR own = LoadCursorW(module, MAKEINTRESOURCEW(kPointer));
    ASSERT_NE(own, nullptr);
    // LoadCursorW shares its result, so a second load returns the same handle.
    EXPECT_EQ(LoadCursorW(module, MAKEINTRESOURCEW(kPointer)), own);
    const Loaded loaded = Describe(own);
    EXPECT_EQ(loaded.width, GetSystemMetrics(SM_CXCURSOR));
    EXPECT_EQ(loaded.hotSpot.x, 3);
    EXPECT_EQ(loaded.hotSpot.y, 5);

    // The program has no cursor under this id, so the system arrow is returned even though a
    // module was given.
    HCURSOR arrow = LoadCursorW(module, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow, LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(platform::LookupCursor(arrow)->shape, platform::CursorShape::Arrow);

    SetLastError(0);
    EXPECT_EQ(LoadCursorW(module, MAKEINTRESOURCEW(999)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(IconResourceTest, BadRequestsFailWithTheirErrorCodes) {
    // The damaged file appears with and without LR_SHARED, so both ways of loading must report the
    // bad data.
    const struct {
        WORD id;
        UINT type;
        int cx;
        UINT flags;
        DWORD error;
    } cases[] = {
        {77, IMAGE_ICON, 32, 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {kSizes, IMAGE_CURSOR, 32, 0, ERROR_RESOURCE_NAME_NOT_FOUND},  // an icon is no cursor
        {kDamaged, IMAGE_ICON, 16, 0, ERROR_INVALID_DATA},
        {kDamaged, IMAGE_ICON, 16, LR_SHARED, ERROR_INVALID_DATA},
        {kSizes, IMAGE_BITMAP, 32, 0, ERROR_INVALID_PARAMETER},
        {kSizes, IMAGE_ICON, 32, 0x0010, ERROR_INVALID_PARAMETER},  // loading from a file is not offered
        {kSizes, IMAGE_ICON, -1, 0, ERROR_INVALID_PARAMETER},
        {kSizes, IMAGE_ICON, 100000, 0, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        // The one size serves as both width and height, so the negative and the oversized case
        // break both sides at once.
        EXPECT_EQ(Load(c.id, c.type, c.cx, c.cx, c.flags), nullptr) << c.id << " " << c.type << " " << c.cx;
        EXPECT_EQ(GetLastError(), c.error) << c.id << " " << c.type << " " << c.cx;
    }
    SetLastError(0);
    // A text name takes a different path from the numeric ids above, and a name that is not found
    // gives the same error.
    EXPECT_EQ(LoadImageW(nullptr, L"named", IMAGE_ICON, 16, 16, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

}  // namespace
