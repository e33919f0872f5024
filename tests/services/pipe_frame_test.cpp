/*
 * Pins the byte layout that PackPipeFrame writes and UnpackPipeFrame accepts: a 4-byte total, a
 * 4-byte id, both little endian, then the text as UTF-16 and a 2-byte NUL. Pack wraps the packer,
 * and its bytes go either into a comparison with literal bytes or back through the unpacker. The
 * refusal tests hand in frames that break this layout or exceed the pipe buffer. Int64ToText is
 * checked separately.
 */
#include "services/pipe_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 0xEE fill exposes a byte the packer skips, which a zeroed buffer would hide. size goes in as
// the capacity and comes out as the frame length; an empty result means the packer refused.
Bytes Pack(std::uint32_t id, const std::wstring& text, std::uint32_t capacity = Pipes::kPipeBufferSize) {
    Bytes buffer(capacity, 0xEE);
    std::uint32_t size = capacity;
    if (!PackPipeFrame(buffer.data(), &size, id, text)) return {};
    buffer.resize(size);
    return buffer;
}

TEST(PipeFrameTest, EmptyTextGivesTenBytes) {
    const Bytes expected = {10, 0, 0, 0, 0x01, 0x90, 0, 0, 0, 0};
    EXPECT_EQ(Pack(0x9001, L""), expected);
}

TEST(PipeFrameTest, TextIsUtf16LittleEndianWithSurrogates) {
    const Bytes expected = {16, 0, 0, 0, 0x1B, 0x90, 0, 0, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0};
    EXPECT_EQ(Pack(0x901B, L"a\U0001F600"), expected);
}

TEST(PipeFrameTest, RoundTripKeepsIdAndText) {
    // 4091 units is the longest text that fits: 8 + 2 * 4091 + 2 = 8192 bytes.
    for (const std::wstring& text : {std::wstring(), std::wstring(L"/home/u/Pictures/shot 1.png"),
                                     std::wstring(L"\u0416\u00e9\U0001F600"), std::wstring(4091, L'x')}) {
        const Bytes frame = Pack(0x9024, text);
        ASSERT_FALSE(frame.empty()) << text.size();
        const Pipes::UnpackedPipeFrame unpacked = UnpackPipeFrame(frame);
        EXPECT_TRUE(unpacked.ok);
        EXPECT_EQ(unpacked.id, 0x9024u);
        EXPECT_EQ(unpacked.text, text);
    }
}

// One unit more needs 8 + 2 * 4092 + 2 = 8194 bytes. size stays as passed in, so the caller learns
// the needed room from the buffer's start.
TEST(PipeFrameTest, FrameLargerThanTheBufferIsNotWritten) {
    Bytes buffer(Pipes::kPipeBufferSize, 0);
    std::uint32_t size = Pipes::kPipeBufferSize;
    EXPECT_FALSE(PackPipeFrame(buffer.data(), &size, 0x9003, std::wstring(4092, L'x')));
    EXPECT_EQ(size, Pipes::kPipeBufferSize);
    EXPECT_EQ(buffer[0] | (buffer[1] << 8), 8194);  // the total tells how much room it needs
}

// Three bytes cannot hold even the 4-byte total, so the packer must fail before its first store.
TEST(PipeFrameTest, TinyBufferIsLeftUntouched) {
    std::uint8_t buffer[3] = {7, 7, 7};
    std::uint32_t size = sizeof buffer;
    EXPECT_FALSE(PackPipeFrame(buffer, &size, 1, L""));
    EXPECT_EQ(buffer[0], 7);
    EXPECT_FALSE(PackPipeFrame(nullptr, &size, 1, L""));
}

TEST(PipeFrameTest, EmbeddedNulCutsTheText) {
    // The count 5 carries the NUL and "cd" into the string; without it the literal would already
    // end at "ab".
    const Bytes frame = Pack(0x9004, std::wstring(L"ab\0cd", 5));
    const Pipes::UnpackedPipeFrame unpacked = UnpackPipeFrame(frame);
    EXPECT_TRUE(unpacked.ok);
    EXPECT_EQ(unpacked.text, L"ab");
}

TEST(PipeFrameTest, FrameShorterThanWhatArrivedIsRead) {
    // The total says 14 (8 + 4 + 2) while 17 bytes arrive; the reader must go by the total.
    Bytes frame = Pack(0x9005, L"ok");
    frame.insert(frame.end(), {1, 2, 3});
    const Pipes::UnpackedPipeFrame unpacked = UnpackPipeFrame(frame);
    EXPECT_TRUE(unpacked.ok);
    EXPECT_EQ(unpacked.text, L"ok");
}

struct MalformedFrame {
    const char* name;
    Bytes bytes;
};

// Total and length agree and the last unit is NUL, which leaves the size as the reason to refuse.
Bytes Oversized() {
    Bytes bytes(Pipes::kPipeBufferSize + 2, 0);
    bytes[0] = 0x02;
    bytes[1] = 0x20;  // total 8194
    return bytes;
}

TEST(PipeFrameTest, MalformedFramesAreRefused) {
    const MalformedFrame cases[] = {
        {"nothing", {}},
        {"partial header", {10, 0, 0, 0, 1}},
        {"total zero", {0, 0, 0, 0, 1, 0x90, 0, 0, 0, 0}},
        {"total inside the header", {4, 0, 0, 0, 1, 0x90, 0, 0}},
        {"total without NUL room", {8, 0, 0, 0, 1, 0x90, 0, 0, 0, 0}},
        {"odd text", {11, 0, 0, 0, 1, 0x90, 0, 0, 'a', 0, 0}},
        {"truncated", {12, 0, 0, 0, 1, 0x90, 0, 0, 'a', 0}},
        {"last unit not NUL", {12, 0, 0, 0, 1, 0x90, 0, 0, 'a', 0, 'b', 0}},
        {"huge total", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0x90, 0, 0, 0, 0}},
        {"larger than a pipe buffer", Oversized()},
    };
    for (const MalformedFrame& c : cases) {
        const Pipes::UnpackedPipeFrame unpacked = UnpackPipeFrame(c.bytes);
        EXPECT_FALSE(unpacked.ok) << c.name;
        EXPECT_TRUE(unpacked.text.empty()) << c.name;
    }
}

TEST(PipeFrameTest, Int64ToTextIsSignedDecimal) {
    EXPECT_EQ(Int64ToText(0), L"0");
    EXPECT_EQ(Int64ToText(-42), L"-42");
    // The minimum has no positive counterpart in 64 bits, so negating it before printing would
    // overflow.
    EXPECT_EQ(Int64ToText(INT64_MIN), L"-9223372036854775808");
    EXPECT_EQ(Int64ToText(INT64_MAX), L"9223372036854775807");
}

}  // namespace
