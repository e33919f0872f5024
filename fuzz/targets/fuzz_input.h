#pragma once

// Helpers the fuzz targets share: the input as bytes, text and numbers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace fuzzing {

inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) { return {data, size}; }

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A property every input must keep; breaking it is a finding, like a crash.
inline void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace fuzzing
