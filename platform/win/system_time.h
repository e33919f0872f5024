#pragma once

// The wall-clock time in Windows file-time units, read from the injectable clock.

#include "platform/win/types.h"

#include <chrono>
#include <cstdint>

struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};

void GetSystemTimeAsFileTime(FILETIME* time);

namespace platform {

// 100-nanosecond intervals since 1601-01-01 UTC.
std::uint64_t ToFileTime(std::chrono::system_clock::time_point time);
std::chrono::system_clock::time_point FromFileTime(std::uint64_t fileTime);

}  // namespace platform
