// The file manager is asked over a private session bus of the test's own,
// where a fake org.freedesktop.FileManager1 records what it was asked to
// show; the fallback runs a fake folder handler named in the test's own
// desktop database. Both scenarios run in a fresh child process, since GLib
// reads the bus address and the data folders once per process.

#include "platform/win/error.h"
#include "platform/win/file_manager.h"
#include "platform/win/shell.h"
#include "platform/win/memory.h"
#include "platform/win/text.h"
#include "support/temp_home.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that the daemon
// inherits the environment.
extern char** environ;

namespace {

using testing_support::ReadTextFile;
using testing_support::TempHome;
using testing_support::WriteTextFile;
namespace fs = std::filesystem;

// Bounds each wait, so that a daemon or handler that does not come up fails a check and does not
// hang the run.
constexpr auto kDeadline = std::chrono::seconds(20);

// Polls every 10 ms. The condition is tested before the clock, so one that already holds returns
// at once, and the steady clock keeps changes of the system time out of the deadline.
bool WaitFor(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A dbus-daemon of the test's own with no activatable services, so no
// file manager of the machine is ever started.
class PrivateBus {
public:
    // Starts the daemon but does not wait for it, so callers check Ready() before they use the
    // address. The folder holds the socket and the configuration and must outlive this object; the
    // scenarios declare their TempHome first for that reason. The policy lets a client own
    // whatever name it asks for, which the fake file manager needs.
    explicit PrivateBus(const fs::path& folder) : socket_(folder / "bus") {
        const fs::path config = folder / "bus.conf";
        WriteTextFile(config,
                      "<busconfig><type>session</type><listen>unix:path=" + socket_.string() +
                          "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                          "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                          "<allow own=\"*\"/></policy></busconfig>");
        const std::string configArgument = "--config-file=" + config.string();
        // --nofork keeps the daemon a direct child, so pid_ is the process that the destructor has
        // to signal and reap.
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(configArgument.c_str()),
                        const_cast<char*>("--nofork"), const_cast<char*>("--nopidfile"), nullptr};
        // The daemon must hold none of the test's pipes, or the test runner
        // waits for their end as long as the daemon lives.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Closes the inherited descriptors from 3 upwards, after 1 and 2 have been pointed at
        // /dev/null.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        // posix_spawnp returns its error and leaves the pid unspecified on failure, hence the
        // reset to 0, which Ready() and the destructor read as "no daemon".
        if (::posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~PrivateBus() {
        // A pid of 0 would make kill signal the test's whole process group.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    // The socket file appears when the daemon binds its address, which serves as the sign that it
    // is up.
    bool Ready() const { return pid_ > 0 && WaitFor([this] { return fs::exists(socket_); }); }
    std::string Address() const { return "unix:path=" + socket_.string(); }

private:
    fs::path socket_;
    pid_t pid_ = 0;
};

// One request as the fake received it, with its strings copied out of the D-Bus message.
struct ShowCall {
    std::string method;
    std::vector<std::string> uris;
    std::string startupId;
};

// Both methods take a list of URIs and a startup id. OnCall unpacks exactly this shape, so the two
// must change together.
constexpr const char* kInterfaceXml =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
    "<method name='ShowFolders'><arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
    "</interface></node>";

// The fake file manager, served from a thread with its own main context.
class FakeFileManager {
public:
    // Returns once Serve has reported success or failure, or when the deadline passes; Serving()
    // then tells which. The address is captured by value because the thread may outlive the
    // argument.
    explicit FakeFileManager(const std::string& address) : thread_([this, address] { Serve(address); }) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, kDeadline, [this] { return started_; });
    }
    // Quitting the loop brings Serve out of g_main_loop_run. The join has to come before the
    // members are destroyed, since the thread uses them.
    ~FakeFileManager() {
        if (loop_) g_main_loop_quit(loop_);
        thread_.join();
    }
    bool Serving() {
        std::lock_guard<std::mutex> lock(mutex_);
        return serving_;
    }
    // Hands out a copy, so the caller can inspect the calls without holding the lock.
    std::vector<ShowCall> Calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        ShowCall call{method, {}, {}};
        GVariantIter* uris = nullptr;
        const gchar* startupId = nullptr;
        // "as" allocates an iterator that must be freed below, while "&s" only borrows a pointer
        // into parameters, so the strings are copied before the handler returns.
        g_variant_get(parameters, "(as&s)", &uris, &startupId);
        for (const gchar* uri = nullptr; g_variant_iter_loop(uris, "&s", &uri);) call.uris.push_back(uri);
        g_variant_iter_free(uris);
        call.startupId = startupId;
        auto* fake = static_cast<FakeFileManager*>(self);
        {
            // Recorded before the reply is sent, so a caller that has its answer finds the call in
            // the list.
            std::lock_guard<std::mutex> lock(fake->mutex_);
            fake->calls_.push_back(call);
        }
        // A null value stands for an empty reply, matching the XML, which declares no output
        // arguments.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    void Serve(const std::string& address) {
        GMainContext* context = g_main_context_new();
        // GDBus delivers calls to the context that was the thread's default at registration, so
        // this push has to come before Register.
        g_main_context_push_thread_default(context);
        // Opens a connection of the fake's own, apart from the one GLib shares within the process,
        // so the code under test talks to it over the bus as to another program.
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        bool serving = connection && Register(connection);
        // Set before started_ is published under the lock, so the destructor sees the loop once
        // the constructor's wait has succeeded.
        loop_ = g_main_loop_new(context, FALSE);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            started_ = true;
            serving_ = serving;
        }
        changed_.notify_all();
        // When registration failed the loop is skipped and the thread runs straight to its end,
        // ready to be joined.
        if (serving) g_main_loop_run(loop_);
        if (connection) g_object_unref(connection);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    // The object is registered before the name is requested, so a caller that finds the name also
    // finds the object behind it.
    bool Register(GDBusConnection* connection) {
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaceXml, nullptr);
        static const GDBusInterfaceVTable vtable = {&FakeFileManager::OnCall, nullptr, nullptr, {}};
        const guint id = g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1",
                                                           node->interfaces[0], &vtable, this, nullptr, nullptr);
        g_dbus_node_info_unref(node);
        if (id == 0) return false;
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
            nullptr, nullptr);
        if (!reply) return false;
        g_variant_unref(reply);
        return true;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    // Set on success and on failure alike, as it ends the constructor's wait; serving_ carries the
    // outcome.
    bool started_ = false;
    bool serving_ = false;
    std::vector<ShowCall> calls_;
    GMainLoop* loop_ = nullptr;
    // Declared last because members are constructed in order: the thread starts at once and uses
    // the mutex, condition and flags above.
    std::thread thread_;
};

