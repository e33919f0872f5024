// The image data written on several threads: whatever the colour type,
// the filters allowed and the number of threads, every reader gets back
// exactly the rows it was given, also when the rows are made band by band,
// and the file is no larger than libpng's own adaptive filtering makes it.

#include "editor/png_data.h"
#include "editor/png_data_deflate.h"
#include "editor/surface.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace CairoEditor {
namespace {

using Bytes = std::vector<unsigned char>;

bool Append(void* closure, const unsigned char* data, size_t length) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), data, data + length);
    return true;
}

// A raster of the given kind with rows that have flat runs, steps and noise.
PngRaster MakeRaster(uint32_t width, uint32_t height, uint8_t colorType, uint8_t bitDepth) {
    PngRaster raster;
    raster.width = width;
    raster.height = height;
    raster.colorType = colorType;
    raster.bitDepth = bitDepth;
    const size_t bits = PngFilterDistance(colorType, bitDepth) * 8;
    const size_t channelsBits = colorType == PNG_COLOR_TYPE_PALETTE || colorType == PNG_COLOR_TYPE_GRAY
                                    ? bitDepth
                                    : bits;
    const size_t rowBytes = (width * channelsBits + 7) / 8;
    EXPECT_TRUE(raster.rows.Allocate(height, rowBytes));
    uint32_t seed = width * 31 + height;
    for (uint32_t y = 0; y < height; ++y) {
        unsigned char* row = raster.rows.Data()[y];
        for (size_t i = 0; i < rowBytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            const bool flat = (y / 7 + i / 50) % 3 == 0;
            row[i] = flat ? 0xF0 : static_cast<unsigned char>(i + y * 3 + ((seed >> 16) % 5 == 0 ? seed >> 24 : 0));
        }
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < (1 << bitDepth); ++i) {
            raster.palette.push_back(png_color{static_cast<png_byte>(i * 3), static_cast<png_byte>(255 - i), 7});
        }
    }
    return raster;
}

// Rows compared by their pixels: the bits that pad a row of small pixels
// to a whole byte are not part of the picture (readers leave them as the
// row buffer had them).
bool SamePixels(const PngRaster& raster, const unsigned char* a, const unsigned char* b) {
    const size_t rowBytes = raster.rows.RowBytes();
    const size_t bits = size_t{raster.width} * (raster.colorType == PNG_COLOR_TYPE_PALETTE ||
                                                        raster.colorType == PNG_COLOR_TYPE_GRAY
                                                    ? raster.bitDepth
                                                    : PngFilterDistance(raster.colorType, raster.bitDepth) * 8);
    const unsigned padding = static_cast<unsigned>(rowBytes * 8 - bits);
    if (std::memcmp(a, b, rowBytes - 1) != 0) return false;
    const unsigned mask = (0xFFu << padding) & 0xFFu;
    return (a[rowBytes - 1] & mask) == (b[rowBytes - 1] & mask);
}

Bytes Encode(const PngRaster& raster, const PngCompression& compression) {
    Bytes out;
    EXPECT_TRUE(raster.Encode(PngTexts{"Pictrix", "notes"}, compression, &Append, &out));
    return out;
}

TEST(PngDataDeflateTest, EveryKindOfPictureReadsBackRowForRow) {
    struct Kind {
        const char* name;
        uint32_t width, height;
        uint8_t colorType, bitDepth;
    };
    // Tall enough for several units of rows in most kinds.
    const Kind kinds[] = {
        {"RGB", 3000, 230, PNG_COLOR_TYPE_RGB, 8},
        {"RGBA", 1100, 300, PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"RGBA 16-bit", 700, 160, PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"grey", 2500, 400, PNG_COLOR_TYPE_GRAY, 8},
        {"grey and alpha", 900, 310, PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"palette of 16", 3001, 401, PNG_COLOR_TYPE_PALETTE, 4},
        {"one row", 40, 1, PNG_COLOR_TYPE_RGB, 8},
        {"one column", 1, 90, PNG_COLOR_TYPE_GRAY, 8},
    };
    struct Setting {
        const char* name;
        PngCompression compression;
    };
    const Setting settings[] = {
        {"default", PngCompression{}},
        {"unfiltered, one thread", {6, PNG_FILTER_NONE, 0, 1}},
        {"Paeth only, three threads", {6, PNG_FILTER_PAETH, 0, 3}},
        {"Sub and Up, level 9", {9, PNG_FILTER_SUB | PNG_FILTER_UP, 0, 0}},
        {"all, level 1, run lengths", {1, PNG_ALL_FILTERS, Z_RLE, 2}},
    };
    for (const Kind& kind : kinds) {
        const PngRaster raster = MakeRaster(kind.width, kind.height, kind.colorType, kind.bitDepth);
        for (const Setting& setting : settings) {
            const Bytes file = Encode(raster, setting.compression);
            PngData<Bytes> back(file);
            ASSERT_TRUE(back.IsValid()) << kind.name << ", " << setting.name;
            ASSERT_EQ(back.GetRaster()->rows.RowBytes(), raster.rows.RowBytes()) << kind.name;
            for (uint32_t y = 0; y < kind.height; ++y) {
                ASSERT_TRUE(SamePixels(raster, back.GetRaster()->rows.Data()[y], raster.rows.Data()[y]))
                    << kind.name << ", " << setting.name << ", row " << y;
            }
        }
    }
}

