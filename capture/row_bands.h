#pragma once

// Work over the rows of a picture split into bands that run side by side:
// a frame-sized pass (the overlay's first frame is 8 million pixels of
// memory written for the first time) takes a fraction of the time on
// several cores, while small passes stay on the calling thread.

#include "platform/win/types.h"

#include <cstddef>
#include <functional>

namespace Screenshot {

// Calls `work(first, end)` for bands of the rows [top, bottom) that
// together cover each row once; returns when all are done. Bands run on
// helper threads only when the rows hold at least `kParallelPixels`
// pixels of `rowPixels` each; a helper that can't be started leaves its
// band to the calling thread.
void ForEachRowBand(LONG top, LONG bottom, std::size_t rowPixels, const std::function<void(LONG, LONG)>& work);

constexpr std::size_t kParallelPixels = std::size_t{1} << 20;

}  // namespace Screenshot
