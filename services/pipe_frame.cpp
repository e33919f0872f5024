/*
 * Packs an id and a text into a byte frame and takes one apart again. Both directions share the
 * little-endian helpers, and the unpacker checks the stated total before using it as an index. A
 * refused frame comes back with ok false and no text.
 */
#include "services/pipe_frame.h"

#include "platform/win/text.h"

#include <cstring>
#include <vector>

namespace {

void PutU32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

// Where the text of a frame ends: at its first NUL unit.
std::size_t TextBytesBeforeNul(std::span<const std::uint8_t> text) {
    // Steps by whole units, so zero bytes from two neighbours don't count: 41 00 00 01 has none
    // that ends the text.
    for (std::size_t at = 0; at + 1 < text.size(); at += 2) {
        if (text[at] == 0 && text[at + 1] == 0) return at;
    }
    return text.size();
}

bool IsWellFormedTotal(std::uint32_t total, std::size_t received) {
    // Checked first, since the subtraction below would wrap for a total under 8. The smallest
    // total is 10; 12 carries one unit of text, 11 is refused as odd.
    if (total < Pipes::kPipeFrameHeaderSize + 2) return false;
    if (total > received || total > Pipes::kPipeBufferSize) return false;
    return (total - Pipes::kPipeFrameHeaderSize) % 2 == 0;
}

}  // namespace

bool PackPipeFrame(std::uint8_t* buffer, std::uint32_t* size, std::uint32_t id, std::wstring_view text) {
    if (buffer == nullptr || size == nullptr) return false;
    const std::vector<std::uint8_t> units = platform::WideToUtf16LeBytes(text);
    const std::size_t total = Pipes::kPipeFrameHeaderSize + units.size() + 2;
    // A text too long for the size field can't fit any buffer; the field then holds the largest value.
    const std::uint32_t totalField = total > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(total);
    if (*size >= 4) PutU32(buffer, totalField);
    // For the text "ab" the total is 8 + 4 + 2 = 14; a capacity of 10 ends here with 14 in the
    // first four bytes.
    if (*size < total) return false;
    PutU32(buffer + 4, id);
    if (!units.empty()) std::memcpy(buffer + Pipes::kPipeFrameHeaderSize, units.data(), units.size());
    buffer[total - 2] = 0;
    buffer[total - 1] = 0;
    *size = totalField;
    return true;
}

Pipes::UnpackedPipeFrame UnpackPipeFrame(std::span<const std::uint8_t> received) {
    Pipes::UnpackedPipeFrame frame;
    if (received.size() < Pipes::kPipeFrameHeaderSize) return frame;
    const std::uint32_t total = GetU32(received.data());
    if (!IsWellFormedTotal(total, received.size())) return frame;
    if (received[total - 2] != 0 || received[total - 1] != 0) return frame;
    const std::span<const std::uint8_t> text =
        received.subspan(Pipes::kPipeFrameHeaderSize, total - Pipes::kPipeFrameHeaderSize - 2);
    frame.id = GetU32(received.data() + 4);
    frame.text = platform::Utf16LeBytesToWide(text.first(TextBytesBeforeNul(text)));
    frame.ok = true;
    return frame;
}

std::wstring Int64ToText(std::int64_t value) { return std::to_wstring(value); }
