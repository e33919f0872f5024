/*
 * Takes PNG bytes or cairo surfaces through PngData and back out, and checks the result both as
 * chunks and as pixels. Input comes from cairo, from fixture files or from chunks put together by
 * hand; Rewritten runs the usual decode, set texts, write sequence. ParseChunks then verifies the
 * file's structure and checksums, while CairoPixels decodes it through Surface for a comparison
 * apart from PngData. The failure tests use a container, sink or allocator that gives up at a
 * chosen moment and expect no output or rows to remain. The last tests build PngData from a
 * surface and hold it against the PNG that the surface writes.
 */
#include "editor/png_data.h"
#include "editor/surface.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

namespace CairoEditor {
namespace {

using Bytes = std::vector<unsigned char>;

// Binary mode matters because the PNG signature contains line-ending bytes that text mode may
// change. A file that can't be opened gives empty Bytes, with no failure reported here.
Bytes ReadFixture(const std::string& name) {
    std::ifstream file(std::string(PICTRIX_TEST_DATA_DIR) + "/editor/data/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Length and checksum aren't kept, since ParseChunks has already used and checked them.
struct Chunk {
    std::string type;
    Bytes payload;
};

uint32_t ReadBigEndian(const unsigned char* p) {
    // Each of the upper bytes is widened before its shift: a plain byte would become a signed int,
    // and 0x89 << 24 doesn't fit in one. The bytes 0, 0, 1, 44 give 256 + 44 = 300.
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void AppendBigEndian(Bytes& out, uint32_t value) {
    // Highest byte first, the reverse of ReadBigEndian: 300 becomes 0, 0, 1, 44.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

std::vector<Chunk> ParseChunks(const Bytes& png) {
    std::vector<Chunk> chunks;
    // Skips the 8-byte signature, which isn't a chunk and isn't checked here.
    size_t offset = 8;
    // Twelve bytes is the smallest chunk: length, type and checksum of 4 bytes each with an empty
    // payload. It is also the least that offset advances, so the loop ends.
    while (offset + 12 <= png.size()) {
        const uint32_t length = ReadBigEndian(&png[offset]);
        // Must come before the payload is sliced and its checksum read, as both use the length the
        // file claims.
        if (offset + 12 + length > png.size()) {
            ADD_FAILURE() << "chunk runs past the end";
            break;
        }
        Chunk chunk{std::string(png.begin() + offset + 4, png.begin() + offset + 8),
                    Bytes(png.begin() + offset + 8, png.begin() + offset + 8 + length)};
        // A PNG checksum covers the type and the payload but not the length field, hence the start
        // at offset + 4 and the 4 extra bytes.
        const uint32_t crc = crc32(0, &png[offset + 4], length + 4);
        EXPECT_EQ(ReadBigEndian(&png[offset + 8 + length]), crc) << chunk.type;
        chunks.push_back(std::move(chunk));
        offset += 12 + length;
    }
    // Stray bytes after the last chunk, too few to form another, show up here.
    EXPECT_EQ(offset, png.size());
    return chunks;
}

std::vector<std::string> ChunkTypes(const Bytes& png) {
    std::vector<std::string> types;
    for (const Chunk& chunk : ParseChunks(png)) {
        // An encoder may split image data over several IDAT chunks, so a run of them counts as
        // one. Other types are listed even when repeated: IDAT, IDAT, tEXt, tEXt gives IDAT, tEXt,
        // tEXt.
        if (types.empty() || types.back() != chunk.type || chunk.type != "IDAT") {
            types.push_back(chunk.type);
        }
    }
    return types;
}

void AppendChunk(Bytes& png, const std::string& type, const Bytes& payload) {
    AppendBigEndian(png, static_cast<uint32_t>(payload.size()));
    // Type and payload are joined first so that one crc32 call covers both.
    Bytes body(type.begin(), type.end());
    body.insert(body.end(), payload.begin(), payload.end());
    png.insert(png.end(), body.begin(), body.end());
    AppendBigEndian(png, crc32(0, body.data(), static_cast<uInt>(body.size())));
}

// A file whose header claims the given size, with a token of image data.
Bytes PngWithHeader(uint32_t width, uint32_t height) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    // The rest of the header: 8 bits a sample, colour type 6 (RGBA), the standard compression and
    // filter methods, no interlacing. With valid values and checksums here, the claimed size is
    // what sets these files apart.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", {0x78, 0x9c, 0x03, 0x00});
    AppendChunk(png, "IEND", {});
    return png;
}

Bytes CairoPng(int width, int height) {
    Surface surface(width, height);
    cairo_t* cr = cairo_create(surface.GetCairoSurface());
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 1, 0, 0, 1);
    // The second stop is half transparent, so the file needs an alpha channel and comes out as
    // RGBA.
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0, 0, 1, 0.5);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    Bytes png;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(surface.WritePng(png).IsSuccess());
    return png;
}

// Pixels as cairo reads the file, for comparing two encodings of one picture.
std::vector<Color> CairoPixels(const Bytes& png) {
    Surface surface;
    EXPECT_TRUE(surface.ReadPng(png).IsSuccess());
    std::vector<Color> pixels;
    for (int y = 0; y < surface.GetHeight(); ++y) {
        for (int x = 0; x < surface.GetWidth(); ++x) {
            pixels.push_back(surface.GetPixel(x, y));
        }
    }
    return pixels;
}

// A text left empty writes no chunk, so the defaults give a file without texts.
Bytes Rewritten(const Bytes& png, const std::string& software = "", const std::string& comment = "") {
    PngData<Bytes> data(png);
    EXPECT_TRUE(data.IsValid());
    data.software = software;
    data.comment = comment;
    Bytes out;
    EXPECT_TRUE(data.Write(out));
    return out;
}

TEST(PngDataTest, BrokenInputIsInvalidAndWritesNothing) {
    const Bytes good = CairoPng(16, 16);
    // The XOR value isn't zero, so the byte is sure to change.
    Bytes corrupt = good;
    corrupt[corrupt.size() / 2] ^= 0x5a;  // inside the image data: its checksum fails
    Bytes badSignature = good;
    badSignature[1] = 'Q';
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than the signature", Bytes(good.begin(), good.begin() + 7)},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"wrong signature", badSignature},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"truncated in the image data", ReadFixture("truncated.png")},
        {"cut before the image data", Bytes(good.begin(), good.begin() + 40)},
        {"corrupt image data", corrupt},
        {"wider than any picture", PngWithHeader(40000, 1)},
        {"too many pixels", PngWithHeader(32767, 32767)},
        {"zero width", PngWithHeader(0, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PngData<Bytes> data(c.bytes);
        EXPECT_FALSE(data.IsValid());
        // An invalid object reports no size, even where the header could be read and claimed one.
        EXPECT_EQ(data.GetWidth(), 0u);
        data.software = "Pictrix";
        // The old contents must be cleared even though nothing gets written, so a caller can't
        // take stale bytes for a file.
        Bytes out{1, 2, 3};
        EXPECT_FALSE(data.Write(out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(PngDataTest, DecodedSizeIsCappedWithoutOverflow) {
    // Two limits are at work. A side may not pass 32767, so 32768 x 1 is refused though tiny. The
    // total must also stay within the byte cap: 32767 x 16383 x 4 is 2,147,287,044, just under
    // 2^31 = 2,147,483,648, and two more rows pass it. The last row would overflow a careless
    // product and seem small.
    const struct {
        uint32_t width, height;
        size_t rowBytes;
        bool allowed;
    } cases[] = {
        {1, 1, 4, true},
        {3840, 2160, 3840 * 4, true},
        {32767, 16383, 32767 * 4, true},   // just below 2^31 bytes
        {32767, 16385, 32767 * 4, false},  // just above
        {32767, 32767, 32767 * 4, false},
        {32768, 1, 32768 * 4, false},
        {1, 32768, 4, false},
        {30000, 10000, 30000 * 8, false},  // 16-bit rows count at their own size
        {30000, 10000, 30000 * 4, true},
        {30000, 20000, 30000 / 8 + 1, false},  // 1-bit rows still become 4 bytes a pixel
        {0, 10, 0, false},
        {0xffffffffu, 0xffffffffu, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(PngRaster::WithinLimits(c.width, c.height, c.rowBytes), c.allowed);
    }
}

TEST(PngDataTest, WithoutTextsWritesNoTextChunkAndSamePixels) {
    const Bytes original = CairoPng(33, 17);
    PngData<Bytes> data(original);
    ASSERT_TRUE(data.IsValid());
    EXPECT_EQ(data.GetWidth(), 33u);
    EXPECT_EQ(data.GetHeight(), 17u);
    EXPECT_EQ(data.GetColorType(), PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(data.GetBitDepth(), 8);
    EXPECT_EQ(data.GetPasses(), 1);
    // Bytes already in the vector must be replaced; left in front, they would shift the signature
    // and chunks.
    Bytes out(10, 0xee);
    ASSERT_TRUE(data.Write(out));
    EXPECT_EQ(ChunkTypes(out), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(CairoPixels(out), CairoPixels(original));

    PngData<Bytes> again(out);
    ASSERT_TRUE(again.IsValid());
    for (uint32_t y = 0; y < data.GetHeight(); ++y) {
        // Compares the stored samples directly. cairo premultiplies colour by alpha, which can
        // make different source values equal, so the pixel check above could miss a change here. A
        // row is 33 RGBA pixels of 4 bytes.
        EXPECT_EQ(std::memcmp(again.GetRaster()->rows.Data()[y], data.GetRaster()->rows.Data()[y], 33 * 4), 0);
    }
}

TEST(PngDataTest, TextChunksFollowTheImageData) {
    const Bytes out = Rewritten(CairoPng(5, 5), "abc", "x");
    EXPECT_EQ(ChunkTypes(out), (std::vector<std::string>{"IHDR", "IDAT", "tEXt", "iTXt", "IEND"}));
    const std::vector<Chunk> chunks = ParseChunks(out);
    // Counted from the end, where the order is tEXt, iTXt, IEND, so the number of IDAT chunks
    // before them doesn't matter.
    const Chunk& software = chunks[chunks.size() - 3];
    const Chunk& comment = chunks[chunks.size() - 2];
    EXPECT_EQ(software.payload, (Bytes{'S', 'o', 'f', 't', 'w', 'a', 'r', 'e', 0, 'a', 'b', 'c'}));
    // After the keyword and its zero come the compression flag and method, both 0, then an empty
    // language tag and an empty translated keyword, each just its closing zero. That makes five
    // zeros before the text.
    EXPECT_EQ(comment.payload, (Bytes{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0, 0, 0, 0, 'x'}));
    EXPECT_EQ(CairoPixels(out), CairoPixels(CairoPng(5, 5)));
}

TEST(PngDataTest, EachTextAloneWritesOnlyItsChunk) {
    const std::string utf8Comment = "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x9c\x93";
    const Bytes commentOnly = Rewritten(CairoPng(4, 4), "", utf8Comment);
    EXPECT_EQ(ChunkTypes(commentOnly), (std::vector<std::string>{"IHDR", "IDAT", "iTXt", "IEND"}));
    // Index 2 follows IHDR and IDAT, which holds because so small a picture fits in one IDAT
    // chunk.
    const Bytes payload = ParseChunks(commentOnly)[2].payload;
    // The text starts at 12: 7 letters of the keyword and the five zero bytes. The bytes beyond
    // ASCII must come through unchanged, which is why this text goes in iTXt, whose text is UTF-8.
    EXPECT_EQ(std::string(payload.begin() + 12, payload.end()), utf8Comment);

    const Bytes softwareOnly = Rewritten(CairoPng(4, 4), "Pictrix 1.0", "");
    EXPECT_EQ(ChunkTypes(softwareOnly), (std::vector<std::string>{"IHDR", "IDAT", "tEXt", "IEND"}));
}

TEST(PngDataTest, InterlacedInputIsWrittenPlainWithTheSamePixels) {
    const Bytes original = ReadFixture("interlaced_rgba.png");
    PngData<Bytes> data(original);
    ASSERT_TRUE(data.IsValid());
    // Adam7 interlacing has seven passes; a plain file reports one.
    EXPECT_EQ(data.GetPasses(), 7);
    // The fixture's pixel (x, y) is (30x, 50y, 7xy, 255 - 10x - 3y).
    for (uint32_t y = 0; y < 5; ++y) {
        for (uint32_t x = 0; x < 7; ++x) {
            // The rows must already hold the finished picture, not the separate passes. At x = 6,
            // y = 4 the formula gives (180, 200, 168, 183), with no value wrapping.
            const unsigned char* pixel = data.GetRaster()->rows.Data()[y] + 4 * x;
            const Bytes expected{static_cast<unsigned char>(30 * x), static_cast<unsigned char>(50 * y),
                                 static_cast<unsigned char>(7 * x * y),
                                 static_cast<unsigned char>(255 - 10 * x - 3 * y)};
            EXPECT_EQ(Bytes(pixel, pixel + 4), expected) << x << "," << y;
        }
    }
    Bytes out;
    ASSERT_TRUE(data.Write(out));
    const Bytes header = ParseChunks(out)[0].payload;
    // Byte 12 is the last of the 13 in the header chunk.
    EXPECT_EQ(header[12], 0) << "interlace method";
    EXPECT_EQ(CairoPixels(out), CairoPixels(original));
}

TEST(PngDataTest, PaletteAndTransparencyAreKept) {
    const Bytes original = ReadFixture("palette_trns.png");
    const Bytes out = Rewritten(original, "s", "c");
    // PNG requires the palette before its transparency and both before the image data; the texts
    // still come last.
    EXPECT_EQ(ChunkTypes(out), (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "tEXt", "iTXt", "IEND"}));
    EXPECT_EQ(CairoPixels(out), CairoPixels(original));
    // One pixel, (1, 0), is checked against a fixed value, because the comparison above would also
    // pass if both files had lost their transparency.
    EXPECT_EQ(CairoPixels(out)[1], Color(0, 128 / 255.0, 0, 128 / 255.0));
}

// libpng reads pixels whose index passes the palette (they show black) but
// refuses to write them: whatever decodes must be written back unchanged.
TEST(PngDataTest, IndicesPastThePaletteAreWrittenBackAsTheyRead) {
    struct Case {
        const char* file;
        // The entry count expected in the decoded raster. For the 2-bit file, 4 is as many indices
        // as the depth can express.
        size_t paletteSize;
    };
    for (const Case& c : {Case{"palette_index_past_palette_2bit.png", 4}, Case{"palette_index_past_palette_8bit.png", 201}}) {
        SCOPED_TRACE(c.file);
        const Bytes original = ReadFixture(c.file);
        PngData<Bytes> data(original);
        ASSERT_TRUE(data.IsValid());
        // Checked before writing, so the palette in question is the one decoding left in the
        // raster.
        EXPECT_EQ(data.GetRaster()->palette.size(), c.paletteSize);
        Bytes out;
        ASSERT_TRUE(data.Write(out));
        EXPECT_EQ(CairoPixels(out), CairoPixels(original));
        EXPECT_EQ(CairoPixels(out).back(), Color(0, 0, 0, 1));  // shown black, as libpng reads it
    }
    // A palette that covers every index is written as it came.
    PngData<Bytes> sound(ReadFixture("palette_trns.png"));
    ASSERT_TRUE(sound.IsValid());
    Bytes out;
    ASSERT_TRUE(sound.Write(out));
    PngData<Bytes> again(out);
    // The palette size is compared after a second decode, so an entry added or dropped while
    // writing would show.
    EXPECT_EQ(again.GetRaster()->palette.size(), sound.GetRaster()->palette.size());
}

// A byte container that runs out of memory past a set size.
class LimitedBytes {
public:
    using value_type = unsigned char;
    using iterator = std::vector<unsigned char>::iterator;

    // With no argument the limit is one that no real vector reaches, so the same type serves as
    // ordinary input and output.
    explicit LimitedBytes(size_t limit = SIZE_MAX) : limit_(limit) {}
    const unsigned char* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    void clear() { bytes_.clear(); }
    iterator end() { return bytes_.end(); }
    // Only the bytes change places. A limit stays with the object it was given to, even when the
    // contents move.
    void swap(LimitedBytes& other) { std::swap(bytes_, other.bytes_); }
    template <typename Iterator>
    void insert(iterator where, Iterator first, Iterator last) {
        // Checked before inserting, so a refused insert leaves the earlier bytes as they were.
        // Reaching the limit exactly is allowed.
        if (bytes_.size() + std::distance(first, last) > limit_) {
            throw std::bad_alloc();
        }
        bytes_.insert(where, first, last);
    }

private:
    std::vector<unsigned char> bytes_;
    size_t limit_;
};

TEST(PngDataTest, WriteThatFailsPartWayLeavesNoOutput) {
    const Bytes png = CairoPng(64, 64);
    LimitedBytes input;
    input.insert(input.end(), png.begin(), png.end());
    PngData<LimitedBytes> data(input);
    ASSERT_TRUE(data.IsValid());
    data.software = "Pictrix";
    // Long enough that 100 bytes before the end of the file is still inside this text: the end
    // chunk takes 12 bytes and the text's checksum 4.
    data.comment = std::string(300, 'c');

    LimitedBytes unlimited;
    // A complete write comes first, to show that the data can be written and to learn the size
    // that the limits below are taken from.
    ASSERT_TRUE(data.Write(unlimited));
    // Fail in the header, in the image data and in the last text chunk.
    for (size_t limit : {size_t{20}, unlimited.size() / 2, unlimited.size() - 100}) {
        SCOPED_TRACE(limit);
        LimitedBytes out(limit);
        // The bad_alloc thrown inside insert must end as a false return; letting it out of Write
        // would fail the test.
        EXPECT_FALSE(data.Write(out));
        EXPECT_EQ(out.size(), 0u);
    }
}

TEST(PngDataTest, EncodeStopsWhenTheSinkFails) {
    PngData<Bytes> data(CairoPng(8, 8));
    ASSERT_TRUE(data.IsValid());
    int calls = 0;
    // The lambda captures nothing, so its state travels through the closure pointer. The first
    // call makes the count 1 and accepts, the second makes it 2 and refuses.
    auto refuseSecond = [](void* closure, const unsigned char*, size_t) { return ++*static_cast<int*>(closure) < 2; };
    EXPECT_FALSE(data.GetRaster()->Encode(PngTexts{}, PngCompression{}, refuseSecond, &calls));
    // Exactly 2 shows that the sink isn't called again once it has refused.
    EXPECT_EQ(calls, 2);
}

TEST(PngRowsTest, FailedAllocationLeavesNoRows) {
    // Static so that the lambda can use it without a capture. It is set to zero separately because
    // a static keeps its value if the test is run again in the same process.
    static int allocations;
    allocations = 0;
    auto failThird = [](size_t size) -> void* { return ++allocations == 3 ? nullptr : std::malloc(size); };
    PngRows rows;
    // Rows from a successful call are in place before the failing one, so the null and zero below
    // show that these are dropped as well as the partly made new ones.
    ASSERT_TRUE(rows.Allocate(2, 16));
    EXPECT_FALSE(rows.Allocate(5, 16, failThird));
    EXPECT_EQ(rows.Data(), nullptr);
    EXPECT_EQ(rows.Count(), 0u);
    // A failed call mustn't spoil the object for later use.
    EXPECT_TRUE(rows.Allocate(3, 8));
    EXPECT_EQ(rows.Count(), 3u);
    EXPECT_EQ(rows.RowBytes(), 8u);
}

}  // namespace
}  // namespace CairoEditor

namespace CairoEditor {
namespace {

// Covers the alpha cases in one picture. The gradient runs from transparent at the left to opaque
// at the right in all but two rows, then comes an opaque row, then one left unpainted. At height 6
// those are rows 0 to 3, 4 and 5. The height must be above 2 for the gradient to have a row.
Surface MixedAlphaSurface(cairo_format_t format, int width, int height) {
    Surface surface = Surface::Adopt(cairo_image_surface_create(format, width, height));
    cairo_t* cr = cairo_create(surface.GetCairoSurface());
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, 0);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 0.9, 0.3, 0.1, 0.0);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0.2, 0.6, 1.0, 1.0);
    cairo_set_source(cr, gradient);
    cairo_rectangle(cr, 0, 0, width, height - 2);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgb(cr, 0.5, 0.25, 0.75);
    cairo_rectangle(cr, 0, height - 2, width, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

bool SameRows(const PngRaster& a, const PngRaster& b) {
    // Equal row sizes are settled first, as the memcmp below uses a's size for both rasters.
    if (a.width != b.width || a.height != b.height || a.rows.RowBytes() != b.rows.RowBytes()) {
        return false;
    }
    for (uint32_t y = 0; y < a.height; ++y) {
        if (std::memcmp(a.rows.Data()[y], b.rows.Data()[y], a.rows.RowBytes()) != 0) {
            return false;
        }
    }
    return true;
}

TEST(PngDataFromSurfaceTest, MatchesWhatCairoWrites) {
    // Painted with an opaque colour throughout, so the alpha channel holds nothing of use and the
    // file is expected as RGB.
    Surface opaque(70, 9);
    cairo_t* cr = cairo_create(opaque.GetCairoSurface());
    cairo_set_source_rgb(cr, 0.1, 0.7, 0.4);
    cairo_paint(cr);
    cairo_destroy(cr);
    const struct {
        const char* name;
        Surface surface;
        int colorType;
    } cases[] = {
        {"mixed alpha", MixedAlphaSurface(CAIRO_FORMAT_ARGB32, 300, 6), PNG_COLOR_TYPE_RGB_ALPHA},
        {"opaque ARGB32", opaque, PNG_COLOR_TYPE_RGB},
        {"RGB24", MixedAlphaSurface(CAIRO_FORMAT_RGB24, 50, 4), PNG_COLOR_TYPE_RGB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes cairoPng;
        ASSERT_TRUE(c.surface.WritePng(cairoPng).IsSuccess());
        // The same surface by two routes: encoded by its own WritePng and decoded again, or taken
        // directly from its pixels.
        const PngData<Bytes> viaCairo(cairoPng);
        const PngData<Bytes> direct(c.surface);
        ASSERT_TRUE(direct.IsValid());
        EXPECT_EQ(direct.GetColorType(), c.colorType);
        // Compared with cairo's file as well as the table, so a wrong expectation in the table
        // can't pass unnoticed.
        EXPECT_EQ(direct.GetColorType(), viaCairo.GetColorType());
        EXPECT_EQ(direct.GetBitDepth(), 8);
        // Requires identical samples, so turning premultiplied pixels back into plain colour must
        // round as cairo does, and fully transparent pixels must get the same colour bytes.
        EXPECT_TRUE(SameRows(*direct.GetRaster(), *viaCairo.GetRaster()));
        Bytes out;
        EXPECT_TRUE(direct.Write(out));
        EXPECT_EQ(CairoPixels(out), CairoPixels(cairoPng));
    }
}

TEST(PngDataFromSurfaceTest, NoImageSurfaceGivesAnInvalidObject) {
    Surface recording = Surface::Adopt(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    // Surfaces without usable colour pixels: a default one, a negative and a zero size, an A8
    // image that holds alpha only, and a recording with no pixels at all.
    const Surface surfaces[] = {Surface(), Surface(-4, 4), Surface(0, 0),
                                Surface::Adopt(cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4)), recording};
    for (const Surface& surface : surfaces) {
        const PngData<Bytes> data(surface);
        EXPECT_FALSE(data.IsValid());
        // Starts non-empty so that the check below proves Write cleared it.
        Bytes out{1};
        EXPECT_FALSE(data.Write(out));
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
}  // namespace CairoEditor