// Goes the way an application does: parse the path into an item list, then pass it on. With no
// items the list itself is the folder to open; with one, that item is to be selected.
HRESULT ShowThroughShell(const fs::path& path, bool openFolderOnly) {
    PIDLIST_ABSOLUTE list = nullptr;
    HRESULT result = SHParseDisplayName(platform::PathToWide(path).c_str(), nullptr, &list, 0, nullptr);
    if (FAILED(result)) return result;
    if (openFolderOnly) {
        result = SHOpenFolderAndSelectItems(list, 0, nullptr, 0);
    } else {
        // Points into list and is not a copy, so the single CoTaskMemFree below releases both.
        PCUITEMID_CHILD item = ILFindLastID(list);
        result = SHOpenFolderAndSelectItems(list, 1, &item, 0);
    }
    CoTaskMemFree(list);
    return result;
}

// Builds the expected URI with GLib, which percent-encodes the path; it has to be absolute.
std::string Uri(const fs::path& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string text = uri;
    g_free(uri);
    return text;
}

// Every check of a scenario answers its own code, so that the parent's
// message names the check that failed; 0 is success.
#define CHILD_CHECK(condition, code) \
    if (!(condition)) return code

// The bus address is set before the first shell call so that the layer connects to the private
// bus. XDG_ACTIVATION_TOKEN is removed so that the startup id can only come from
// DESKTOP_STARTUP_ID, which check 14 looks for.
int AskTheFileManager() {
    TempHome home;
    PrivateBus bus(home.Root());
    CHILD_CHECK(bus.Ready(), 2);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
    ::unsetenv("XDG_ACTIVATION_TOKEN");
    ::setenv("DESKTOP_STARTUP_ID", "launcher-token_TIME42", 1);
    FakeFileManager fake(bus.Address());
    CHILD_CHECK(fake.Serving(), 3);

    // A space and non-ASCII letters exercise the encoding: the space becomes %20, and Ü, the UTF-8
    // bytes C3 9C, becomes %C3%9C.
    const fs::path spaced = home.Root() / "two words" / "shot 1.png";
    const fs::path foreign = home.Root() / "Bilder" / "Übersicht 写真.png";
    WriteTextFile(spaced, "x");
    WriteTextFile(foreign, "x");
    CHILD_CHECK(ShowThroughShell(spaced, false) == S_OK, 4);
    CHILD_CHECK(ShowThroughShell(foreign, false) == S_OK, 5);
    CHILD_CHECK(ShowThroughShell(spaced.parent_path(), true) == S_OK, 6);
    // A file that is not there is never handed to the file manager.
    CHILD_CHECK(ShowThroughShell(home.Root() / "gone.png", false) == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), 7);

    const std::vector<ShowCall> calls = fake.Calls();
    CHILD_CHECK(calls.size() == 3, 8);
    CHILD_CHECK(calls[0].method == "ShowItems" && calls[0].uris == std::vector<std::string>{Uri(spaced)}, 9);
    // Compares with a literal as well, so a mistake shared by Uri() and the layer would still
    // show.
    CHILD_CHECK(calls[0].uris[0].find("two%20words/shot%201.png") != std::string::npos, 10);
    CHILD_CHECK(calls[1].uris == std::vector<std::string>{Uri(foreign)}, 11);
    CHILD_CHECK(calls[1].uris[0].find("%C3%9Cbersicht%20%E5%86%99%E7%9C%9F.png") != std::string::npos, 12);
    CHILD_CHECK(calls[2].method == "ShowFolders" && calls[2].uris == std::vector<std::string>{Uri(spaced.parent_path())},
                13);
    CHILD_CHECK(calls[0].startupId == "launcher-token_TIME42", 14);
    return 0;
}

