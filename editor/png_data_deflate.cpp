#include "editor/png_data_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

// Index: row filters and the choice among them; the units and their two
// passes (choosing filters, compressing); running the units on threads;
// joining the pieces into one zlib stream.

namespace CairoEditor {
namespace {

enum FilterType : unsigned char { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };
constexpr int kFilterFlags[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};
constexpr size_t kWindow = 32768;               // deflate's dictionary
constexpr size_t kUnitBytes = 512 * 1024;       // filtered bytes per unit, about
constexpr unsigned kMostThreads = 8;

// ---- Row filters ----

unsigned char PaethPredictor(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

// Writes the filter byte and the filtered row; `prior` null is a row of zeros.
void FilterRow(FilterType type, const unsigned char* row, const unsigned char* prior, size_t bpp, size_t length,
               unsigned char* out) {
    *out++ = type;
    switch (type) {
    case kNone:
        std::memcpy(out, row, length);
        return;
    case kSub:
        for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(row[i] - (i >= bpp ? row[i - bpp] : 0));
        return;
    case kUp:
        for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(row[i] - (prior ? prior[i] : 0));
        return;
    case kAverage:
        for (size_t i = 0; i < length; ++i) {
            const unsigned left = i >= bpp ? row[i - bpp] : 0;
            const unsigned up = prior ? prior[i] : 0;
            out[i] = static_cast<unsigned char>(row[i] - ((left + up) >> 1));
        }
        return;
    case kPaeth:
        for (size_t i = 0; i < length; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int up = prior ? prior[i] : 0;
            const int corner = i >= bpp && prior ? prior[i - bpp] : 0;
            out[i] = static_cast<unsigned char>(row[i] - PaethPredictor(left, up, corner));
        }
        return;
    }
}

// The bytes taken as signed, summed by size: small sums compress well.
unsigned long SignedSum(const unsigned char* bytes, size_t length) {
    unsigned long sum = 0;
    for (size_t i = 0; i < length; ++i) sum += bytes[i] < 128 ? bytes[i] : 256u - bytes[i];
    return sum;
}

// The allowed filter with the smallest sum, the earlier one on a tie.
FilterType ChooseFilter(int allowed, const unsigned char* row, const unsigned char* prior, size_t bpp, size_t length,
                        std::vector<unsigned char>& scratch) {
    FilterType best = kNone;
    unsigned long bestSum = ~0ul;
    for (int type = kNone; type <= kPaeth; ++type) {
        if (!(allowed & kFilterFlags[type])) continue;
        FilterRow(static_cast<FilterType>(type), row, prior, bpp, length, scratch.data());
        const unsigned long sum = SignedSum(scratch.data() + 1, length);
        if (sum < bestSum) {
            bestSum = sum;
            best = static_cast<FilterType>(type);
        }
    }
    return best;
}

int AllowedFilters(int filters) {
    const int allowed = filters & PNG_ALL_FILTERS;
    return allowed == 0 ? PNG_FILTER_NONE : allowed;
}

std::optional<FilterType> SingleFilter(int allowed) {
    for (int type = kNone; type <= kPaeth; ++type) {
        if (allowed == kFilterFlags[type]) return static_cast<FilterType>(type);
    }
    return std::nullopt;
}

// ---- Units ----

struct Job {
    const PngImageRows* image;
    int level;
    int strategy;
    int allowed;
    uint32_t unitRows;
    uint32_t units;
    std::vector<unsigned char> types;  // per row
    std::vector<std::vector<unsigned char>> pieces;
    std::vector<unsigned char> compressed;  // per unit: its piece is final
    std::vector<uLong> adlers;
    std::vector<size_t> lengths;
};

class Deflater {
public:
    Deflater(int level, int strategy) {
        ok_ = deflateInit2(&stream_, level, Z_DEFLATED, -15, 8, strategy) == Z_OK;
    }
    ~Deflater() {
        if (ok_) deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    bool IsValid() const { return ok_; }

    // Compresses `input` after `dictionary` into `out` (replaced), ending
    // in a full flush, or in the stream's end when `last`.
    bool Compress(const unsigned char* dictionary, size_t dictionaryLength, const unsigned char* input, size_t length,
                  bool last, std::vector<unsigned char>& out) {
        if (deflateReset(&stream_) != Z_OK) return false;
        if (dictionaryLength > 0 &&
            deflateSetDictionary(&stream_, dictionary, static_cast<uInt>(dictionaryLength)) != Z_OK) {
            return false;
        }
        out.resize(deflateBound(&stream_, static_cast<uLong>(length)) + 16);
        stream_.next_in = const_cast<unsigned char*>(input);
        stream_.avail_in = static_cast<uInt>(length);
        stream_.next_out = out.data();
        stream_.avail_out = static_cast<uInt>(out.size());
        const int result = deflate(&stream_, last ? Z_FINISH : Z_FULL_FLUSH);
        const bool done = last ? result == Z_STREAM_END : (result == Z_OK && stream_.avail_in == 0);
        out.resize(out.size() - stream_.avail_out);
        return done;
    }

private:
    z_stream stream_{};
    bool ok_ = false;
};

uint32_t UnitBegin(const Job& job, uint32_t unit) { return unit * job.unitRows; }
uint32_t UnitEnd(const Job& job, uint32_t unit) { return std::min(job.image->count, (unit + 1) * job.unitRows); }

// Walks rows [begin, end) with the row above each: stored rows as they
// are, converted ones through two buffers taken in turn.
class RowWalk {
public:
    RowWalk(const PngImageRows& image, uint32_t begin, std::vector<unsigned char> (&buffers)[2])
        : image_(image), buffers_(buffers), row_(begin) {
        if (image.convert) {
            for (auto& buffer : buffers) buffer.resize(image.rowBytes);
        }
        prior_ = begin == 0 ? nullptr : Fetch(begin - 1, 1);
        current_ = Fetch(begin, 0);
    }
    const unsigned char* Row() const { return current_; }
    const unsigned char* Prior() const { return prior_; }
    uint32_t Index() const { return row_; }
    void Next() {
        prior_ = current_;
        slot_ ^= 1;
        current_ = Fetch(++row_, slot_);
    }

private:
    const unsigned char* Fetch(uint32_t row, int slot) {
        if (row >= image_.count) return nullptr;
        if (!image_.convert) return image_.rows[row];
        image_.convert(image_.source, row, buffers_[slot].data());
        return buffers_[slot].data();
    }

    const PngImageRows& image_;
    std::vector<unsigned char> (&buffers_)[2];
    uint32_t row_;
    int slot_ = 0;
    const unsigned char* prior_ = nullptr;
    const unsigned char* current_ = nullptr;
};

void Checksum(Job& job, uint32_t unit, const std::vector<unsigned char>& filtered) {
    job.adlers[unit] = adler32(adler32(0, nullptr, 0), filtered.data(), static_cast<uInt>(filtered.size()));
    job.lengths[unit] = filtered.size();
}

// Per thread: the buffers a unit needs, kept from one unit to the next.
struct Worker {
    explicit Worker(const Job& job)
        : deflater(job.level, job.strategy), runs(job.level, Z_RLE), trial(1, Z_DEFAULT_STRATEGY) {}
    bool IsValid() const { return deflater.IsValid() && runs.IsValid() && trial.IsValid(); }
    Deflater deflater;
    Deflater runs;
    Deflater trial;
    std::vector<unsigned char> filtered;
    std::vector<unsigned char> dictionary;
    std::vector<unsigned char> scratch;
    std::vector<unsigned char> trialOut;
    std::vector<unsigned char> scratchRows;
    std::vector<unsigned char> rows[2];  // converted rows
};

// Rows [begin, end) filtered by their chosen types into `out` (replaced).
void FilterRows(const Job& job, uint32_t begin, uint32_t end, Worker& worker, std::vector<unsigned char>& out) {
    const PngImageRows& image = *job.image;
    const size_t stride = image.rowBytes + 1;
    out.resize(static_cast<size_t>(end - begin) * stride);
    if (begin == end) return;
    for (RowWalk walk(image, begin, worker.rows); walk.Index() < end; walk.Next()) {
        FilterRow(static_cast<FilterType>(job.types[walk.Index()]), walk.Row(), walk.Prior(), image.bytesPerPixel,
                  image.rowBytes, out.data() + static_cast<size_t>(walk.Index() - begin) * stride);
    }
}

// Filtered rows, their residues mostly runs of small values, compress
// about as well by runs alone as by deflate's search for repeats, and
// several times faster; unfiltered flat pictures and text need the search.
// A unit is kept filtered when its runs come out clearly smaller than a
// quick level-1 try of it unfiltered (level 6 makes about 0.7 of that).
constexpr double kFilteredWins = 0.72;

void ChooseRowFilters(Job& job, uint32_t begin, uint32_t end, Worker& worker) {
    const PngImageRows& image = *job.image;
    worker.scratch.resize(image.rowBytes + 1);
    if (begin == end) return;
    for (RowWalk walk(image, begin, worker.rows); walk.Index() < end; walk.Next()) {
        job.types[walk.Index()] = ChooseFilter(job.allowed, walk.Row(), walk.Prior(), image.bytesPerPixel,
                                               image.rowBytes, worker.scratch);
    }
}

// Rows [begin, end) in `slices` spread evenly, each a quarter of its stretch.
std::vector<std::pair<uint32_t, uint32_t>> SampleSlices(uint32_t begin, uint32_t end) {
    constexpr uint32_t kSlices = 4;
    const uint32_t stretch = std::max(1u, (end - begin) / kSlices);
    std::vector<std::pair<uint32_t, uint32_t>> slices;
    for (uint32_t at = begin; at < end; at += stretch) slices.emplace_back(at, std::min(end, at + std::max(1u, stretch / 4)));
    return slices;
}

// The sample rows filtered by their types, one slice after another.
void FilterSample(const Job& job, const std::vector<std::pair<uint32_t, uint32_t>>& slices, Worker& worker) {
    worker.filtered.clear();
    for (const auto& [from, to] : slices) {
        FilterRows(job, from, to, worker, worker.scratchRows);
        worker.filtered.insert(worker.filtered.end(), worker.scratchRows.begin(), worker.scratchRows.end());
    }
}

// Whether sample rows of the unit compress clearly smaller filtered and by
// runs than a quick try of them unfiltered.
bool FilteredWins(Job& job, uint32_t begin, uint32_t end, Worker& worker, bool& wins) {
    const auto slices = SampleSlices(begin, end);
    for (const auto& [from, to] : slices) ChooseRowFilters(job, from, to, worker);
    FilterSample(job, slices, worker);
    if (!worker.runs.Compress(nullptr, 0, worker.filtered.data(), worker.filtered.size(), true, worker.trialOut)) {
        return false;
    }
    const double runs = static_cast<double>(worker.trialOut.size());
    std::fill(job.types.begin() + begin, job.types.begin() + end, kNone);
    FilterSample(job, slices, worker);
    if (!worker.trial.Compress(nullptr, 0, worker.filtered.data(), worker.filtered.size(), true, worker.trialOut)) {
        return false;
    }
    wins = runs < kFilteredWins * static_cast<double>(worker.trialOut.size());
    return true;
}

// First pass: the filter of every row of the unit, tried on a sample of
// its rows; a unit kept filtered is compressed here already.
bool ChooseUnitFilters(Job& job, uint32_t unit, Worker& worker) {
    const uint32_t begin = UnitBegin(job, unit);
    const uint32_t end = UnitEnd(job, unit);
    if (const auto single = SingleFilter(job.allowed)) {
        std::fill(job.types.begin() + begin, job.types.begin() + end, *single);
        return true;
    }
    if (!(job.allowed & PNG_FILTER_NONE)) {
        ChooseRowFilters(job, begin, end, worker);
        return true;
    }
    bool filtered = false;
    if (!FilteredWins(job, begin, end, worker, filtered)) return false;
    if (!filtered) return true;  // the rows are left unfiltered
    ChooseRowFilters(job, begin, end, worker);
    FilterRows(job, begin, end, worker, worker.filtered);
    Checksum(job, unit, worker.filtered);
    // Runs need no dictionary: the piece fits wherever it ends up.
    job.compressed[unit] = 1;
    return worker.runs.Compress(nullptr, 0, worker.filtered.data(), worker.filtered.size(), unit + 1 == job.units,
                                job.pieces[unit]);
}

// Second pass: the unit compressed after the end of the unit before it.
bool CompressUnit(Job& job, uint32_t unit, Worker& worker) {
    if (job.compressed[unit]) return true;
    const PngImageRows& image = *job.image;
    const uint32_t begin = UnitBegin(job, unit);
    const uint32_t end = UnitEnd(job, unit);
    const size_t stride = image.rowBytes + 1;
    const uint32_t dictionaryRows = static_cast<uint32_t>(std::min<size_t>(begin, (kWindow + stride - 1) / stride));
    FilterRows(job, begin - dictionaryRows, begin, worker, worker.dictionary);
    const size_t dictionaryLength = std::min(kWindow, worker.dictionary.size());
    const unsigned char* dictionary = worker.dictionary.data() + (worker.dictionary.size() - dictionaryLength);
    FilterRows(job, begin, end, worker, worker.filtered);
    Checksum(job, unit, worker.filtered);
    return worker.deflater.Compress(dictionary, dictionaryLength, worker.filtered.data(), worker.filtered.size(),
                                    unit + 1 == job.units, job.pieces[unit]);
}

// ---- Threads ----

using UnitStep = bool (*)(Job&, uint32_t, Worker&);

// Runs `step` on every unit, on up to `threads` threads with this one.
bool RunUnits(Job& job, UnitStep step, unsigned threads) {
    std::atomic<uint32_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&]() noexcept {
        try {
            Worker worker(job);
            if (!worker.IsValid()) {
                failed = true;
                return;
            }
            for (uint32_t unit = next++; unit < job.units && !failed; unit = next++) {
                if (!step(job, unit, worker)) failed = true;
            }
        } catch (...) {
            failed = true;
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer helpers: this thread does the rest.
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    return !failed;
}

unsigned ThreadCount(int requested, uint32_t units) {
    unsigned threads = requested > 0 ? static_cast<unsigned>(requested)
                                     : std::min(kMostThreads, std::max(1u, std::thread::hardware_concurrency()));
    return std::max(1u, std::min(threads, units));
}

// ---- The stream ----

unsigned char HeaderLevelBits(int level, int strategy) {
    if (level < 0) level = 6;
    if (level < 2 || strategy >= Z_HUFFMAN_ONLY) return 0;
    if (level < 6) return 1;
    return level == 6 ? 2 : 3;
}

void Join(const Job& job, std::vector<unsigned char>& out) {
    const unsigned cmf = 0x78;  // deflate with a 32 KiB window
    unsigned flg = static_cast<unsigned>(HeaderLevelBits(job.level, job.strategy)) << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    size_t total = 6;
    for (const auto& piece : job.pieces) total += piece.size();
    out.clear();
    out.reserve(total);
    out.push_back(static_cast<unsigned char>(cmf));
    out.push_back(static_cast<unsigned char>(flg));
    uLong adler = adler32(0, nullptr, 0);
    for (uint32_t unit = 0; unit < job.units; ++unit) {
        out.insert(out.end(), job.pieces[unit].begin(), job.pieces[unit].end());
        adler = adler32_combine(adler, job.adlers[unit], static_cast<z_off_t>(job.lengths[unit]));
    }
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(adler >> shift));
}

bool Deflate(const PngImageRows& image, const PngCompression& compression, std::vector<unsigned char>& out) {
    Job job;
    job.image = &image;
    job.level = compression.level;
    job.strategy = compression.strategy;
    job.allowed = AllowedFilters(compression.filters);
    const size_t stride = image.rowBytes + 1;
    job.unitRows = static_cast<uint32_t>(std::max<size_t>(1, kUnitBytes / stride));
    job.units = (image.count + job.unitRows - 1) / job.unitRows;
    job.types.assign(image.count, kNone);
    job.pieces.resize(job.units);
    job.compressed.assign(job.units, 0);
    job.adlers.resize(job.units);
    job.lengths.resize(job.units);
    const unsigned threads = ThreadCount(compression.threads, job.units);
    if (!RunUnits(job, &ChooseUnitFilters, threads) || !RunUnits(job, &CompressUnit, threads)) return false;
    Join(job, out);
    return true;
}

}  // namespace

size_t PngFilterDistance(uint8_t colorType, uint8_t bitDepth) {
    size_t channels = 1;
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB:
        channels = 3;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        channels = 2;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        channels = 4;
        break;
    default:
        break;
    }
    return std::max<size_t>(1, channels * bitDepth / 8);
}

bool DeflatePngImage(const PngImageRows& image, const PngCompression& compression, std::vector<unsigned char>& out) {
    out.clear();
    if ((!image.rows && !image.convert) || image.count == 0 || image.rowBytes == 0 || image.bytesPerPixel == 0) return false;
    // One unit's bytes go to zlib in one call, whose lengths are 32-bit.
    if (image.rowBytes + 1 > 0x7fffffffu / 2) return false;
    try {
        if (Deflate(image, compression, out)) return true;
    } catch (const std::bad_alloc&) {
    }
    out.clear();
    return false;
}

}  // namespace CairoEditor
