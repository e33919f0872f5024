#include "editor/png_data_deflate.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

// Index: row filters and the choice among them; the units, their three
// ways of compression and their two passes (choosing filters,
// compressing); running the passes on threads, band by band when the rows
// are made in bands; joining the pieces into one zlib stream.

namespace CairoEditor {
namespace {

enum FilterType : unsigned char { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };
constexpr int kFilterFlags[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};
constexpr size_t kWindow = 32768;               // deflate's dictionary
constexpr size_t kUnitBytes = 512 * 1024;       // filtered bytes per unit, about
constexpr unsigned kMostThreads = 8;

// ---- Row filters ----

inline int PaethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

// Writes the filter byte and the filtered row; `prior` null is a row of
// zeros. The first pixel, which has nothing to its left, is done apart so
// that the loops over the rest carry no test.
void FilterRow(FilterType type, const unsigned char* row, const unsigned char* prior, size_t bpp, size_t length,
               unsigned char* out) {
    *out++ = type;
    const size_t head = std::min(bpp, length);
    switch (type) {
    case kNone:
        std::memcpy(out, row, length);
        return;
    case kSub:
        std::memcpy(out, row, head);
        for (size_t i = head; i < length; ++i) out[i] = static_cast<unsigned char>(row[i] - row[i - bpp]);
        return;
    case kUp:
        if (!prior) {
            std::memcpy(out, row, length);
            return;
        }
        for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(row[i] - prior[i]);
        return;
    case kAverage:
        if (!prior) {
            std::memcpy(out, row, head);
            for (size_t i = head; i < length; ++i) out[i] = static_cast<unsigned char>(row[i] - (row[i - bpp] >> 1));
            return;
        }
        for (size_t i = 0; i < head; ++i) out[i] = static_cast<unsigned char>(row[i] - (prior[i] >> 1));
        for (size_t i = head; i < length; ++i) {
            out[i] = static_cast<unsigned char>(row[i] - ((unsigned{row[i - bpp]} + prior[i]) >> 1));
        }
        return;
    case kPaeth:
        if (!prior) {
            // With a row of zeros above, Paeth predicts the left byte.
            std::memcpy(out, row, head);
            for (size_t i = head; i < length; ++i) out[i] = static_cast<unsigned char>(row[i] - row[i - bpp]);
            return;
        }
        for (size_t i = 0; i < head; ++i) out[i] = static_cast<unsigned char>(row[i] - prior[i]);
        for (size_t i = head; i < length; ++i) {
            out[i] = static_cast<unsigned char>(row[i] - PaethPredictor(row[i - bpp], prior[i], prior[i - bpp]));
        }
        return;
    }
}

#if defined(__SSE2__)
inline __m128i Load(const unsigned char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

inline __m128i PaethHalf(__m128i a, __m128i b, __m128i c) {
    const auto absolute = [](__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); };
    const __m128i pa = absolute(_mm_sub_epi16(b, c));
    const __m128i pb = absolute(_mm_sub_epi16(a, c));
    const __m128i pc = absolute(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
    // b where pb <= pc, else c; a where pa <= pb and pa <= pc.
    const __m128i takeB = _mm_cmpgt_epi16(pc, _mm_sub_epi16(pb, _mm_set1_epi16(1)));
    const __m128i bc = _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, c));
    const __m128i takeA = _mm_and_si128(_mm_cmpgt_epi16(pb, _mm_sub_epi16(pa, _mm_set1_epi16(1))),
                                        _mm_cmpgt_epi16(pc, _mm_sub_epi16(pa, _mm_set1_epi16(1))));
    return _mm_or_si128(_mm_and_si128(takeA, a), _mm_andnot_si128(takeA, bc));
}

// The predictions of a filter for the 16 bytes from `i` on; `i` is at
// least `bpp`, and the row above exists.
inline __m128i Predict(FilterType type, const unsigned char* row, const unsigned char* prior, size_t bpp, size_t i) {
    switch (type) {
    case kSub:
        return Load(row + i - bpp);
    case kUp:
        return Load(prior + i);
    case kAverage: {
        // avg_epu8 rounds up; the filter rounds down.
        const __m128i left = Load(row + i - bpp);
        const __m128i up = Load(prior + i);
        const __m128i odd = _mm_and_si128(_mm_xor_si128(left, up), _mm_set1_epi8(1));
        return _mm_sub_epi8(_mm_avg_epu8(left, up), odd);
    }
    case kPaeth: {
        const __m128i zero = _mm_setzero_si128();
        const __m128i a = Load(row + i - bpp);
        const __m128i b = Load(prior + i);
        const __m128i c = Load(prior + i - bpp);
        const __m128i low = PaethHalf(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
        const __m128i high = PaethHalf(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
        return _mm_packus_epi16(low, high);
    }
    default:
        return _mm_setzero_si128();
    }
}
#endif

// Bytes [from, to) of the row filtered by `type`, as signed, summed by
// size; `prior` null is a row of zeros.
unsigned long PlainCost(FilterType type, const unsigned char* row, const unsigned char* prior, size_t bpp, size_t from,
                        size_t to) {
    unsigned long sum = 0;
    for (size_t i = from; i < to; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int up = prior ? prior[i] : 0;
        const int upLeft = prior && i >= bpp ? prior[i - bpp] : 0;
        int predicted = 0;
        switch (type) {
        case kSub: predicted = left; break;
        case kUp: predicted = up; break;
        case kAverage: predicted = (left + up) >> 1; break;
        case kPaeth: predicted = PaethPredictor(left, up, upLeft); break;
        default: break;
        }
        const unsigned residue = static_cast<unsigned char>(row[i] - predicted);
        sum += residue < 128 ? residue : 256u - residue;
    }
    return sum;
}

// The signed sum of the row filtered by `type`, without writing the
// filtered bytes: what the choice among the filters compares.
unsigned long FilterCost(FilterType type, const unsigned char* row, const unsigned char* prior, size_t bpp,
                         size_t length) {
#if defined(__SSE2__)
    // The first pixel, with nothing to its left, the bytes after the last
    // whole 16 and a row of zeros above go the plain way.
    if (prior && length >= bpp + 16) {
        const __m128i zero = _mm_setzero_si128();
        __m128i sums = zero;
        size_t i = bpp;
        for (; i + 16 <= length; i += 16) {
            const __m128i residue = _mm_sub_epi8(Load(row + i), Predict(type, row, prior, bpp, i));
            // As signed bytes, by size: the smaller of x and -x unsigned.
            const __m128i size = _mm_min_epu8(residue, _mm_sub_epi8(zero, residue));
            sums = _mm_add_epi64(sums, _mm_sad_epu8(size, zero));
        }
        // Each half holds at most 255 a byte of a row far below 2^32 bytes.
        const unsigned long middle = static_cast<unsigned long>(static_cast<uint32_t>(_mm_cvtsi128_si32(sums))) +
                                     static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        return PlainCost(type, row, prior, bpp, 0, bpp) + middle + PlainCost(type, row, prior, bpp, i, length);
    }
#endif
    return PlainCost(type, row, prior, bpp, 0, length);
}

// The allowed filter with the smallest sum, the earlier one on a tie.
FilterType ChooseFilter(int allowed, const unsigned char* row, const unsigned char* prior, size_t bpp, size_t length) {
    FilterType best = kNone;
    unsigned long bestSum = ~0ul;
    for (int type = kNone; type <= kPaeth; ++type) {
        if (!(allowed & kFilterFlags[type])) continue;
        const unsigned long sum = FilterCost(static_cast<FilterType>(type), row, prior, bpp, length);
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

// How a unit is compressed.
enum UnitMode : unsigned char {
    kDeflateUnfiltered,  // every row unfiltered, at the level asked
    kRuns,               // filtered rows, by runs, in the first pass already
    kDeflateFiltered,    // filtered rows, at the level asked
};

struct Job {
    const PngImageRows* image;
    int level;
    int strategy;
    int allowed;
    uint32_t unitRows;
    uint32_t units;
    std::vector<unsigned char> types;  // per row
    std::vector<unsigned char> modes;  // per unit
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
// are, converted ones through two buffers taken in turn. No row past the
// end is read: with rows made in bands it may not exist yet.
class RowWalk {
public:
    RowWalk(const PngImageRows& image, uint32_t begin, uint32_t end, std::vector<unsigned char> (&buffers)[2])
        : image_(image), buffers_(buffers), row_(begin), end_(std::min(end, image.count)) {
        if (image.convert) {
            for (auto& buffer : buffers) buffer.resize(image.rowBytes);
        }
        prior_ = begin == 0 ? nullptr : Fetch(begin - 1, 1);
        current_ = Fetch(begin, 0);
    }
    bool Done() const { return row_ >= end_; }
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
        if (row >= end_) return nullptr;
        if (!image_.convert) return image_.rows[row];
        image_.convert(image_.source, row, buffers_[slot].data());
        return buffers_[slot].data();
    }

    const PngImageRows& image_;
    std::vector<unsigned char> (&buffers_)[2];
    uint32_t row_;
    const uint32_t end_;
    int slot_ = 0;
    const unsigned char* prior_ = nullptr;
    const unsigned char* current_ = nullptr;
};

void Checksum(Job& job, uint32_t unit, const std::vector<unsigned char>& filtered) {
    job.adlers[unit] = adler32(adler32(0, nullptr, 0), filtered.data(), static_cast<uInt>(filtered.size()));
    job.lengths[unit] = filtered.size();
}

// The strategy for filtered rows at the level asked: zlib's own for
// filtered data unless the caller chose one.
int FilteredStrategy(int strategy) { return strategy == Z_DEFAULT_STRATEGY ? Z_FILTERED : strategy; }

// Per thread: the buffers a unit needs, kept from one unit to the next.
struct Worker {
    explicit Worker(const Job& job)
        : deflater(job.level, job.strategy),
          filteredDeflater(job.level, FilteredStrategy(job.strategy)),
          runs(job.level, Z_RLE),
          trial(1, Z_DEFAULT_STRATEGY) {}
    bool IsValid() const {
        return deflater.IsValid() && filteredDeflater.IsValid() && runs.IsValid() && trial.IsValid();
    }
    Deflater deflater;
    Deflater filteredDeflater;
    Deflater runs;
    Deflater trial;
    std::vector<unsigned char> filtered;
    std::vector<unsigned char> dictionary;
    std::vector<unsigned char> trialOut;
    std::vector<unsigned char> output;  // a unit's compressed bytes
    std::vector<unsigned char> scratchRows;
    std::vector<unsigned char> rows[2];  // converted rows
};

// Rows [begin, end) filtered by their chosen types into `out` (replaced).
void FilterRows(const Job& job, uint32_t begin, uint32_t end, Worker& worker, std::vector<unsigned char>& out) {
    const PngImageRows& image = *job.image;
    const size_t stride = image.rowBytes + 1;
    out.resize(static_cast<size_t>(end - begin) * stride);
    if (begin == end) return;
    for (RowWalk walk(image, begin, end, worker.rows); !walk.Done(); walk.Next()) {
        FilterRow(static_cast<FilterType>(job.types[walk.Index()]), walk.Row(), walk.Prior(), image.bytesPerPixel,
                  image.rowBytes, out.data() + static_cast<size_t>(walk.Index() - begin) * stride);
    }
}

void ChooseRowFilters(Job& job, uint32_t begin, uint32_t end, Worker& worker) {
    const PngImageRows& image = *job.image;
    if (begin == end) return;
    for (RowWalk walk(image, begin, end, worker.rows); !walk.Done(); walk.Next()) {
        job.types[walk.Index()] = ChooseFilter(job.allowed, walk.Row(), walk.Prior(), image.bytesPerPixel,
                                               image.rowBytes);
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

// The choice among the three ways, from sample rows of the unit: by runs,
// a quick deflate of them filtered, and one of them unfiltered.
// Filtered rows whose residues are mostly runs of small values (smooth
// gradients) compress about as well by runs alone as by deflate's search
// for repeats, and several times faster: runs are taken when they beat the
// quick try of the filtered rows and come out clearly smaller than the
// unfiltered one (level 6 makes about 0.7 of a level-1 try). Otherwise
// the filters are kept when they shrink the quick try clearly: gradients
// among flat panels, lines and shapes; flat interface pictures and text
// compress better unfiltered.
constexpr double kRunsWin = 0.72;
constexpr double kFiltersWin = 0.8;

UnitMode PickMode(double runs, double filteredTry, double unfilteredTry) {
    if (runs <= filteredTry && runs < kRunsWin * unfilteredTry) return kRuns;
    return filteredTry < kFiltersWin * unfilteredTry ? kDeflateFiltered : kDeflateUnfiltered;
}

bool TrialSize(Deflater& deflater, Worker& worker, double& size) {
    if (!deflater.Compress(nullptr, 0, worker.filtered.data(), worker.filtered.size(), true, worker.trialOut)) {
        return false;
    }
    size = static_cast<double>(worker.trialOut.size());
    return true;
}

// Tries the sample rows of the unit each way; the row types are left none.
bool ChooseMode(Job& job, uint32_t begin, uint32_t end, Worker& worker, UnitMode& mode) {
    const auto slices = SampleSlices(begin, end);
    for (const auto& [from, to] : slices) ChooseRowFilters(job, from, to, worker);
    FilterSample(job, slices, worker);
    double runs = 0, filteredTry = 0, unfilteredTry = 0;
    if (!TrialSize(worker.runs, worker, runs) || !TrialSize(worker.trial, worker, filteredTry)) return false;
    std::fill(job.types.begin() + begin, job.types.begin() + end, kNone);
    FilterSample(job, slices, worker);
    if (!TrialSize(worker.trial, worker, unfilteredTry)) return false;
    mode = PickMode(runs, filteredTry, unfilteredTry);
    return true;
}

// The unit's compressed bytes, kept at their size: the room zlib may need
// is many times what it uses, on every unit.
bool KeepPiece(Job& job, uint32_t unit, const Worker& worker) {
    job.pieces[unit].assign(worker.output.begin(), worker.output.end());
    return true;
}

// First pass: the filter of every row of the unit, from its way of
// compression tried on a sample of its rows; a unit compressed by runs is
// compressed here already.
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
    UnitMode mode = kDeflateUnfiltered;
    if (!ChooseMode(job, begin, end, worker, mode)) return false;
    job.modes[unit] = mode;
    if (mode == kDeflateUnfiltered) return true;  // the rows are left unfiltered
    ChooseRowFilters(job, begin, end, worker);
    if (mode == kDeflateFiltered) return true;
    FilterRows(job, begin, end, worker, worker.filtered);
    Checksum(job, unit, worker.filtered);
    // Runs need no dictionary: the piece fits wherever it ends up.
    job.compressed[unit] = 1;
    return worker.runs.Compress(nullptr, 0, worker.filtered.data(), worker.filtered.size(), unit + 1 == job.units,
                                worker.output) &&
           KeepPiece(job, unit, worker);
}

// Rows before `begin` that the second pass reads as the dictionary.
uint32_t DictionaryRows(const Job& job, uint32_t begin) {
    const size_t stride = job.image->rowBytes + 1;
    return static_cast<uint32_t>(std::min<size_t>(begin, (kWindow + stride - 1) / stride));
}

// Second pass: the unit compressed after the end of the unit before it.
bool CompressUnit(Job& job, uint32_t unit, Worker& worker) {
    if (job.compressed[unit]) return true;
    const uint32_t begin = UnitBegin(job, unit);
    const uint32_t end = UnitEnd(job, unit);
    FilterRows(job, begin - DictionaryRows(job, begin), begin, worker, worker.dictionary);
    const size_t dictionaryLength = std::min(kWindow, worker.dictionary.size());
    const unsigned char* dictionary = worker.dictionary.data() + (worker.dictionary.size() - dictionaryLength);
    FilterRows(job, begin, end, worker, worker.filtered);
    Checksum(job, unit, worker.filtered);
    Deflater& deflater = job.modes[unit] == kDeflateFiltered ? worker.filteredDeflater : worker.deflater;
    return deflater.Compress(dictionary, dictionaryLength, worker.filtered.data(), worker.filtered.size(),
                             unit + 1 == job.units, worker.output) &&
           KeepPiece(job, unit, worker);
}

// ---- Threads ----

// Units [first, end), shared out among the threads: the filters of every
// unit are chosen, and a unit is compressed as soon as its own filters
// and those of the unit before it (its dictionary's rows) are chosen.
// When the rows are made in bands, each phase has a band of its own.
struct Phase {
    uint32_t first;
    uint32_t end;
};

// Runs the phases in order on up to `threads` threads. Each thread keeps
// its buffers from phase to phase; all wait for each other at the end of
// a phase. When the rows are made in bands, a phase's band is made before
// it: by this thread at the end of the phase before, while no other reads
// a row; or, when the source holds two bands, by this thread alone while
// the others still read the band before, the next band then read once
// they are done with it.
class PhaseRunner {
public:
    PhaseRunner(Job& job, std::vector<Phase> phases)
        : job_(job), phases_(std::move(phases)), chosen_(new std::atomic<bool>[job.units]()) {}

    bool Run(unsigned threads) {
        if (phases_.empty()) return true;
        ahead_ = threads > 1 && job_.image->prepare && job_.image->publish;
        const bool prepared = !ahead_;
        if (prepared && !PrepareFor(0)) return false;
        std::vector<std::thread> helpers;
        {
            // The helpers start once their number is known.
            const std::lock_guard<std::mutex> lock(mutex_);
            // Making bands ahead, this thread only makes them.
            const unsigned wanted = ahead_ ? threads : threads - 1;
            try {
                for (unsigned i = 0; i < wanted; ++i) helpers.emplace_back([this] { Work(false); });
            } catch (const std::system_error&) {
                // Fewer helpers: the threads there are do the rest.
            }
            if (ahead_ && helpers.empty()) ahead_ = false;
            members_ = static_cast<unsigned>(helpers.size()) + (ahead_ ? 0 : 1);
        }
        if (ahead_) {
            MakeBandsAhead();
        } else if (prepared || PrepareFor(0)) {
            Work(true);
        } else {
            failed_ = true;  // no helper runs: nothing waits for this thread
        }
        for (std::thread& helper : helpers) helper.join();
        return !failed_;
    }

private:
    bool InBands() const { return job_.image->prepare != nullptr; }

    // The rows of the band of `phase`: the dictionary rows before it, and
    // the row above them, included.
    bool PrepareBand(size_t phase) {
        const uint32_t begin = UnitBegin(job_, phases_[phase].first);
        const uint32_t dictionary = DictionaryRows(job_, begin);
        const uint32_t first = begin - dictionary - (begin > dictionary ? 1 : 0);
        return job_.image->prepare(job_.image->closure, first, UnitEnd(job_, phases_[phase].end - 1));
    }

    // Other threads wait on the band: a failure to make it, thrown or not,
    // must reach them as a failure.
    bool TryPrepareBand(size_t phase) noexcept {
        try {
            return PrepareBand(phase);
        } catch (...) {
            return false;
        }
    }

    bool PrepareFor(size_t phase) {
        if (!InBands()) return true;
        if (!TryPrepareBand(phase)) return false;
        if (job_.image->publish) job_.image->publish(job_.image->closure);
        return true;
    }

    // This thread's part when bands are made ahead: the next band is made
    // while the others read the one before, and handed over once they are
    // done with it.
    void MakeBandsAhead() {
        const size_t bands = phases_.size();
        for (size_t band = 0; band < bands; ++band) {
            const bool made = !failed_ && TryPrepareBand(band);
            std::unique_lock<std::mutex> lock(mutex_);
            // The band before is read to its end once its phase is over.
            done_.wait(lock, [&] { return opened_ >= band; });
            if (!made || failed_) {
                // The others go through their phases without work.
                failed_ = true;
                published_ = bands;
                done_.notify_all();
                return;
            }
            job_.image->publish(job_.image->closure);
            published_ = band + 1;
            done_.notify_all();
        }
    }

    // Opens the phase after `phase`; under the lock.
    void OpenAfter(size_t phase) {
        arrived_ = 0;
        next_ = 0;
        opened_ = phase + 1;
        done_.notify_all();
    }

    void FinishPhase(size_t phase, bool calling) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrived_;
        if (ahead_) {
            // The last to arrive opens the next phase.
            if (arrived_ == members_) {
                OpenAfter(phase);
            } else {
                done_.wait(lock, [&] { return opened_ > phase; });
            }
            return;
        }
        if (!calling) {
            if (arrived_ == members_) done_.notify_all();
            done_.wait(lock, [&] { return opened_ > phase; });
            return;
        }
        done_.wait(lock, [&] { return arrived_ == members_; });
        const bool more = phase + 1 < phases_.size();
        if (more && !failed_ && !PrepareFor(phase + 1)) failed_ = true;
        OpenAfter(phase);
    }

    // The first half of a phase's tasks choose the units' filters, the
    // second half compress them: a thread that takes a compression waits
    // only for choices that other threads are making already.
    bool RunTask(const Phase& phase, uint32_t task, Worker& worker) {
        const uint32_t units = phase.end - phase.first;
        if (task < units) {
            const uint32_t unit = phase.first + task;
            const bool chosen = ChooseUnitFilters(job_, unit, worker);
            chosen_[unit].store(true, std::memory_order_release);
            return chosen;
        }
        const uint32_t unit = phase.first + (task - units);
        // Nothing is compressed once a step failed.
        if (!AwaitChosen(unit) || (unit > 0 && !AwaitChosen(unit - 1))) return true;
        return CompressUnit(job_, unit, worker);
    }

    bool AwaitChosen(uint32_t unit) {
        while (!chosen_[unit].load(std::memory_order_acquire)) {
            if (failed_) return false;
            std::this_thread::yield();
        }
        return true;
    }

    // Made ahead, a band is read once it is handed over.
    void AwaitBand(size_t phase) {
        if (!ahead_) return;
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return published_ > phase; });
    }

    void Work(bool calling) noexcept {
        {
            const std::lock_guard<std::mutex> gate(mutex_);
        }
        std::optional<Worker> worker;
        try {
            worker.emplace(job_);
            if (!worker->IsValid()) failed_ = true;
        } catch (...) {
            failed_ = true;
        }
        for (size_t phase = 0; phase < phases_.size(); ++phase) {
            const Phase& current = phases_[phase];
            AwaitBand(phase);
            const uint32_t tasks = 2 * (current.end - current.first);
            for (uint32_t task = next_++; task < tasks && !failed_; task = next_++) {
                try {
                    if (!RunTask(current, task, *worker)) failed_ = true;
                } catch (...) {
                    failed_ = true;
                }
            }
            FinishPhase(phase, calling);
        }
    }

    Job& job_;
    std::vector<Phase> phases_;
    std::unique_ptr<std::atomic<bool>[]> chosen_;  // per unit: its filters are chosen
    bool ahead_ = false;
    std::atomic<uint32_t> next_{0};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::condition_variable done_;
    unsigned members_ = 1;
    unsigned arrived_ = 0;
    size_t opened_ = 0;     // phases over, the one after them opened
    size_t published_ = 0;  // bands handed over to be read
};

unsigned ThreadCount(int requested, uint32_t units) {
    unsigned threads = requested > 0 ? static_cast<unsigned>(requested)
                                     : std::min(kMostThreads, std::max(1u, std::thread::hardware_concurrency()));
    return std::max(1u, std::min(threads, units));
}

// All units at once, or band by band when the rows are made in bands:
// then a band holds two units for every thread.
std::vector<Phase> MakePhases(const Job& job, unsigned threads) {
    const uint32_t span = job.image->prepare ? std::max(1u, 2 * threads) : job.units;
    std::vector<Phase> phases;
    for (uint32_t first = 0; first < job.units; first += span) {
        phases.push_back({first, std::min(job.units, first + span)});
    }
    return phases;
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
    job.modes.assign(job.units, kDeflateUnfiltered);
    job.pieces.resize(job.units);
    job.compressed.assign(job.units, 0);
    job.adlers.resize(job.units);
    job.lengths.resize(job.units);
    const unsigned threads = ThreadCount(compression.threads, job.units);
    PhaseRunner runner(job, MakePhases(job, threads));
    if (!runner.Run(threads)) return false;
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
