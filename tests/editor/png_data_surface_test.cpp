// Opening a PNG into a surface: the quick way for the common pictures and
// cairo's reader for the rest must give the same surface as cairo's reader
// for every kind of file, and the same failure for broken ones.

#include "editor/png_data.h"
#include "editor/png_data_surface.h"
#include "editor/surface.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace CairoEditor {
namespace {

using Bytes = std::vector<unsigned char>;

// One row of the table of test pictures. The three flags default to off and are filled by
// position, so a plain row stops after the depth, and a row that wants only a gamma has to spell
// out two false values first.
struct Kind {
    const char* name;
    int colorType;
    int depth;
    bool interlaced = false;
    bool transparencyKey = false;
    bool gamma = false;
};

// libpng's write callback. The pointer handed to png_set_write_fn comes back through
// png_get_io_ptr, so the encoded bytes collect in MakePng's own vector.
void Append(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Samples per pixel, needed for the row size. Grey and palette pictures share the default, since a
// palette pixel is one index whatever colour it stands for.
int Channels(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    default: return 1;
    }
}

// 37 x 23 pixels of every value pattern, alpha from 0 to 255 included.
Bytes MakePng(const Kind& kind, bool opaqueAlpha = false) {
    const png_uint_32 width = 37, height = 23;
    // Bits are rounded up to whole bytes, because rows of less than 8 bits a sample may end inside
    // a byte: 37 pixels of 4-bit palette are 148 bits, so (148 + 7) / 8 gives 19 bytes, while
    // 8-bit RGB gives exactly 111.
    const size_t rowBytes = (size_t{width} * Channels(kind.colorType) * kind.depth + 7) / 8;
    std::vector<Bytes> rows(height, Bytes(rowBytes));
    for (png_uint_32 y = 0; y < height; ++y) {
        for (size_t i = 0; i < rowBytes; ++i) rows[y][i] = static_cast<unsigned char>(i * 7 + y * 13 + (i * y) % 5);
        // The byte pattern alone doesn't promise the two ends of the alpha range, where
        // premultiplying has its special cases. Column 0 is made fully transparent and column 1
        // opaque; the others vary and wrap at 256, so x = 24, y = 0 gives 264, stored as 8. 16-bit
        // RGBA keeps the plain pattern.
        if (kind.colorType == PNG_COLOR_TYPE_RGB_ALPHA && kind.depth == 8) {
            for (png_uint_32 x = 0; x < width; ++x) {
                rows[y][x * 4 + 3] = opaqueAlpha ? 255 : static_cast<unsigned char>(x == 0 ? 0 : x == 1 ? 255 : x * 11 + y);
            }
        }
    }
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> pointers;
    // libpng takes an array of row pointers and copies nothing here, so rows must stay alive and
    // unresized until png_write_image returns.
    for (auto& row : rows) pointers.push_back(row.data());
    // libpng reports an error by jumping back here with a nonzero value, which skips the block and
    // goes straight to the clean-up.
    if (!setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, &out, Append, nullptr);
        png_set_IHDR(png, info, width, height, kind.depth, kind.colorType,
                     kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> palette;
        if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
            // The palette has as many entries as the depth has indices, 16 for 4 bits, so whatever
            // index the byte pattern produces has a colour.
            for (int i = 0; i < (1 << kind.depth); ++i) {
                palette.push_back({static_cast<png_byte>(i * 9), static_cast<png_byte>(255 - i), static_cast<png_byte>(i)});
            }
            png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        }
        png_color_16 key{};
        // Both the grey and the RGB fields are set, as libpng uses the ones that suit the colour
        // type.
        key.red = key.green = key.blue = key.gray = 7;
        if (kind.transparencyKey) png_set_tRNS(png, info, nullptr, 0, &key);
        if (kind.gamma) png_set_gAMA(png, info, 0.5);
        // The chunks set above go out here, ahead of the image data, so the palette, key and gamma
        // must be in info by now. png_write_image then runs the interlace passes itself.
        png_write_info(png, info);
        png_write_image(png, pointers.data());
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

// A read position over bytes it doesn't own; the vector must outlive the cairo call that reads
// through it.
struct CairoRead {
    const Bytes* bytes;
    size_t at = 0;
};

cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length) {
    auto* read = static_cast<CairoRead*>(closure);
    // cairo asks for an exact length, so a short remainder is an error and not a partial read. The
    // subtraction can't wrap, because at moves on only after this check and so never passes the
    // size.
    if (read->bytes->size() - read->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, read->bytes->data() + read->at, length);
    read->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// Format, size and every pixel word alike.
void ExpectSameSurface(const Bytes& png, const std::string& what) {
    CairoRead read{&png};
    // On failure cairo returns a surface in an error state, not null, so its status can be asked
    // and it still has to be destroyed.
    cairo_surface_t* expected = cairo_image_surface_create_from_png_stream(ReadChunk, &read);
    Surface actual;
    const Status status = actual.ReadPng(png);
    // Success or failure must agree first. When both readers refuse the file there are no pixels
    // to compare, and the function ends there.
    ASSERT_EQ(status.IsSuccess(), cairo_surface_status(expected) == CAIRO_STATUS_SUCCESS) << what;
    if (!status.IsSuccess()) {
        cairo_surface_destroy(expected);
        return;
    }
    cairo_surface_t* got = actual.GetCairoSurface();
    // The format is checked before the bytes because ARGB32 and RGB24 both use 32-bit words: equal
    // bytes could still mean different pictures.
    ASSERT_EQ(cairo_image_surface_get_format(got), cairo_image_surface_get_format(expected)) << what;
    const int width = cairo_image_surface_get_width(expected);
    const int height = cairo_image_surface_get_height(expected);
    ASSERT_EQ(cairo_image_surface_get_width(got), width) << what;
    ASSERT_EQ(cairo_image_surface_get_height(got), height) << what;
    cairo_surface_flush(got);
    for (int y = 0; y < height; ++y) {
        // The two surfaces may have different strides, so each row start is worked out from its
        // own surface. Only width * 4 bytes are compared, which leaves out padding at the end of a
        // row of 32-bit pixels.
        const unsigned char* a = cairo_image_surface_get_data(got) + y * cairo_image_surface_get_stride(got);
        const unsigned char* b = cairo_image_surface_get_data(expected) + y * cairo_image_surface_get_stride(expected);
        ASSERT_EQ(std::memcmp(a, b, static_cast<size_t>(width) * 4), 0) << what << ", row " << y;
    }
    cairo_surface_destroy(expected);
}

TEST(PngDataSurfaceTest, EveryKindOpensAsCairosReaderOpensIt) {
    const Kind kinds[] = {
        {"RGB", PNG_COLOR_TYPE_RGB, 8},
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"RGBA 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 2-bit", PNG_COLOR_TYPE_GRAY, 2},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"palette", PNG_COLOR_TYPE_PALETTE, 4},
        {"RGB interlaced", PNG_COLOR_TYPE_RGB, 8, true},
        {"RGBA interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"RGB with a gamma", PNG_COLOR_TYPE_RGB, 8, false, false, true},
    };
    for (const Kind& kind : kinds) ExpectSameSurface(MakePng(kind), kind.name);
    // With alpha 255 throughout, the picture looks like RGB, yet the result must still have the
    // format cairo's reader picks for an RGBA file.
    ExpectSameSurface(MakePng({"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8}, true), "RGBA, every pixel opaque");
}

TEST(PngDataSurfaceTest, TheQuickWayTakesOnlyTheCommonPictures) {
    const Bytes rgb = MakePng({"RGB", PNG_COLOR_TYPE_RGB, 8});
    // ReadCommonPng is called directly here, since through ReadPng a picture taken by either way
    // would look the same. The caller owns the surface it returns.
    cairo_surface_t* quick = ReadCommonPng(rgb.data(), rgb.size());
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(cairo_image_surface_get_format(quick), CAIRO_FORMAT_RGB24);
    cairo_surface_destroy(quick);
    const Bytes palette = MakePng({"palette", PNG_COLOR_TYPE_PALETTE, 4});
    // Null means only that the quick way declines: this same kind of palette file is sound and is
    // in the table of the test above.
    EXPECT_EQ(ReadCommonPng(palette.data(), palette.size()), nullptr);
    EXPECT_EQ(ReadCommonPng(nullptr, 0), nullptr);
}

TEST(PngDataSurfaceTest, BrokenFilesFailAsTheyDidAndNeverCrash) {
    const Bytes good = MakePng({"RGB", PNG_COLOR_TYPE_RGB, 8});
    std::vector<std::pair<std::string, Bytes>> broken;
    broken.emplace_back("empty", Bytes{});
    broken.emplace_back("signature only", Bytes(good.begin(), good.begin() + 8));
    // The signature takes 8 bytes and the header chunk 25, so 33 keeps those and nothing after.
    // The end chunk takes 12, so cutting 13 also costs the last byte of the checksum before it,
    // and cutting 1 damages only the end chunk's checksum.
    for (const size_t cut : {33ul, good.size() / 2, good.size() - 13, good.size() - 1}) {
        broken.emplace_back("cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
    }
    Bytes flipped = good;
    flipped[flipped.size() / 2] ^= 0x55;  // inside the image data
    broken.emplace_back("a flipped byte", flipped);
    for (const auto& [name, bytes] : broken) {
        Surface surface;
        EXPECT_FALSE(surface.ReadPng(bytes).IsSuccess()) << name;
        // The quick way must not hand out a partly decoded surface for a broken file, even though
        // this RGB kind is one it takes.
        EXPECT_EQ(ReadCommonPng(bytes.data(), bytes.size()), nullptr) << name;
    }
}

// Paints a diagonal gradient whose alpha runs from 1 to the given value. Passing 1 makes an ARGB32
// surface with no translucent pixel, while 0.3 makes one that needs its alpha channel.
Surface Painted(cairo_format_t format, int width, int height, double alpha) {
    Surface surface = Surface::Adopt(cairo_image_surface_create(format, width, height));
    cairo_t* cr = cairo_create(surface.GetCairoSurface());
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 1, 0.2, 0, 1);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0, 0.3, 1, alpha);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    return surface;
}

TEST(PngDataSurfaceTest, WritingASurfaceGivesTheFileItsRowsWouldGive) {
    const struct {
        const char* name;
        Surface surface;
    } cases[] = {
        {"translucent", Painted(CAIRO_FORMAT_ARGB32, 1500, 400, 0.3)},
        {"opaque ARGB32", Painted(CAIRO_FORMAT_ARGB32, 900, 700, 1)},
        {"RGB24", Painted(CAIRO_FORMAT_RGB24, 2100, 333, 1)},
    };
    for (const auto& c : cases) {
        // The reference goes through PngData's rows, the result straight from the surface. With
        // the same texts, the two files must match byte for byte, compression included.
        PngData<Bytes> rows(c.surface);
        rows.software = "Pictrix";
        rows.comment = "notes";
        Bytes expected;
        ASSERT_TRUE(rows.Write(expected)) << c.name;
        // Starts with junk so that a writer which appended to the vector would fail the
        // comparison.
        Bytes written(3, 0xee);
        ASSERT_TRUE(WriteSurfacePng(c.surface.GetCairoSurface(), PngTexts{"Pictrix", "notes"}, PngCompression{},
                                    written))
            << c.name;
        EXPECT_EQ(written, expected) << c.name;
    }
    // A recording surface holds drawing commands and has no pixel memory to encode.
    cairo_surface_t* notAnImage = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    Bytes out(3, 0xee);
    EXPECT_FALSE(WriteSurfacePng(notAnImage, PngTexts{}, PngCompression{}, out));
    EXPECT_TRUE(out.empty());
    cairo_surface_destroy(notAnImage);
    EXPECT_FALSE(WriteSurfacePng(nullptr, PngTexts{}, PngCompression{}, out));
}

// A scene drawn from its own description, as the editor draws its picture:
// gradients, shapes crossing every band edge, text.
struct Scene {
    // bands counts the calls to Paint, and failAt is the zero-based call that fails; -1 matches
    // none.
    int bands = 0;
    int failAt = -1;

    static bool Paint(void* closure, cairo_surface_t* band, int top) {
        auto* scene = static_cast<Scene*>(closure);
        // The failing call is counted too: with failAt at 1, the first band is drawn, the second
        // returns false, and bands ends at 2.
        if (scene->bands++ == scene->failAt) return false;
        cairo_t* cr = cairo_create(band);
        // Drawing stays in whole-picture coordinates and is shifted up by the band's top, so with
        // top 960 a point at y = 1000 lands on the band's row 40. Parts outside the band are
        // clipped by cairo.
        cairo_translate(cr, 0, -top);
        // The gradient spans the whole picture, not the band's height; otherwise the colours would
        // start again at each band.
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 1000, 3000);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.9, 0.3, 0.1);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.1, 0.4, 0.9);
        cairo_set_source(cr, gradient);
        cairo_paint(cr);
        cairo_pattern_destroy(gradient);
        cairo_set_line_width(cr, 7);
        for (int i = 0; i < 40; ++i) {
            cairo_set_source_rgba(cr, (i % 3) / 2.0, 0.2, 1 - (i % 5) / 4.0, 0.6);
            cairo_arc(cr, 50 + (i * 137) % 900, (i * 331) % 3000, 40 + i * 3, 0, 6.283);
            cairo_stroke(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_font_size(cr, 30);
        for (int y = 20; y < 3000; y += 97) {
            // The quarter-pixel offset makes the glyph edges depend on subpixel position. As top
            // is a whole number, the fraction is the same in a band as in the whole picture.
            cairo_move_to(cr, 12.5, y + 0.25);
            cairo_show_text(cr, "Quarterly totals, see the arrow");
        }
        cairo_destroy(cr);
        return true;
    }
};

TEST(PngDataSurfaceTest, APictureDrawnBandByBandGivesTheFileOfItDrawnWhole) {
    constexpr int kWidth = 1000, kHeight = 3000;  // more than one band on any machine
    Surface whole = Surface::Adopt(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight));
    Scene once;
    ASSERT_TRUE(Scene::Paint(&once, whole.GetCairoSurface(), 0));
    Bytes expected;
    ASSERT_TRUE(WriteSurfacePng(whole.GetCairoSurface(), PngTexts{"Pictrix", "notes"}, PngCompression{}, expected));
    Scene banded;
    Bytes written(3, 0xee);
    ASSERT_TRUE(WriteBandedPng(kWidth, kHeight, &Scene::Paint, &banded, PngTexts{"Pictrix", "notes"},
                               PngCompression{}, written));
    // With a single band the comparison below would say nothing about the joins.
    EXPECT_GT(banded.bands, 1);
    EXPECT_EQ(written, expected);

    // A band that can't be drawn, or a picture no encoder takes, leaves no file.
    Scene failing;
    // Failure comes after one band has been drawn, and written still holds the complete file from
    // above, so both old and partial output must go.
    failing.failAt = 1;
    EXPECT_FALSE(WriteBandedPng(kWidth, kHeight, &Scene::Paint, &failing, PngTexts{}, PngCompression{}, written));
    EXPECT_TRUE(written.empty());
    const struct {
        int width, height;
    } refused[] = {{0, 10}, {10, 0}, {-5, 10}, {40000, 10}, {10, 40000}};
    for (const auto& size : refused) {
        Scene unused;
        written.assign(3, 0xee);
        EXPECT_FALSE(WriteBandedPng(size.width, size.height, &Scene::Paint, &unused, PngTexts{}, PngCompression{},
                                    written))
            << size.width << " x " << size.height;
        EXPECT_TRUE(written.empty());
        // The size has to be refused before any drawing starts, so the callback is never reached.
        EXPECT_EQ(unused.bands, 0);
    }
    EXPECT_FALSE(WriteBandedPng(10, 10, nullptr, nullptr, PngTexts{}, PngCompression{}, written));
}

}  // namespace
}  // namespace CairoEditor
