/*
 * Exercises a value type that wraps a counted cairo image surface: PNG output and input, pixel
 * reads, and sharing between copies. The helpers draw or write pixels through cairo directly, so
 * the wrapper's answers are compared with contents it did not produce itself. Copies share one
 * handle with one reference each, and ReadPng gives the object a new handle instead of changing
 * the shared image. An unusable surface still answers: its size is 0 by 0, its pixels are the
 * default Color, and its output is empty.
 */
#include "editor/surface.h"

#include <gtest/gtest.h>

#include <cstring>

namespace CairoEditor {
namespace {

using Bytes = std::vector<unsigned char>;

// Stores one native-endian 32-bit pixel, alpha in the top byte, then red, green and blue. There is
// no range check, and the surface must have four bytes per pixel. In a 7 pixel wide image with a
// stride of 28, pixel (3, 2) starts at byte 2 * 28 + 4 * 3 = 68.
void SetPixelBytes(Surface& surface, int x, int y, uint32_t word) {
    cairo_surface_t* handle = surface.GetCairoSurface();
    // Cairo must finish pending drawing before its memory is touched, and must be told afterwards
    // through cairo_surface_mark_dirty, or it may work with outdated contents.
    cairo_surface_flush(handle);
    unsigned char* data = cairo_image_surface_get_data(handle);
    std::memcpy(data + y * cairo_image_surface_get_stride(handle) + 4 * x, &word, 4);
    cairo_surface_mark_dirty(handle);
}

Surface FilledSurface(int width, int height, double r, double g, double b, double a) {
    Surface surface(width, height);
    cairo_t* cr = cairo_create(surface.GetCairoSurface());
    cairo_set_source_rgba(cr, r, g, b, a);
    // The source operator replaces the pixels including their alpha, while the default one would
    // blend a translucent colour with what is there.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // A context holds a reference to its target, so it has to go before the return. Otherwise the
    // tests that expect a count of 1 would fail.
    cairo_destroy(cr);
    return surface;
}

unsigned ReferenceCount(const Surface& surface) {
    return cairo_surface_get_reference_count(surface.GetCairoSurface());
}

TEST(SurfaceTest, EmptyAndFailedSurfacesAreSafeToUse) {
    Bytes truncated{0x89, 'P', 'N', 'G'};
    // Four bytes are only half of the PNG signature, so this read fails and leaves the object in
    // the state that the last case copies.
    Surface failedRead;
    EXPECT_FALSE(failedRead.ReadPng(truncated).IsSuccess());
    struct Case {
        const char* name;
        Surface surface;
    } cases[] = {
        {"default", Surface()},
        {"null handle", Surface(static_cast<cairo_surface_t*>(nullptr))},
        {"impossible size", Surface(-1, 10)},
        {"failed read", failedRead},
    };
    for (auto& [name, surface] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(surface.IsValid());
        EXPECT_NE(surface.GetStatus().GetStatus(), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(surface.GetWidth(), 0);
        EXPECT_EQ(surface.GetHeight(), 0);
        EXPECT_EQ(surface.GetPixel(0, 0), Color());
        // The vector starts filled so that an empty result proves a failed write discards old
        // contents.
        Bytes out{1, 2, 3};
        EXPECT_NE(surface.WritePng(out).GetStatus(), CAIRO_STATUS_SUCCESS);
        EXPECT_TRUE(out.empty());
    }
}

TEST(SurfaceTest, DefaultSurfaceReportsNullPointer) {
    Bytes out;
    EXPECT_EQ(Surface().WritePng(out), Status(CAIRO_STATUS_NULL_POINTER));
    EXPECT_EQ(Surface().GetStatus(), Status(CAIRO_STATUS_NULL_POINTER));
}

TEST(SurfaceTest, ZeroSizedSurfaceWritesNoPng) {
    Bytes out{1};
    // Cairo can create a surface of no size, but a PNG needs at least one pixel each way, so the
    // failure comes from writing.
    EXPECT_FALSE(Surface(0, 0).WritePng(out).IsSuccess());
    EXPECT_TRUE(out.empty());
}

TEST(SurfaceTest, WritePngReplacesBytesAndReadsBack) {
    Surface surface = FilledSurface(7, 5, 1.0, 0.0, 0.0, 1.0);
    SetPixelBytes(surface, 3, 2, 0xff00ff00u);
    // The filler bytes would stay in front of the signature if WritePng appended instead of
    // replacing.
    Bytes png(100, 0xAB);
    ASSERT_EQ(surface.WritePng(png), Status(CAIRO_STATUS_SUCCESS));
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Stops the test before memcmp could read past the end of a short result.
    ASSERT_GT(png.size(), sizeof signature);
    EXPECT_EQ(std::memcmp(png.data(), signature, sizeof signature), 0);

    Surface decoded;
    ASSERT_EQ(decoded.ReadPng(png), Status(CAIRO_STATUS_SUCCESS));
    EXPECT_EQ(decoded.GetWidth(), 7);
    EXPECT_EQ(decoded.GetHeight(), 5);
    EXPECT_EQ(decoded.GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(decoded.GetPixel(3, 2), Color(0, 1, 0, 1));
}

TEST(SurfaceTest, ReadPngOfShortInputIsReadError) {
    Surface good = FilledSurface(4, 4, 0, 0, 1, 1);
    Bytes png;
    ASSERT_TRUE(good.WritePng(png).IsSuccess());
    // The inputs are nothing at all, the bare 8-byte signature, and an image that lacks its last
    // 13 bytes.
    const Bytes inputs[] = {Bytes(), Bytes(png.begin(), png.begin() + 8), Bytes(png.begin(), png.end() - 13)};
    for (const Bytes& input : inputs) {
        SCOPED_TRACE(input.size());
        // The surface holds a 2 by 2 image beforehand, so the zero sizes below show that a failed
        // read drops the previous picture.
        Surface surface = FilledSurface(2, 2, 1, 1, 1, 1);
        EXPECT_EQ(surface.ReadPng(input), Status(CAIRO_STATUS_READ_ERROR));
        EXPECT_EQ(surface.GetWidth(), 0);
        EXPECT_EQ(surface.GetHeight(), 0);
    }
}

TEST(SurfaceTest, GetPixelReadsStoredPremultipliedValues) {
    Surface argb(4, 3);
    // Half-transparent grey in premultiplied form. Each channel must come back as 128 / 255;
    // dividing by alpha would turn the colours into 1.
    SetPixelBytes(argb, 1, 1, 0x80808080u);
    SetPixelBytes(argb, 2, 0, 0xff102030u);
    struct Case {
        unsigned x, y;
        Color expected;
    } cases[] = {
        {0, 0, Color()},
        {1, 1, Color(128 / 255.0, 128 / 255.0, 128 / 255.0, 128 / 255.0)},
        {2, 0, Color(0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0, 1.0)},
        {4, 0, Color()},
        {0, 3, Color()},
        {~0u, ~0u, Color()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(argb.GetPixel(c.x, c.y), c.expected);
    }
}

TEST(SurfaceTest, Rgb24PixelsAreOpaque) {
    Surface rgb = Surface::Adopt(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2, 2));
    // The top byte is zero here, yet the pixel has to read as opaque because this format carries
    // no alpha.
    SetPixelBytes(rgb, 1, 0, 0x00ff0000u);
    EXPECT_EQ(rgb.GetPixel(1, 0), Color(1, 0, 0, 1));
    // A pixel takes one byte in this format, so SetPixelBytes must not be used on it. Its size is
    // reported, while the pixel read gives the default colour.
    Surface a8 = Surface::Adopt(cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 2));
    EXPECT_EQ(a8.GetWidth(), 8);
    EXPECT_EQ(a8.GetPixel(0, 0), Color());
}

TEST(SurfaceTest, GetPixelSeesPendingDrawing) {
    Surface surface(3, 3);
    cairo_t* cr = cairo_create(surface.GetCairoSurface());
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    // The context is still alive and nobody has flushed, so GetPixel itself has to see to it that
    // the drawing has arrived in memory.
    EXPECT_EQ(surface.GetPixel(2, 2), Color(0, 0, 1, 1));
    cairo_destroy(cr);
}

TEST(SurfaceTest, CopiesShareOneReferenceEach) {
    // Held by pointer so that the first owner can be destroyed midway while its copies live on.
    auto original = std::make_unique<Surface>(FilledSurface(2, 2, 0, 1, 0, 1));
    cairo_surface_t* handle = original->GetCairoSurface();
    ASSERT_EQ(ReferenceCount(*original), 1u);

    Surface copied(*original);
    EXPECT_EQ(copied.GetCairoSurface(), handle);
    EXPECT_EQ(ReferenceCount(copied), 2u);

    Surface assigned(5, 5);
    assigned = *original;
    EXPECT_EQ(assigned.GetCairoSurface(), handle);
    EXPECT_EQ(ReferenceCount(assigned), 3u);

    assigned = assigned;  // self-assignment keeps the reference
    EXPECT_EQ(ReferenceCount(assigned), 3u);
    // Setting the handle already held must leave the count at 3: neither an extra reference nor a
    // lost one.
    assigned.SetCairoSurface(handle);
    EXPECT_EQ(ReferenceCount(assigned), 3u);

    // A move hands the reference on, so the count stays at 3 and the source is left without a
    // handle.
    Surface moved(std::move(copied));
    EXPECT_EQ(copied.GetCairoSurface(), nullptr);
    EXPECT_EQ(ReferenceCount(moved), 3u);

    // Of the three owners, moved and assigned remain, and the pixels must still be readable
    // through them.
    original.reset();
    EXPECT_EQ(ReferenceCount(moved), 2u);
    EXPECT_EQ(moved.GetPixel(1, 1), Color(0, 1, 0, 1));
    EXPECT_EQ(assigned.GetWidth(), 2);
}

TEST(SurfaceTest, ConstructorFromHandleTakesItsOwnReference) {
    cairo_surface_t* handle = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    {
        Surface surface(handle);
        // One reference belongs to the caller and one to the object. The caller's survives the
        // scope and is released by hand at the end.
        EXPECT_EQ(cairo_surface_get_reference_count(handle), 2u);
    }
    EXPECT_EQ(cairo_surface_get_reference_count(handle), 1u);
    cairo_surface_destroy(handle);
}

TEST(SurfaceTest, ReadPngReplacesOnlyThisCopy) {
    Surface first = FilledSurface(3, 3, 1, 0, 0, 1);
    Surface second = first;
    Bytes png;
    ASSERT_TRUE(FilledSurface(6, 1, 0, 0, 1, 1).WritePng(png).IsSuccess());
    ASSERT_TRUE(second.ReadPng(png).IsSuccess());
    EXPECT_EQ(second.GetWidth(), 6);
    EXPECT_EQ(first.GetWidth(), 3);
    // After the read, second has let go of the shared handle, which leaves first as its only
    // owner.
    EXPECT_EQ(ReferenceCount(first), 1u);
}

}  // namespace
}  // namespace CairoEditor
