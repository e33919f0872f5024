// PngRaster::Encode. As in the decoder, the libpng calls that may long-jump
// run in functions that hold no object with a destructor.
#include "editor/png_data_deflate.h"
#include "editor/png_error.h"
#include "editor/png_raster.h"

#include <algorithm>
#include <csetjmp>
#include <string>

namespace CairoEditor {

namespace {

constexpr char kSoftwareKeyword[] = "Software";
constexpr char kCommentKeyword[] = "Comment";
// tEXt: keyword, its terminator. iTXt: keyword, its terminator, compression
// flag and method, empty language tag and translated keyword with theirs.
constexpr size_t kTextHeader = sizeof kSoftwareKeyword;
// 8 + 4 = 12 bytes, of which 7 are letters; WriteTextChunk takes the other 5 from kZeros, which
// must therefore hold at least that many.
constexpr size_t kInternationalTextHeader = sizeof kCommentKeyword + 4;
constexpr unsigned char kZeros[5] = {};
constexpr size_t kMostIdatBytes = 1 << 20;

// Travels through libpng as the io pointer, so it must live until WriteImage returns.
struct PngOutput {
    PngSink sink;
    void* closure;
};

// Write callback for libpng. A refusing sink is turned into png_error, which does not return here
// but long-jumps to the setjmp in WriteImage, so no further bytes reach the sink.
void WriteToSink(png_structp png, png_bytep data, size_t length) {
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (!output->sink(output->closure, data, length)) {
        png_error(png, "PNG output could not be stored");
    }
}

// Passed because a null flush callback would make libpng fall back to its stdio flush, which
// treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

// Owns both libpng structs. It lives in EncodeRows, outside the function that calls setjmp, so its
// destructor runs normally after a long jump as well; copying would destroy the structs twice.
class PngWriteStructs {
public:
    PngWriteStructs() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngLongJumpOnError, PngIgnoreWarning);
        if (png) {
            info = png_create_info_struct(png);
        }
    }
    PngWriteStructs(const PngWriteStructs&) = delete;
    PngWriteStructs& operator=(const PngWriteStructs&) = delete;
    ~PngWriteStructs() {
        if (png) {
            png_destroy_write_struct(&png, info ? &info : nullptr);
        }
    }
    bool IsValid() const { return png && info; }

    png_structp png = nullptr;
    png_infop info = nullptr;
};

// Holds only pointers, so a long jump has no destructor to skip; EncodeRows keeps what they point
// to alive.
struct EncodeJob {
    const PngRaster* raster;
    const PngTexts* texts;
    const std::vector<unsigned char>* imageData;  // the zlib stream of the rows
    PngOutput* output;
};

void WriteHeader(png_structp png, png_infop info, const PngRaster& raster) {
    png_set_IHDR(png, info, raster.width, raster.height, raster.bitDepth, raster.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!raster.palette.empty()) {
        png_set_PLTE(png, info, raster.palette.data(), static_cast<int>(raster.palette.size()));
    }
    // Alpha per palette entry wins over a colour key; the count of 1 in the second call goes with
    // the single key colour.
    if (!raster.transparency.empty()) {
        png_set_tRNS(png, info, raster.transparency.data(), static_cast<int>(raster.transparency.size()), nullptr);
    } else if (raster.transparentColor) {
        png_set_tRNS(png, info, nullptr, 1, &*raster.transparentColor);
    }
    png_write_info(png, info);
}

// The length is written ahead of the data, so the three pieces must add up to it exactly: for the
// software text "abc" that is 8 + 1 + 3 = 12.
void WriteTextChunk(png_structp png, const char* type, const char* keyword, size_t headerSize,
                    std::string_view text) {
    if (text.empty()) {
        return;
    }
    const size_t keywordSize = std::char_traits<char>::length(keyword);
    const auto length = static_cast<png_uint_32>(headerSize + text.size());
    png_write_chunk_start(png, reinterpret_cast<png_const_bytep>(type), length);
    png_write_chunk_data(png, reinterpret_cast<png_const_bytep>(keyword), keywordSize);
    png_write_chunk_data(png, kZeros, headerSize - keywordSize);
    png_write_chunk_data(png, reinterpret_cast<png_const_bytep>(text.data()), text.size());
    png_write_chunk_end(png);
}

bool WriteImage(png_structp png, png_infop info, const EncodeJob* job) {
    // Reached a second time, with value 1, when a later libpng call fails. Nothing below owns
    // memory, so returning false is enough.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, job->output, WriteToSink, FlushNothing);
    WriteHeader(png, info, *job->raster);
    // The image data was compressed beforehand, on several threads.
    const std::vector<unsigned char>& data = *job->imageData;
    // One zlib stream may span several IDAT chunks, as decoders join them: 2.5 MiB gives chunks of
    // 1, 1 and 0.5 MiB.
    for (size_t at = 0; at < data.size(); at += kMostIdatBytes) {
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), data.data() + at,
                        std::min(kMostIdatBytes, data.size() - at));
    }
    WriteTextChunk(png, "tEXt", kSoftwareKeyword, kTextHeader, job->texts->software);
    WriteTextChunk(png, "iTXt", kCommentKeyword, kInternationalTextHeader, job->texts->comment);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
}

// Subtracting the header on the right keeps the sum from wrapping and makes the 32-bit cast in
// WriteTextChunk lossless.
bool FitsChunk(std::string_view text, size_t headerSize) {
    return text.size() <= PNG_UINT_31_MAX - headerSize;
}

}  // namespace

bool PngRaster::Encode(const PngTexts& texts, const PngCompression& compression, PngSink sink, void* closure) const {
    if (rows.Count() != height) {
        return false;
    }
    PngImageRows image;
    image.rows = rows.Data();
    image.count = rows.Count();
    image.rowBytes = rows.RowBytes();
    image.bytesPerPixel = PngFilterDistance(colorType, bitDepth);
    return EncodeRows(image, texts, compression, sink, closure);
}

bool PngRaster::EncodeRows(const PngImageRows& image, const PngTexts& texts, const PngCompression& compression,
                           PngSink sink, void* closure) const {
    if (width == 0 || height == 0 || image.count != height || sink == nullptr) {
        return false;
    }
    if (!FitsChunk(texts.software, kTextHeader) || !FitsChunk(texts.comment, kInternationalTextHeader)) {
        return false;
    }
    // Compression finishes before the sink sees a byte, so a failure up to here leaves no partial
    // file.
    std::vector<unsigned char> imageData;
    if (!DeflatePngImage(image, compression, imageData)) {
        return false;
    }
    PngWriteStructs structs;
    if (!structs.IsValid()) {
        return false;
    }
    PngOutput output{sink, closure};
    const EncodeJob job{this, &texts, &imageData, &output};
    return WriteImage(structs.png, structs.info, &job);
}

}  // namespace CairoEditor
