#include "capture/row_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace Screenshot {
namespace {

// Every row of the range is handed out exactly once and nothing outside
// it, whether the work is split or not.
TEST(RowBands, EveryRowOnceAndNothingElse) {
    struct Case {
        LONG top;
        LONG bottom;
        std::size_t rowPixels;
    };
    const Case cases[] = {
        {0, 0, 3840},           // no rows
        {7, 3, 3840},           // an empty range the wrong way round
        {5, 6, kParallelPixels},  // one row, however wide
        {0, 2160, 3840},        // a 4K frame, split
        {-10, 7, kParallelPixels / 4},  // split rows starting above zero
        {3, 1000, 1},           // many narrow rows, not split
        {0, 3, kParallelPixels},  // fewer rows than bands
    };
    for (const Case& c : cases) {
        const LONG first = std::min(c.top, c.bottom) - 2;
        const LONG count = std::max(c.top, c.bottom) + 2 - first;
        auto seen = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(count));
        ForEachRowBand(c.top, c.bottom, c.rowPixels, [&](LONG from, LONG end) {
            for (LONG y = from; y < end; ++y) seen[static_cast<std::size_t>(y - first)]++;
        });
        for (LONG y = first; y < first + count; ++y) {
            const int expected = y >= c.top && y < c.bottom ? 1 : 0;
            EXPECT_EQ(seen[static_cast<std::size_t>(y - first)].load(), expected)
                << "row " << y << " of [" << c.top << ", " << c.bottom << ")";
        }
    }
}

}  // namespace
}  // namespace Screenshot
