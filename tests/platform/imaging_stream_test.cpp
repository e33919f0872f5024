/*
 * Exercises the IStream implementations behind the imaging code: one over a byte vector, one over
 * a global memory block and one over a file. The tests check the COM conventions callers depend
 * on, such as short reads, seek results and error codes. They also pass PNG data through the
 * streams into Gdiplus images. Ownership matters in the global memory tests, where releasing the
 * stream also frees its block.
 */
#include "platform/imaging/gdiplus.h"
#include "platform/imaging/png_encoder.h"
#include "platform/imaging/stream.h"
#include "platform/win/error.h"
#include "platform/win/global_memory.h"
#include "platform/win/text.h"
#include "support/imaging_samples.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <cstring>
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
    // From position 1 the three bytes written below replace 2 and 3 and add one more, so the
    // stream grows from 3 bytes to 4.
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_SET, &position), S_OK);
    const std::uint8_t more[] = {9, 9, 9};
    ULONG written = 0;
    EXPECT_EQ(stream->Write(more, 3, &written), S_OK);
    EXPECT_EQ(stream->Bytes(), (std::vector<std::uint8_t>{1, 9, 9, 9}));
    move.QuadPart = -5;
    // Five back from the end of 4 bytes would be position -1, which is refused.
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_END, &position), STG_E_INVALIDFUNCTION);
    move.QuadPart = 0;
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 4u);
}

TEST(ImagingStreamTest, GlobalMemoryStreamHoldsTheBlockAndSavesAnImage) {
    // As the program encodes: a new stream, a save, a seek to the end for the size, back and read.
    IStream* stream = nullptr;
    // With a null handle the stream allocates its own block, and TRUE makes it free that block on
    // the last Release.
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    Gdiplus::Bitmap bitmap(6, 4, Gdiplus::PixelFormat32bppARGB);
    ASSERT_EQ(bitmap.Save(stream, &Gdiplus::EncoderClsidPNG), Gdiplus::Ok);
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    ASSERT_EQ(stream->Seek(zero, STREAM_SEEK_END, &end), S_OK);
    // Reading starts at the current position, so without this seek back from the end there would
    // be nothing to read.
    ASSERT_EQ(stream->Seek(zero, STREAM_SEEK_SET, nullptr), S_OK);
    std::vector<std::uint8_t> bytes(end.QuadPart);
    ULONG read = 0;
    ASSERT_EQ(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), S_OK);
    // The handle still belongs to the stream, so its size is checked before the Release. The bytes
    // vector is a separate copy and can be decoded afterwards.
    HGLOBAL block = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
    EXPECT_EQ(GlobalSize(block), bytes.size());
    stream->Release();
    platform::ComPtr<IStream> again(platform::MemoryStream::Create(bytes));
    Gdiplus::Image decoded(again.Get());
    EXPECT_EQ(decoded.GetWidth(), 6u);
}

TEST(ImagingStreamTest, AStreamOnAFilledBlockReadsItsBytes) {
    // As resources are loaded: the bytes copied into a movable block, a stream on it.
    const auto png = *platform::EncodePng(testing_support::MakeQuadrants(5, 5).get());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, png.size());
    ASSERT_NE(block, nullptr);
    // A movable block's handle is not its address; GlobalLock gives the pointer to copy to.
    std::memcpy(GlobalLock(block), png.data(), png.size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    {
        // The inner scope destroys the image before the stream is released, so the Release below
        // is not held up by anything the image keeps.
        Gdiplus::Image image(stream);
        EXPECT_EQ(image.GetHeight(), 5u);
    }
    stream->Release();  // frees the block
    EXPECT_EQ(GlobalSize(block), 0u);

    // Starting from a non-null value shows that the failing call itself clears the pointer.
    IStream* none = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(CreateStreamOnHGlobal(block, TRUE, &none), E_INVALIDARG);  // the block is gone
    EXPECT_EQ(none, nullptr);
    HGLOBAL unused;
    platform::ComPtr<IStream> memory(platform::MemoryStream::Create());
    // A MemoryStream keeps its bytes in a vector, so there is no global block to hand out.
    EXPECT_EQ(GetHGlobalFromStream(memory.Get(), &unused), E_INVALIDARG);
}

TEST(ImagingStreamTest, FileStreamsReadOnly) {
    testing_support::TempHome home;
    const auto path = home.TempDir() / "picture.bin";
    // The temporary ofstream closes at the end of this statement, so the bytes are in the file
    // before it is opened for reading.
    std::ofstream(path, std::ios::binary) << "abc";
    IStream* stream = nullptr;
    ASSERT_EQ(SHCreateStreamOnFileW(platform::PathToWide(path).c_str(), STGM_READ | STGM_SHARE_DENY_NONE, &stream), S_OK);
    char buffer[4] = {};
    ULONG read = 0;
    // Four bytes are asked for and three exist, so the string below is built from the count read
    // and not from a terminator.
    stream->Read(buffer, 4, &read);
    EXPECT_EQ(std::string(buffer, read), "abc");
    stream->Release();
    // Opening for writing is refused even though the file exists. This call and the next both
    // fail, so there is no further stream to release.
    EXPECT_EQ(SHCreateStreamOnFileW(platform::PathToWide(path).c_str(), STGM_WRITE, &stream), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(SHCreateStreamOnFileW(platform::PathToWide(home.TempDir()).c_str(), STGM_READ, &stream),
              HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
}

}  // namespace
