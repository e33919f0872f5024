#include "platform/imaging/stream.h"
#include "platform/win/error.h"
#include "platform/win/text.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(ImagingStreamTest, MemoryStreamReadsWritesAndSeeksAsComDoes) {
    platform::ComPtr<platform::MemoryStream> stream(platform::MemoryStream::Create({1, 2, 3}));
    std::uint8_t buffer[8] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_FALSE);  // short at the end
    EXPECT_EQ(read, 3u);
    LARGE_INTEGER move{};
    move.QuadPart = 1;
    ULARGE_INTEGER position{};
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_SET, &position), S_OK);
    const std::uint8_t more[] = {9, 9, 9};
    ULONG written = 0;
    EXPECT_EQ(stream->Write(more, 3, &written), S_OK);
    EXPECT_EQ(stream->Bytes(), (std::vector<std::uint8_t>{1, 9, 9, 9}));
    move.QuadPart = -5;
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_END, &position), STG_E_INVALIDFUNCTION);
    move.QuadPart = 0;
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 4u);
}

TEST(ImagingStreamTest, FileStreamsReadOnly) {
    testing_support::TempHome home;
    const auto path = home.TempDir() / "picture.bin";
    std::ofstream(path, std::ios::binary) << "abc";
    IStream* stream = nullptr;
    ASSERT_EQ(SHCreateStreamOnFileW(platform::PathToWide(path).c_str(), STGM_READ | STGM_SHARE_DENY_NONE, &stream), S_OK);
    char buffer[4] = {};
    ULONG read = 0;
    stream->Read(buffer, 4, &read);
    EXPECT_EQ(std::string(buffer, read), "abc");
    stream->Release();
    EXPECT_EQ(SHCreateStreamOnFileW(platform::PathToWide(path).c_str(), STGM_WRITE, &stream), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(SHCreateStreamOnFileW(platform::PathToWide(home.TempDir()).c_str(), STGM_READ, &stream),
              HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
}

}  // namespace
