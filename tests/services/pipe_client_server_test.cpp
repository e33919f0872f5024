/*
 * Runs the control-pipe client against a pipe server in the same process and checks answers,
 * defaults, the limit on instances and who may connect. The fixture holds a temporary home, a
 * virtual clock and a TestServer; a test that needs answers calls StartServer first, which returns
 * once the server has reported its start. TestServer notes the id of each accepted request in
 * `seen`, which the tests compare after Stop. A client call without a usable answer gives a fixed
 * default, so the tests tell failure from success by values alone.
 */
#include "platform/win/clock.h"
#include "platform/win/named_pipe.h"
#include "platform/win/synch.h"
#include "services/control_pipe_client.h"
#include "services/control_pipe_messages.h"
#include "services/pipe_server.h"
#include "services/windows_helpers.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Answers the control-pipe requests the way a storage client might.
class TestServer : public Pipes::ServerPipe {
public:
    TestServer() { EXPECT_TRUE(started.Create(true, false)); }
    // The server calls the overrides and uses the members of this class, so it must have ended
    // before they are destroyed; the base destructor would be too late.
    ~TestServer() override { StopAndJoin(); }

    bool ParseRequest(const std::uint8_t* data, std::uint32_t size, std::shared_ptr<void>& request) override {
        auto message = std::make_shared<ControlPipe::MessageWithPath>();
        // A refused request reaches neither `seen` nor HandleRequest. The share-sync id is always
        // refused, which gives the tests a sure way to see a refusal.
        if (!message->Read(data, size) || message->id == ControlPipe::kShareSyncId) return false;
        std::lock_guard<std::mutex> lock(seenLock);
        seen.push_back(message->id);
        // Goes to HandleRequest as an untyped pointer, so the cast there must name this same type.
        request = message;
        return true;
    }

    bool HandleRequest(std::uint8_t* buffer, std::uint32_t* size, const std::shared_ptr<void>& request) override {
        const auto& message = *static_cast<const ControlPipe::MessageWithPath*>(request.get());
        if (message.id == ControlPipe::kGetPublicLinkId) {
            ControlPipe::GetPublicLinkRequest asked;
            ControlPipe::GetPublicLinkResponse answer;
            // Takes the buffer's capacity in and the written length out, so that *size still holds
            // the capacity when the answer is written.
            std::uint32_t unused = *size;
            ControlPipe::MessageWithPath copy = message;
            // Turns the general message back into bytes and reads them as the specific request.
            // The answer buffer serves as scratch space and is overwritten afterwards.
            if (!copy.Write(buffer, &unused) || !asked.Read(buffer, unused)) return false;
            answer.link = L"https://example.invalid/" + asked.path;
            return answer.Write(buffer, size);
        }
        if (message.id == ControlPipe::kStoreScreenshotId) {
            ControlPipe::StoreScreenshotResponse answer;
            answer.ok = true;
            return answer.Write(buffer, size);
        }
        // The answer carries the id of its request. The text "0" is what the client turns into
        // false for 0x9024; a request without text gets just "echo ".
        ControlPipe::MessageWithPath answer(message.id, message.id == 0x9024 ? L"0" : L"echo " + message.text);
        return answer.Write(buffer, size);
    }

    std::wstring GetPipeName() override { return ControlPipe::GetControlPipeName(); }
    void OnStarted() override { EXPECT_TRUE(started.Set()); }

    Event started;
    std::mutex seenLock;
    // Guarded by seenLock while the server runs; the tests read it without the lock, but only
    // after Stop.
    std::vector<std::uint32_t> seen;
};

class PipeClientServerTest : public ::testing::Test {
protected:
    void StartServer() {
        ASSERT_TRUE(server_.Start());
        // OnStarted sets this event, so no client call can run before the server is up. False is
        // the result expected for an event that was set.
        ASSERT_FALSE(server_.started.Wait(INFINITE));
    }

    testing_support::TempHome home_;
    platform::ScopedVirtualClock clock_;
    // Declared last and so destroyed first, while the home and the clock that it runs under still
    // exist.
    TestServer server_;
};

TEST_F(PipeClientServerTest, WithoutServerEveryOperationGivesItsDefault) {
    ControlPipe::Client client;
    EXPECT_FALSE(client.Command9001());
    EXPECT_FALSE(client.Command900B(L"/p"));
    EXPECT_EQ(client.ShareSync(L"/p"), L"");
    EXPECT_EQ(client.UnshareSync(L"/p"), 2);
    EXPECT_EQ(client.GetPublicLink(L"/p"), L"");
    EXPECT_EQ(client.Query901A(), L"");
    EXPECT_FALSE(client.StoreScreenshot(L"/p", true, true));
    // These two default to true, so a false can only come from a server's answer, as the next test
    // shows.
    EXPECT_TRUE(client.Query9024());
    EXPECT_TRUE(client.Query9026());
}

TEST_F(PipeClientServerTest, ClientAndServerExchangeMessages) {
    StartServer();
    ControlPipe::Client client;
    EXPECT_TRUE(client.Command9001());
    EXPECT_TRUE(client.Command9004(L"/home/u/a.png"));
    EXPECT_EQ(client.Query901A(), L"echo ");
    EXPECT_EQ(client.GetPublicLink(L"shot \u0416.png"), L"https://example.invalid/shot \u0416.png");
    EXPECT_TRUE(client.StoreScreenshot(L"/home/u/a.png", true, false, true));
    EXPECT_FALSE(client.Query9024());  // the server answers 0
    client.Command900D(-7);
    server_.Stop();
    // One client sends the requests one after another, so the ids must stand in the order of the
    // calls.
    const std::vector<std::uint32_t> expected = {0x9001, 0x9004, 0x901A, 0x9019, 0x901B, 0x9024, 0x900D};
    EXPECT_EQ(server_.seen, expected);
}

