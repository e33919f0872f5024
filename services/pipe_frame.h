#pragma once

// The frame of one control-pipe message: a little-endian u32 total size,
// a u32 message id, then UTF-16 text ended by a NUL unit. Frames come from
// another process, so unpacking trusts nothing in them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Pipes {

// Both ends of the pipe read and write whole messages into buffers of this size.
inline constexpr std::uint32_t kPipeBufferSize = 8192;
// Total size field and message id.
inline constexpr std::uint32_t kPipeFrameHeaderSize = 8;

struct UnpackedPipeFrame {
    bool ok = false;
    std::uint32_t id = 0;
    std::wstring text;
};

}  // namespace Pipes

// Writes a frame into buffer; size holds the capacity in and the frame's
// size out. When the frame does not fit, false, and size is left alone;
// the total is still written first when the buffer holds the field, since
// a caller may read it to learn how much room the frame needs.
bool PackPipeFrame(std::uint8_t* buffer, std::uint32_t* size, std::uint32_t id, std::wstring_view text);

// Reads a frame out of the bytes that arrived. A frame whose total is
// zero, shorter than a header and a NUL, odd in its text, larger than what
// arrived or than a pipe buffer, or whose last unit is no NUL, is refused.
// The text ends at its first NUL.
Pipes::UnpackedPipeFrame UnpackPipeFrame(std::span<const std::uint8_t> received);

// The decimal form of a signed 64-bit number, as plain messages carry numbers.
std::wstring Int64ToText(std::int64_t value);
