#pragma once

// The loaded objects of the process, found in its maps: every file mapped
// from its start with an ELF header there. Async-signal-safe.

#include "platform/win/minidump_process.h"

#include <cstddef>
#include <cstdint>

namespace platform::minidump {

constexpr std::size_t kMaximumBuildIdBytes = 64;

struct LoadedObject {
    std::uint64_t base = 0;
    std::uint64_t size = 0;
    Span path;
    std::uint8_t buildId[kMaximumBuildIdBytes] = {};
    std::size_t buildIdSize = 0;
};

std::size_t FindLoadedObjects(const Region* regions, std::size_t regionCount, LoadedObject* objects,
                              std::size_t capacity);

}  // namespace platform::minidump