TEST_F(PipeClientServerTest, RefusedRequestIsAnsweredWithOneZeroByte) {
    StartServer();
    ControlPipe::Client client;
    EXPECT_EQ(client.ShareSync(L"/p"), L"");  // the zero byte is no frame
    EXPECT_TRUE(client.Command9002());         // the server still serves
}

TEST_F(PipeClientServerTest, ManyClientsAtOnceAreAllServed) {
    StartServer();
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    // Twelve clients compete for eight pipe instances, so a client may have to wait for a free one
    // and must still be served: 12 clients with 5 rounds give 60 answers.
    for (int i = 0; i < 12; ++i) {
        clients.emplace_back([&answered, i] {
            ControlPipe::Client client;
            for (int round = 0; round < 5; ++round) {
                if (client.Query901A() == L"echo ") ++answered;
            }
            (void)i;
        });
    }
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(answered.load(), 60);
}

TEST_F(PipeClientServerTest, ControlPipeNameHoldsTheLogonSid) {
    const std::wstring sid = GetLogonSidString();
    // With an empty SID both sides of the comparison below would still agree, so this is ruled out
    // first.
    ASSERT_FALSE(sid.empty());
    EXPECT_EQ(ControlPipe::GetControlPipeName(),
              L"\\\\.\\pipe\\" + sid + L"{22BC608A-9DE2-4E6E-AF46-9E23CFD8691D}");
}

TEST_F(PipeClientServerTest, SocketsLiveInAPrivateFolder) {
    StartServer();
    const auto socket = platform::NamedPipeSocketPath(ControlPipe::GetControlPipeName());
    ASSERT_TRUE(socket);
    EXPECT_TRUE(std::filesystem::is_socket(*socket));
    const auto permissions = std::filesystem::status(socket->parent_path()).permissions();
    // perms::all covers the nine access bits only, so the set-id and sticky bits do not count; the
    // rest must be 0700.
    EXPECT_EQ(permissions & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    server_.Stop();
    EXPECT_FALSE(std::filesystem::exists(*socket));
}

TEST_F(PipeClientServerTest, NinthInstanceIsRefused) {
    StartServer();
    const std::wstring name = ControlPipe::GetControlPipeName();
    // The eight instances are all taken.
    HANDLE ninth = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 8, 8192, 8192, 0, nullptr);
    // CreateNamedPipeW reports failure with INVALID_HANDLE_VALUE, not with a null handle.
    EXPECT_EQ(ninth, INVALID_HANDLE_VALUE);
}

// Runs fn on a thread whose effective user id alone is another user's, as
// a peer process of that user would be.
template <typename Fn>
void AsOtherUser(Fn fn) {
    std::thread other([&] {
        // The raw system call changes the calling thread alone, while the C library's setresuid
        // would change every thread, the server's included. The two -1 leave the real and saved
        // ids as they are. The thread ends after fn, so nothing has to be switched back.
        if (::syscall(SYS_setresuid, -1, 65534, -1) != 0) return;
        fn();
    });
    other.join();
}

TEST_F(PipeClientServerTest, PeersOfAnotherUserAreRefusedBothWays) {
    // Only a privileged process may take on another user's id.
    if (::geteuid() != 0) GTEST_SKIP() << "needs to act as another user";
    StartServer();
    const auto socket = platform::NamedPipeSocketPath(ControlPipe::GetControlPipeName());
    ASSERT_TRUE(socket);
    // Open the folder and socket to everyone, so that only the peer check stands in the way.
    for (const auto& folder : {home_.Root(), home_.RuntimeDir(), socket->parent_path()}) {
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    }
    ASSERT_EQ(::chmod(socket->c_str(), 0777), 0);

    // Both start with values that fail the checks below, so the test cannot pass when the change
    // of user failed and the callback never ran.
    bool clientServed = true;
    ssize_t serverAnswer = -2;
    AsOtherUser([&] {
        ControlPipe::Client client;
        clientServed = client.Command9001();  // the client refuses a server of another user

        // The client class gives up on its own check of the server, so a bare socket is needed to
        // reach the server's check of its peer.
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the field holds, so the zeroed structure keeps its
        // terminator.
        socket->native().copy(address.sun_path, sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // The server may have closed the connection already; MSG_NOSIGNAL makes the send fail
            // then instead of ending the process with SIGPIPE.
            std::uint8_t frame[10] = {10, 0, 0, 0, 0x02, 0x90, 0, 0, 0, 0};
            ::send(fd, frame, sizeof frame, MSG_NOSIGNAL);
            std::uint8_t answer[16];
            // The server drops it unanswered: an end of stream, or a reset when it closed before reading.
            serverAnswer = ::recv(fd, answer, sizeof answer, 0);
        }
        ::close(fd);
    });
    EXPECT_FALSE(clientServed);
    EXPECT_LE(serverAnswer, 0);
    EXPECT_NE(serverAnswer, -2);  // the connection itself was made

    ControlPipe::Client client;
    EXPECT_TRUE(client.Command9005());  // the instances go on serving this user
    server_.Stop();
    // Only this user's command is there: neither attempt by the other user got as far as
    // ParseRequest's list.
    const std::vector<std::uint32_t> expected = {0x9005};
    EXPECT_EQ(server_.seen, expected);
}

}  // namespace
