/*
 * Converts between the system clock and Windows file time by shifting the epoch and counting in
 * microseconds, and splits the current time into two 32-bit halves.
 */
#include "platform/win/system_time.h"

#include "platform/win/clock.h"

namespace platform {

namespace {
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDifferenceSeconds = 11644473600;
}

// Whole microseconds times 10, so the last decimal digit is 0. 1970-01-01 gives
// 116444736000000000.
std::uint64_t ToFileTime(std::chrono::system_clock::time_point time) {
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    return static_cast<std::uint64_t>((since + kEpochDifferenceSeconds * 1000000) * 10);
}

std::chrono::system_clock::time_point FromFileTime(std::uint64_t fileTime) {
    // Dividing first makes any input fit the signed type, which must go negative for dates before
    // 1970.
    const auto micros = static_cast<std::int64_t>(fileTime / 10) - kEpochDifferenceSeconds * 1000000;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::microseconds(micros)));
}

}  // namespace platform

void GetSystemTimeAsFileTime(FILETIME* time) {
    if (!time) return;
    const std::uint64_t value = platform::ToFileTime(platform::CurrentClock().WallNow());
    time->dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
    time->dwHighDateTime = static_cast<DWORD>(value >> 32);
}