// Without a file manager on the bus the folder goes to the desktop's
// default folder handler: a script of the test that writes what it got.
int FallBackToTheFolderHandler() {
    TempHome home;
    PrivateBus bus(home.Root());
    CHILD_CHECK(bus.Ready(), 2);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
    const fs::path marker = home.Root() / "opened.txt";
    const fs::path share = home.Root() / "share";
    // The script writes to a .part file and renames it, so once the marker exists its content is
    // complete. The word sh before %u becomes $0, which puts the handler's argument in $1.
    WriteTextFile(share / "applications" / "fake-folders.desktop",
                  "[Desktop Entry]\nType=Application\nName=Fake folders\nMimeType=inode/directory;\n"
                  "Exec=/bin/sh -c 'printf %s \"$1\" > " + marker.string() + ".part && mv " + marker.string() +
                      ".part " + marker.string() + "' sh %u\n");
    WriteTextFile(home.ConfigHome() / "mimeapps.list", "[Default Applications]\ninode/directory=fake-folders.desktop\n");
    ::setenv("XDG_DATA_DIRS", share.c_str(), 1);

    const fs::path file = home.Root() / "pictures" / "shot.png";
    WriteTextFile(file, "x");
    // S_FALSE tells "folder opened, file not selected" from the file manager's S_OK, and FAILED()
    // still counts it as success.
    CHILD_CHECK(ShowThroughShell(file, false) == S_FALSE, 3);
    CHILD_CHECK(WaitFor([&] { return fs::exists(marker); }), 4);
    const std::string opened = ReadTextFile(marker);
    // The desktop's launcher may pass a URI or a plain path, and both name the right folder.
    CHILD_CHECK(opened == Uri(file.parent_path()) || opened == file.parent_path().string(), 5);
    return 0;
}

// The bus has no file manager and the data folder offers no handler, so both routes fail and the
// caller must get an error, not a silent success.
int NothingCanShowIt() {
    TempHome home;
    PrivateBus bus(home.Root());
    CHILD_CHECK(bus.Ready(), 2);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (home.Root() / "empty").c_str(), 1);
    const fs::path file = home.Root() / "shot.png";
    WriteTextFile(file, "x");
    CHILD_CHECK(ShowThroughShell(file, false) == HRESULT_FROM_WIN32(ERROR_NO_ASSOCIATION), 3);
    return 0;
}

class FileManagerTest : public testing::Test {
protected:
    // The threadsafe style runs the test program anew for the child instead of only forking, which
    // gives GLib the fresh process it needs.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FileManagerTest, AsksTheFileManagerOnTheSessionBus) {
    // The scenario's locals are destroyed when it returns, which stops its daemon; _Exit then
    // turns the code into the exit status without running exit handlers.
    EXPECT_EXIT(std::_Exit(AskTheFileManager()), testing::ExitedWithCode(0), "");
}

TEST_F(FileManagerTest, OpensTheFolderWhenNoFileManagerAnswers) {
    EXPECT_EXIT(std::_Exit(FallBackToTheFolderHandler()), testing::ExitedWithCode(0), "");
}

TEST_F(FileManagerTest, ReportsFailureWhenNothingCanShowTheFolder) {
    EXPECT_EXIT(std::_Exit(NothingCanShowIt()), testing::ExitedWithCode(0), "");
}

}  // namespace