TEST(PngDataDeflateTest, TheStreamIsOneZlibStreamWithItsChecksum) {
    const PngRaster raster = MakeRaster(2000, 300, PNG_COLOR_TYPE_RGB, 8);
    const PngImageRows rows{raster.rows.Data(), raster.rows.Count(), raster.rows.RowBytes(), 3};
    Bytes stream;
    ASSERT_TRUE(DeflatePngImage(rows, PngCompression{}, stream));
    Bytes inflated((raster.rows.RowBytes() + 1) * 300 + 1);
    uLongf length = inflated.size();
    // uncompress checks the header and the Adler-32 at the end.
    ASSERT_EQ(uncompress(inflated.data(), &length, stream.data(), stream.size()), Z_OK);
    EXPECT_EQ(length, (raster.rows.RowBytes() + 1) * 300);
    EXPECT_EQ((stream[0] * 256 + stream[1]) % 31, 0);
    for (size_t y = 0; y < 300; ++y) EXPECT_LE(inflated[y * (raster.rows.RowBytes() + 1)], 4) << "filter byte";

    Bytes none;
    EXPECT_FALSE(DeflatePngImage(PngImageRows{}, PngCompression{}, none));
    EXPECT_TRUE(none.empty());
}

// The signed sum by size of a row filtered by `type`, worked out here byte
// by byte from the filters' definitions: none, left, above, their mean, Paeth.
unsigned long ReferenceCost(int type, const unsigned char* row, const unsigned char* prior, size_t bpp,
                            size_t length) {
    unsigned long sum = 0;
    for (size_t i = 0; i < length; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = prior ? prior[i] : 0;
        const int c = prior && i >= bpp ? prior[i - bpp] : 0;
        const int p = a + b - c;
        const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        const int paeth = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
        const int predicted[] = {0, a, b, (a + b) / 2, paeth};
        const unsigned residue = static_cast<unsigned char>(row[i] - predicted[type]);
        sum += residue < 128 ? residue : 256 - residue;
    }
    return sum;
}

// Without the choice of leaving rows unfiltered, every row gets the
// allowed filter whose residues have the least signed sum (the first on a
// tie), whatever the pixel size and the row length, noisy rows and flat
// ones alike.
TEST(PngDataDeflateTest, EveryRowGetsTheFilterWithTheLeastSum) {
    const int allowed = PNG_FILTER_SUB | PNG_FILTER_UP | PNG_FILTER_AVG | PNG_FILTER_PAETH;
    struct Case {
        uint32_t width;
        uint8_t colorType;
        uint8_t bitDepth;
    };
    for (const Case& c : {Case{1, PNG_COLOR_TYPE_RGB, 8}, Case{5, PNG_COLOR_TYPE_GRAY, 8},
                          Case{333, PNG_COLOR_TYPE_RGB, 8}, Case{257, PNG_COLOR_TYPE_RGB_ALPHA, 8},
                          Case{101, PNG_COLOR_TYPE_GRAY_ALPHA, 8}, Case{77, PNG_COLOR_TYPE_RGB, 16},
                          Case{90, PNG_COLOR_TYPE_RGB_ALPHA, 16}}) {
        PngRaster raster = MakeRaster(c.width, 60, c.colorType, c.bitDepth);
        // Rows of full noise, where every filter's residues differ.
        uint32_t seed = 7;
        for (uint32_t y = 40; y < 60; ++y) {
            for (size_t i = 0; i < raster.rows.RowBytes(); ++i) {
                seed = seed * 1103515245u + 12345u;
                raster.rows.Data()[y][i] = static_cast<unsigned char>(seed >> 24);
            }
        }
        const size_t bpp = PngFilterDistance(c.colorType, c.bitDepth);
        const size_t rowBytes = raster.rows.RowBytes();
        const PngImageRows rows{raster.rows.Data(), raster.rows.Count(), rowBytes, bpp};
        Bytes stream;
        ASSERT_TRUE(DeflatePngImage(rows, PngCompression{6, allowed, 0, 2}, stream));
        Bytes inflated((rowBytes + 1) * 60);
        uLongf length = inflated.size();
        ASSERT_EQ(uncompress(inflated.data(), &length, stream.data(), stream.size()), Z_OK);
        for (uint32_t y = 0; y < 60; ++y) {
            const unsigned char* row = raster.rows.Data()[y];
            const unsigned char* prior = y > 0 ? raster.rows.Data()[y - 1] : nullptr;
            int best = 1;
            for (int type = 2; type <= 4; ++type) {
                if (ReferenceCost(type, row, prior, bpp, rowBytes) < ReferenceCost(best, row, prior, bpp, rowBytes)) best = type;
            }
            EXPECT_EQ(inflated[y * (rowBytes + 1)], best) << "width " << c.width << ", bpp " << bpp << ", row " << y;
        }
    }
}

