/*
 * Checks how the control pipe's message classes turn their fields into frames and back. Plain
 * messages carry bare text, while structured ones carry a text archive: a header, then the fields
 * separated by spaces. WriteFrame and ReadFrame run a message's own Write and Read, and PlainFrame
 * puts arbitrary text under an arbitrary id, which lets tests feed handmade archives to a
 * structured reader. ArchiveHeader takes the header from a real message, so those archives match
 * the library in use.
 */
#include "services/control_pipe_messages.h"
#include "services/pipe_frame.h"
#include "platform/win/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An empty result stands for a failed Write; on success Write has lowered size from the capacity
// to the frame length.
Bytes WriteFrame(ControlPipe::PipeMessageData& message) {
    Bytes buffer(Pipes::kPipeBufferSize, 0);
    std::uint32_t size = Pipes::kPipeBufferSize;
    if (!message.Write(buffer.data(), &size)) return {};
    buffer.resize(size);
    return buffer;
}

// MessageWithPath sends its text as it stands, without an archive around it, so the caller
// controls each character the reader sees.
Bytes PlainFrame(std::uint32_t id, const std::wstring& text) {
    ControlPipe::MessageWithPath message(id, text);
    return WriteFrame(message);
}

bool ReadFrame(ControlPipe::PipeMessageData& message, const Bytes& frame) {
    return message.Read(frame.data(), static_cast<std::uint32_t>(frame.size()));
}

// A failed Write ends here as an empty frame, which the unpacker refuses, so ok is false in that
// case too.
Pipes::UnpackedPipeFrame Unpacked(ControlPipe::PipeMessageData& message) {
    return UnpackPipeFrame(WriteFrame(message));
}

// The archive header that the serialization library in use writes, ending in a space.
std::wstring ArchiveHeader() {
    // The text is the header followed by "7\n". Searching from the end finds the field even if the
    // header itself contains a 7, and cutting there keeps the space before it. An empty result
    // means the text did not end as expected.
    ControlPipe::UnshareSyncResponse seven;
    seven.result = 7;
    const std::wstring text = Unpacked(seven).text;
    const std::size_t end = text.rfind(L"7\n");
    return end == std::wstring::npos ? std::wstring() : text.substr(0, end);
}

TEST(PipeMessagesTest, PlainMessageCarriesItsText) {
    ControlPipe::MessageWithPath read;
    ASSERT_TRUE(ReadFrame(read, PlainFrame(0x900B, L"/tmp/a b.png")));
    EXPECT_EQ(read.id, 0x900Bu);
    EXPECT_EQ(read.text, L"/tmp/a b.png");
}

// A string is written as its length, a space and its characters, a bool as 0 or 1. second is left
// unset to show both that its default is false and that its place lies between the other two: "2
// ab 1 0 1".
TEST(PipeMessagesTest, ArchiveTextHoldsTheFieldsInOrder) {
    ControlPipe::StoreScreenshotRequest request;
    request.path = L"ab";
    request.first = true;
    request.third = true;
    const Pipes::UnpackedPipeFrame frame = Unpacked(request);
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(frame.id, ControlPipe::kStoreScreenshotId);
    // 22 is the length of "serialization::archive", written like that of any other string.
    EXPECT_EQ(frame.text.rfind(L"22 serialization::archive ", 0), 0u) << frame.text;
    EXPECT_EQ(frame.text, ArchiveHeader() + L"2 ab 1 0 1\n");  // the archive ends its text with a line break
}

TEST(PipeMessagesTest, FrameIdsOfTheStructuredMessages) {
    ControlPipe::ShareSyncRequest share;
    ControlPipe::UnshareSyncRequest unshare;
    ControlPipe::GetPublicLinkRequest link;
    ControlPipe::StoreScreenshotResponse stored;
    EXPECT_EQ(Unpacked(share).id, 0x9017u);
    EXPECT_EQ(Unpacked(unshare).id, 0x9018u);
    EXPECT_EQ(Unpacked(link).id, 0x9019u);
    // The response sets no id of its own, so its frame goes out with 0.
    EXPECT_EQ(Unpacked(stored).id, 0u);
}

