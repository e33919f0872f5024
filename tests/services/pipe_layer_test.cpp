/*
 * Exercises the named pipe calls of the platform layer with server and client in one thread, over
 * a single pipe name. MakeInstance creates the server end and OpenClient the other; every test
 * sets up a TempHome before touching the pipe. Because nothing runs in parallel, a blocking call
 * must already have what it waits for, which dictates the order of the steps.
 */
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/named_pipe.h"
#include "platform/win/synch.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr const wchar_t* kName = L"\\\\.\\pipe\\pictrix-layer-test";

// Message type and message read mode together keep the bounds of each write. At most two instances
// may exist under the name, with 8192-byte buffers.
HANDLE MakeInstance(DWORD openMode = PIPE_ACCESS_DUPLEX) {
    return CreateNamedPipeW(kName, openMode, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 2, 8192, 8192, 0, nullptr);
}

// OPEN_EXISTING means a client never brings the pipe into being; a server instance has to exist
// first.
HANDLE OpenClient() {
    return CreateFileW(kName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST(PipeLayerTest, OpeningAPipeNobodyServesFails) {
    testing_support::TempHome home;
    EXPECT_EQ(OpenClient(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The wait fails at once with "not found" instead of a timeout, since no instance exists that
    // could become free.
    EXPECT_FALSE(WaitNamedPipeW(kName, 10));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(PipeLayerTest, MessagesKeepTheirBoundsAndAnOversizedOneIsReported) {
    testing_support::TempHome home;
    HANDLE server = MakeInstance();
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    HANDLE client = OpenClient();
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    // The client is already open here; a synchronous connect without one would block this thread
    // for good.
    ASSERT_TRUE(ConnectNamedPipe(server, nullptr));

    const std::vector<char> first(3, 'a');
    const std::vector<char> second(10, 'b');
    DWORD count = 0;
    ASSERT_TRUE(WriteFile(client, first.data(), 3, &count, nullptr));
    ASSERT_TRUE(WriteFile(client, second.data(), 10, &count, nullptr));
    char buffer[8] = {};
    ASSERT_TRUE(ReadFile(server, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(count, 3u);  // one message per read, never joined with the next
    // The second message has 10 bytes and the buffer 8, so the read fails although it had data to
    // deliver.
    EXPECT_FALSE(ReadFile(server, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);

    CloseHandle(client);
    EXPECT_FALSE(ReadFile(server, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
    EXPECT_TRUE(DisconnectNamedPipe(server));
    CloseHandle(server);
}

TEST(PipeLayerTest, PendingConnectReportsIncompleteAndClosingCancelsIt) {
    testing_support::TempHome home;
    HANDLE server = MakeInstance(PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    OVERLAPPED overlapped{};
    // Manual reset and initially signaled: the zero-length wait below can time out only if the
    // connect reset the event.
    overlapped.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    EXPECT_FALSE(ConnectNamedPipe(server, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    DWORD bytes = 0;
    EXPECT_FALSE(GetOverlappedResult(server, &overlapped, &bytes, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
    EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 0), WAIT_TIMEOUT);  // reset when the operation began

    HANDLE client = OpenClient();
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    // Opening the client completes the pending connect and signals the event; otherwise this wait
    // would hang the test.
    EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetOverlappedResult(server, &overlapped, &bytes, FALSE));
    EXPECT_FALSE(ConnectNamedPipe(server, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED);

    char buffer[16];
    EXPECT_FALSE(ReadFile(server, buffer, sizeof buffer, &bytes, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    // The pending read refers to buffer, overlapped and its event, so the server handle goes first
    // and the event last.
    CloseHandle(server);  // cancels the read that waits
    CloseHandle(client);
    CloseHandle(overlapped.hEvent);
}

TEST(PipeLayerTest, OnlyMessageReadModeIsOffered) {
    testing_support::TempHome home;
    HANDLE server = MakeInstance();
    HANDLE client = OpenClient();
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    DWORD mode = PIPE_READMODE_MESSAGE;
    EXPECT_TRUE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr));
    // The call takes the mode by pointer; a value other than the message mode has to be refused on
    // the same open handle.
    mode = 0x8;
    EXPECT_FALSE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr));
    CloseHandle(client);
    CloseHandle(server);
}

}  // namespace