void FromLibpng(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng's own defaults: adaptive filters, level 6.
size_t LibpngDefaultSize(const PngRaster& raster) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, &out, FromLibpng, nullptr);
        png_set_IHDR(png, info, raster.width, raster.height, raster.bitDepth, raster.colorType, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, raster.rows.Data());
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return out.size();
}

Surface Interface(int width, int height) {
    Surface surface(width, height);
    cairo_t* cr = cairo_create(surface.GetCairoSurface());
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.96);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.2, 0.25, 0.3);
    cairo_rectangle(cr, 0, 0, width, 40);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_font_size(cr, 14);
    for (int line = 0; line < height / 20; ++line) {
        cairo_move_to(cr, 20, 60 + line * 20);
        cairo_show_text(cr, "The quick brown fox jumps over the lazy dog, 0123456789 times.");
    }
    cairo_destroy(cr);
    return surface;
}

// A corner of a 4K screen of soft gradients: wallpaper, shaded panels.
Surface Gradients(int width, int height) {
    Surface surface(width, height);
    cairo_t* cr = cairo_create(surface.GetCairoSurface());
    cairo_pattern_t* linear = cairo_pattern_create_linear(0, 0, 3840, 2160);
    cairo_pattern_add_color_stop_rgb(linear, 0, 0.08, 0.20, 0.45);
    cairo_pattern_add_color_stop_rgb(linear, 1, 0.95, 0.80, 0.35);
    cairo_set_source(cr, linear);
    cairo_paint(cr);
    cairo_pattern_destroy(linear);
    for (int i = 0; i < 3; ++i) {
        const double cx = 300 + i * 400;
        const double cy = 200 + i * 150;
        cairo_pattern_t* radial = cairo_pattern_create_radial(cx, cy, 20, cx, cy, 500 + i * 40);
        cairo_pattern_add_color_stop_rgba(radial, 0, 1, 1, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(radial, 1, 0.2, 0.1 * i, 0.3, 0);
        cairo_set_source(cr, radial);
        cairo_paint(cr);
        cairo_pattern_destroy(radial);
    }
    cairo_destroy(cr);
    return surface;
}

// Shaded panels among flat ground and thin lines, as screenshots of
// documents and dashboards have: runs alone do badly on it, and so does
// leaving it unfiltered.
Surface PanelsAndLines(int width, int height) {
    Surface surface(width, height);
    cairo_t* cr = cairo_create(surface.GetCairoSurface());
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.96);
    cairo_paint(cr);
    for (int i = 0; i < 12; ++i) {
        const double x = (i * 331) % (width - 300);
        const double y = (i * 197) % (height - 200);
        cairo_pattern_t* gradient = cairo_pattern_create_linear(x, y, x + 300, y + 200);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.2 + (i % 5) * 0.1, 0.4, 0.7);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.9, 0.6 + (i % 3) * 0.1, 0.3);
        cairo_set_source(cr, gradient);
        cairo_rectangle(cr, x, y, 300, 200);
        cairo_fill(cr);
        cairo_pattern_destroy(gradient);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_line_width(cr, 1);
    for (int y = 0; y < height; y += 18) {
        cairo_move_to(cr, 40, y + 0.5);
        cairo_line_to(cr, 40 + (y * 7) % (width - 80), y + 0.5);
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    return surface;
}

TEST(PngDataDeflateTest, NoLargerThanLibpngsAdaptiveFiltering) {
    const struct {
        const char* name;
        Surface surface;
    } pictures[] = {{"interface", Interface(1200, 700)},
                    {"gradients", Gradients(1200, 700)},
                    {"panels and lines", PanelsAndLines(1200, 700)}};
    for (const auto& picture : pictures) {
        PngData<Bytes> data(picture.surface);
        ASSERT_TRUE(data.IsValid());
        Bytes out;
        ASSERT_TRUE(data.Write(out));
        EXPECT_LE(out.size(), LibpngDefaultSize(*data.GetRaster())) << picture.name;
    }
}