TEST(PipeMessagesTest, StructuredMessagesRoundTrip) {
    ControlPipe::ShareSyncResponse share;
    share.ok = true;
    share.text = L"https://example.invalid/s/\u0416 x";
    ControlPipe::ShareSyncResponse shareRead;
    ASSERT_TRUE(ReadFrame(shareRead, WriteFrame(share)));
    EXPECT_TRUE(shareRead.ok);
    EXPECT_EQ(shareRead.text, share.text);

    ControlPipe::UnshareSyncResponse unshare;
    unshare.result = -5;
    ControlPipe::UnshareSyncResponse unshareRead;
    ASSERT_TRUE(ReadFrame(unshareRead, WriteFrame(unshare)));
    EXPECT_EQ(unshareRead.result, -5);

    ControlPipe::StoreScreenshotRequest store;
    store.path = L"/home/u/shot.png";
    // Only the middle flag is set, so a reader that swaps two flags is noticed.
    store.second = true;
    ControlPipe::StoreScreenshotRequest storeRead;
    ASSERT_TRUE(ReadFrame(storeRead, WriteFrame(store)));
    EXPECT_EQ(storeRead.path, store.path);
    EXPECT_FALSE(storeRead.first);
    EXPECT_TRUE(storeRead.second);
    EXPECT_FALSE(storeRead.third);

    ControlPipe::GetPublicLinkResponse link;
    link.link = L"";
    ControlPipe::GetPublicLinkResponse linkRead;
    // The old value proves that an empty string is really assigned and not skipped as if the field
    // were absent.
    linkRead.link = L"old";
    ASSERT_TRUE(ReadFrame(linkRead, WriteFrame(link)));
    EXPECT_EQ(linkRead.link, L"");
}

TEST(PipeMessagesTest, StoreScreenshotRequestRefusesAnotherId) {
    ControlPipe::StoreScreenshotRequest store;
    store.path = L"/p";
    // The same archive text is sent under two ids, so the id alone decides. After the refusal the
    // same object must still be empty and able to read the good frame.
    const std::wstring archive = UnpackPipeFrame(WriteFrame(store)).text;
    ControlPipe::StoreScreenshotRequest read;
    EXPECT_FALSE(ReadFrame(read, PlainFrame(0x9017, archive)));
    EXPECT_TRUE(read.path.empty());
    EXPECT_TRUE(ReadFrame(read, PlainFrame(0x901B, archive)));
    EXPECT_EQ(read.path, L"/p");
}

struct BadArchive {
    const char* name;
    std::wstring text;  // after the header
};

TEST(PipeMessagesTest, BadArchivesLeaveTheDefaults) {
    // The response reads its flag first, then the length and the text. "1 a" and "1 a 7" therefore
    // get past a valid flag and stop at "a", where a length is due. That ok is still false
    // afterwards shows that fields are assigned only once the whole archive has been read.
    const BadArchive cases[] = {
        {"empty", L""},
        {"huge length", L"4000000000 x"},
        {"length past the text", L"5 ab"},
        {"not a number", L"x"},
        {"negative length", L"-1 a"},
        {"bool out of range", L"1 a 7"},
        {"missing bool", L"1 a"},
    };
    const std::wstring header = ArchiveHeader();
    for (const BadArchive& c : cases) {
        ControlPipe::ShareSyncResponse share;
        EXPECT_FALSE(ReadFrame(share, PlainFrame(0x9017, header + c.text))) << c.name;
        EXPECT_FALSE(share.ok) << c.name;
        EXPECT_TRUE(share.text.empty()) << c.name;
    }
    ControlPipe::ShareSyncResponse noHeader;
    EXPECT_FALSE(ReadFrame(noHeader, PlainFrame(0x9017, L"2 ab")));
    ControlPipe::UnshareSyncResponse unshare;
    EXPECT_FALSE(ReadFrame(unshare, PlainFrame(0x9018, header + L"x")));
    // 2 is the value a new response starts with, so a failed read cannot be mistaken for a result
    // of 0.
    EXPECT_EQ(unshare.result, 2);
}

// The header is checked before the serialization library reads it: its
// signature length would otherwise size a string straight from the text.
TEST(PipeMessagesTest, ForgedArchiveHeadersAreRefused) {
    const std::wstring header = ArchiveHeader();
    // Most of these end in "1 1 x", the body that is accepted below behind the real header, so the
    // header is what gets them refused. 21 is one short of the signature's true length, and the
    // last two stop before the header is complete.
    const std::wstring cases[] = {
        L"1000000000 serialization::archive 18 1 1 x\n",
        L"4294967295 serialization::archive 18 1 1 x\n",
        L"21 serialization::archive 18 1 1 x\n",
        L"22 serialization::archivX 18 1 1 x\n",
        L"22 serialization::archive 999 1 1 x\n",
        L"22 serialization::archive\n",
        L"22",
    };
    for (const std::wstring& text : cases) {
        ControlPipe::ShareSyncResponse share;
        EXPECT_FALSE(ReadFrame(share, PlainFrame(0x9017, text))) << platform::WideToUtf8(text);
        EXPECT_TRUE(share.text.empty());
    }
    ControlPipe::ShareSyncResponse sound;
    ASSERT_TRUE(ReadFrame(sound, PlainFrame(0x9017, header + L"1 1 x\n")));
    EXPECT_EQ(sound.text, L"x");
}

