#pragma once

// A progress timer over the layer's clock: how far a fixed duration has
// run. Reads the 64-bit tick count, so a wrap of the 32-bit count after
// 49.7 days can't end it early.

#include <cstdint>

namespace Screenshot {

class ScreenshotDialogTimer {
public:
    explicit ScreenshotDialogTimer(std::uint64_t durationMilliseconds);
    virtual ~ScreenshotDialogTimer() = default;

    // Reads the clock; returns the milliseconds since construction.
    std::uint64_t Update();
    bool IsRunning() const { return elapsed_ < duration_; }
    std::uint64_t Elapsed() const { return elapsed_; }
    // 0 to 1; 1 for a zero duration.
    double Fraction() const { return fraction_; }

private:
    std::uint64_t start_ = 0;
    std::uint64_t now_ = 0;
    std::uint64_t elapsed_ = 0;
    std::uint64_t duration_ = 0;
    double fraction_ = 0;
};

}  // namespace Screenshot