// Rows made a band at a time: the encoder reads only rows of the band it
// asked for last (or, when the source holds two bands, the one it last
// handed over), asks for each band on the calling thread, and writes the
// same stream as from rows that all exist.
struct Bands {
    const PngRaster* raster;
    std::thread::id caller;
    uint32_t first = 0, end = 0, next = 0;
    uint32_t madeFirst = 0, madeEnd = 0;  // made, not handed over yet
    int bands = 0;
    int published = 0;
    int failAt = -1;
    int throwAt = -1;
    std::atomic<bool> strayRead{false};
    std::atomic<bool> strayThread{false};

    static bool Prepare(void* closure, uint32_t first, uint32_t end) {
        auto* self = static_cast<Bands*>(closure);
        if (std::this_thread::get_id() != self->caller) self->strayThread = true;
        // Each band takes up where the one before ended.
        EXPECT_LE(first, self->next);
        EXPECT_GT(end, self->next);
        self->madeFirst = first;
        self->madeEnd = end;
        self->next = end;
        if (self->bands == self->throwAt) {
            ++self->bands;
            throw std::bad_alloc();
        }
        return self->bands++ != self->failAt;
    }
    static bool PrepareAndRead(void* closure, uint32_t first, uint32_t end) {
        const bool made = Prepare(closure, first, end);
        Publish(closure);
        return made;
    }
    static void Publish(void* closure) {
        auto* self = static_cast<Bands*>(closure);
        if (std::this_thread::get_id() != self->caller) self->strayThread = true;
        self->first = self->madeFirst;
        self->end = self->madeEnd;
        ++self->published;
    }
    static void Convert(const void* source, uint32_t row, unsigned char* out) {
        auto* self = const_cast<Bands*>(static_cast<const Bands*>(source));
        if (row < self->first || row >= self->end) self->strayRead = true;
        std::memcpy(out, self->raster->rows.Data()[row], self->raster->rows.RowBytes());
    }
};

TEST(PngDataDeflateTest, RowsMadeBandByBandGiveTheSameStream) {
    const Surface picture = PanelsAndLines(900, 1400);
    PngData<Bytes> data(picture);
    ASSERT_TRUE(data.IsValid());
    const PngRaster& raster = *data.GetRaster();
    const PngImageRows all{raster.rows.Data(), raster.rows.Count(), raster.rows.RowBytes(), 3};
    for (const bool twoBands : {false, true}) {
        for (int threads : {1, 3}) {
            SCOPED_TRACE(testing::Message() << (twoBands ? "made ahead, " : "") << threads << " threads");
            const PngCompression compression{6, PNG_ALL_FILTERS, 0, threads};
            Bytes whole;
            ASSERT_TRUE(DeflatePngImage(all, compression, whole));
            Bands bands;
            bands.raster = &raster;
            bands.caller = std::this_thread::get_id();
            PngImageRows banded{nullptr, raster.rows.Count(), raster.rows.RowBytes(), 3};
            banded.convert = &Bands::Convert;
            banded.source = &bands;
            banded.prepare = twoBands ? &Bands::Prepare : &Bands::PrepareAndRead;
            banded.publish = twoBands ? &Bands::Publish : nullptr;
            banded.closure = &bands;
            Bytes stream;
            ASSERT_TRUE(DeflatePngImage(banded, compression, stream));
            EXPECT_EQ(stream, whole);
            EXPECT_GT(bands.bands, 1);
            EXPECT_EQ(bands.published, bands.bands);
            EXPECT_EQ(bands.next, raster.height);
            EXPECT_FALSE(bands.strayRead);
            EXPECT_FALSE(bands.strayThread);

            // A band that can't be made ends the encoding, the first or a
            // later one, whether its painter says so or runs out of memory.
            for (int at : {0, 1, 2, 3}) {
                Bands failing;
                failing.raster = &raster;
                failing.caller = std::this_thread::get_id();
                (at < 2 ? failing.failAt : failing.throwAt) = at % 2;
                banded.source = banded.closure = &failing;
                Bytes none{1, 2};
                EXPECT_FALSE(DeflatePngImage(banded, compression, none)) << at;
                EXPECT_TRUE(none.empty());
                EXPECT_FALSE(failing.strayRead);
            }
        }
    }
}

}  // namespace
}  // namespace CairoEditor
