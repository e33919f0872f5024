/*
 * Keeps elapsed time and fraction as of the last Update, which the constructor runs once; the
 * getters never read the clock, so progress stands still until Update is called.
 */
#include "capture/screenshot_dialog_timer.h"

#include "platform/win/clock.h"

#include <algorithm>

namespace Screenshot {

ScreenshotDialogTimer::ScreenshotDialogTimer(std::uint64_t durationMilliseconds)
    : start_(GetTickCount64()), now_(start_), duration_(durationMilliseconds) {
    Update();
}

std::uint64_t ScreenshotDialogTimer::Update() {
    now_ = GetTickCount64();
    elapsed_ = now_ >= start_ ? now_ - start_ : 0;
    fraction_ = duration_ == 0 ? 1.0 : std::min(1.0, static_cast<double>(elapsed_) / static_cast<double>(duration_));
    return elapsed_;
}

}  // namespace Screenshot