// The peer's string lengths count UTF-16 units: a character outside the
// basic plane takes two.
TEST(PipeMessagesTest, StringLengthsCountUtf16Units) {
    // "/home/u/" is 8 units, the emoji 2 and " shots" 6, which makes 16, although the text has
    // only 15 characters. Where wchar_t is 32 bits wide, size() would give 15 and the peer would
    // cut the last letter.
    const std::wstring folder = L"/home/u/\U0001F600 shots";
    ControlPipe::GetPublicLinkRequest request;
    request.path = folder;
    const Pipes::UnpackedPipeFrame frame = Unpacked(request);
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(frame.text, ArchiveHeader() + L"16 " + folder + L"\n");

    ControlPipe::GetPublicLinkRequest read;
    ASSERT_TRUE(ReadFrame(read, PlainFrame(ControlPipe::kGetPublicLinkId, ArchiveHeader() + L"16 " + folder + L"\n")));
    EXPECT_EQ(read.path, folder);
    ControlPipe::GetPublicLinkRequest shortLength;
    // A length of 10 ends right after the emoji's second unit; the rest of the text is left over
    // and does no harm to the read.
    ASSERT_TRUE(ReadFrame(shortLength, PlainFrame(ControlPipe::kGetPublicLinkId, ArchiveHeader() + L"10 " + folder)));
    EXPECT_EQ(shortLength.path, L"/home/u/\U0001F600");
    ControlPipe::GetPublicLinkRequest tooLong;
    // No line break follows the folder here, since it could pass for the 17th unit.
    EXPECT_FALSE(ReadFrame(tooLong, PlainFrame(ControlPipe::kGetPublicLinkId, ArchiveHeader() + L"17 " + folder)));
}

TEST(PipeMessagesTest, ReadRefusesMalformedFrames) {
    ControlPipe::GetPublicLinkResponse link;
    link.link = L"kept";
    // The total claims 20 bytes but 10 arrive.
    const Bytes truncated = {20, 0, 0, 0, 0x19, 0x90, 0, 0, 'a', 0};
    EXPECT_FALSE(ReadFrame(link, truncated));
    EXPECT_FALSE(link.Read(nullptr, 100));
    EXPECT_EQ(link.link, L"kept");
}

// For a refused text, value holds 1, which is what a new response starts with and must keep.
struct NumberCase {
    std::wstring text;
    bool ok;
    std::uint32_t value;
};

TEST(PipeMessagesTest, UnsignedIntResponseParsesDecimal) {
    // Leading blanks are skipped and parsing stops at the first non-digit, so "17abc" gives 17.
    // 4294967296 is 2^32 and must not wrap to 0, nor may "-3" wrap to 4294967293.
    const NumberCase cases[] = {
        {L"0", true, 0},          {L"", false, 1},           {L"  42", true, 42},
        {L"17abc", true, 17},     {L"4294967295", true, UINT32_MAX},
        {L"4294967296", false, 1}, {L"-3", false, 1},         {L"x1", false, 1},
        {L"99999999999999999999999", false, 1},
    };
    for (const NumberCase& c : cases) {
        ControlPipe::UnsignedIntResponse response(0x9024);
        EXPECT_EQ(ReadFrame(response, PlainFrame(0x9024, c.text)), c.ok) << c.text.size();
        EXPECT_EQ(response.value, c.value);
    }
}

TEST(PipeMessagesTest, UnsignedIntResponseIsNeverWritten) {
    ControlPipe::UnsignedIntResponse response(0x9026);
    EXPECT_TRUE(WriteFrame(response).empty());
}

TEST(PipeMessagesTest, WriteFailsWhenTheFrameDoesNotFit) {
    ControlPipe::GetPublicLinkRequest request;
    request.path = std::wstring(5000, L'p');
    EXPECT_TRUE(WriteFrame(request).empty());
    // The frame needs 8 + 6 + 2 = 16 bytes and the buffer has 12.
    ControlPipe::MessageWithPath small(0x9001, L"abc");
    std::uint8_t buffer[12];
    std::uint32_t size = sizeof buffer;
    EXPECT_FALSE(small.Write(buffer, &size));
}

}  // namespace
