/*
 * Splits a row range into bands, starts a helper thread for each band after the first and works
 * through the first on the calling thread before joining the helpers. With a band count of one,
 * the loop that starts threads has nothing to do.
 */
#include "capture/row_bands.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace Screenshot {
namespace {

constexpr unsigned kMaxBands = 4;

unsigned BandCount(LONG rows, std::size_t rowPixels) {
    if (rows <= 1 || static_cast<std::size_t>(rows) * rowPixels < kParallelPixels) return 1;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({kMaxBands, cores, static_cast<unsigned>(rows)});
}

}  // namespace

void ForEachRowBand(LONG top, LONG bottom, std::size_t rowPixels, const std::function<void(LONG, LONG)>& work) {
    if (bottom <= top) return;
    const unsigned bands = BandCount(bottom - top, rowPixels);
    // Rounded up so that no row is left over: 10 rows in 4 bands give a step of 3 and bands of 3,
    // 3, 3 and 1 rows.
    const LONG step = (bottom - top + static_cast<LONG>(bands) - 1) / static_cast<LONG>(bands);
    std::vector<std::thread> helpers;
    std::vector<std::pair<LONG, LONG>> leftOver;
    for (LONG first = top + step; first < bottom; first += step) {
        const LONG end = std::min(bottom, first + step);
        try {
            helpers.emplace_back(work, first, end);
        } catch (const std::system_error&) {
            leftOver.emplace_back(first, end);
        }
    }
    work(top, std::min(bottom, top + step));
    for (const auto& [first, end] : leftOver) work(first, end);
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace Screenshot
