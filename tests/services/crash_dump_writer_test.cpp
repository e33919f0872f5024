// Dumps written by a child process that installs the filter and crashes on
// purpose, read back by our reader and by a real debugger.

#include "platform/win/exception.h"
#include "platform/win/minidump.h"
#include "platform/win/text.h"
#include "services/crash_dump.h"
#include "services/minidump_reader.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The address sanitizer keeps fatal signals to itself unless told to let
// the program's own handler in; the dump filter hands them back to it.
extern "C" const char* __asan_default_options() { return "allow_user_segv_handler=1"; }

namespace {

namespace fs = std::filesystem;
using testing_support::ReadDump;
using testing_support::ReadMiniDump;
using testing_support::TempHome;

// An address in no mapping: the store faults without being a null pointer,
// which the undefined-behaviour checks would catch first.
volatile std::uintptr_t badAddress = 0x10;

__attribute__((noinline)) void CrashByWritingThroughABadAddress() {
    *reinterpret_cast<volatile int*>(badAddress) = 1;
}

// A second thread that waits in the kernel while the first one crashes.
class WaitingThread {
public:
    WaitingThread() : thread_([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        started_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return stop_; });
    }) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    ~WaitingThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool stop_ = false;
    std::thread thread_;
};

void LimitFileSizes(rlim_t bytes) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

bool KilledBySomeSignal(int status) { return WIFSIGNALED(status); }

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    return files;
}

class CrashDumpWriterTest : public testing::Test {
protected:
    void SetUp() override {
        // The child is a fork, so that it writes into this test's folder.
        GTEST_FLAG_SET(death_test_style, "fast");
        folder_ = platform::WideToPath(GetDumpDirectory());
    }

    // The one dump the child left, read back.
    ReadDump OnlyDump() {
        const std::vector<fs::path> files = FilesIn(folder_);
        EXPECT_EQ(files.size(), 1u);
        if (files.size() != 1) return {};
        dumpPath_ = files[0];
        EXPECT_EQ(dumpPath_.extension(), ".dmp");
        std::string error;
        const std::optional<ReadDump> dump = ReadMiniDump(dumpPath_, error);
        EXPECT_TRUE(dump.has_value()) << error;
        return dump.value_or(ReadDump{});
    }

    TempHome home_;
    fs::path folder_;
    fs::path dumpPath_;
};

TEST_F(CrashDumpWriterTest, ABadWriteLeavesADumpOfTheCrash) {
    EXPECT_EXIT(
        {
            WaitingThread other;
            if (!InstallMiniDumpExceptionFilter()) std::_Exit(3);
            CrashByWritingThroughABadAddress();
            std::_Exit(4);
        },
        KilledBySomeSignal, "");
    const ReadDump dump = OnlyDump();
    ASSERT_TRUE(dump.exception.has_value());
    const std::uint32_t code = dump.exception->record.exceptionCode;
    const std::uint64_t address = dump.exception->record.exceptionAddress;
    EXPECT_EQ(code, static_cast<std::uint32_t>(SIGSEGV));
    EXPECT_EQ(address, 0x10u);
    ASSERT_TRUE(dump.system.has_value());
    const std::uint16_t architecture = dump.system->processorArchitecture;
    const std::uint32_t platformId = dump.system->platformId;
    EXPECT_EQ(architecture, platform::minidump::kProcessorAmd64);
    EXPECT_EQ(platformId, platform::minidump::kPlatformLinux);
    EXPECT_EQ(dump.systemText.rfind("Linux ", 0), 0u) << dump.systemText;

    // The crashing thread with its registers and stack, and the other one.
    ASSERT_GE(dump.threads.size(), 2u);
    const auto crashing = std::find_if(dump.threads.begin(), dump.threads.end(),
                                       [&](const auto& t) { return t.id == dump.exception->threadId; });
    ASSERT_NE(crashing, dump.threads.end());
    // Copies: the dump's records are packed, so their fields can't be bound.
    const std::uint32_t flags = crashing->context.contextFlags;
    const std::uint64_t instructionPointer = crashing->context.rip;
    const std::uint64_t stackPointer = crashing->context.rsp;
    EXPECT_EQ(flags, platform::minidump::kContextFull);
    EXPECT_NE(instructionPointer, 0u);
    EXPECT_GT(crashing->stackSize, 0u);
    EXPECT_LE(crashing->stackStart, stackPointer);
    // The other thread's stack is there when it already waits in the kernel,
    // which a loaded machine may not have let it reach yet.
    EXPECT_GE(dump.memoryRanges, 1u);

    // The test program among the loaded objects, with its build id.
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const auto module = std::find_if(dump.modules.begin(), dump.modules.end(),
                                     [&](const auto& m) { return m.path == program.string(); });
    ASSERT_NE(module, dump.modules.end());
    EXPECT_EQ(module->buildId, testing_support::BuildIdOfFile(program));
    EXPECT_NE(dump.maps.find(program.string()), std::string::npos);
    EXPECT_NE(dump.status.find("Pid:"), std::string::npos);
    EXPECT_NE(dump.processId, 0u);
}

TEST_F(CrashDumpWriterTest, AnAbortLeavesADumpOfTheAbort) {
    EXPECT_EXIT(
        {
            if (!InstallMiniDumpExceptionFilter()) std::_Exit(3);
            std::abort();
        },
        KilledBySomeSignal, "");
    const ReadDump dump = OnlyDump();
    ASSERT_TRUE(dump.exception.has_value());
    const std::uint32_t code = dump.exception->record.exceptionCode;
    EXPECT_EQ(code, static_cast<std::uint32_t>(SIGABRT));
}

// The debugger finds the function that crashed in the dump's backtrace.
TEST_F(CrashDumpWriterTest, TheDebuggerNamesTheCrashingFunction) {
    if (std::system("command -v lldb >/dev/null 2>&1") != 0) GTEST_SKIP() << "lldb is not installed";
    EXPECT_EXIT(
        {
            if (!InstallMiniDumpExceptionFilter()) std::_Exit(3);
            CrashByWritingThroughABadAddress();
            std::_Exit(4);
        },
        KilledBySomeSignal, "");
    OnlyDump();
    ASSERT_FALSE(dumpPath_.empty());
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const fs::path output = home_.Root() / "lldb.txt";
    const std::string command = "lldb --batch --no-lldbinit '" + program.string() + "' -c '" + dumpPath_.string() +
                                "' -o 'thread backtrace' > '" + output.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string backtrace = testing_support::ReadTextFile(output);
    EXPECT_NE(backtrace.find("CrashByWritingThroughABadAddress"), std::string::npos) << backtrace;
}

// Folders that can't take the dump, and a disk that fills up, leave no file
// and no second fault: the child dies of its own crash.
TEST_F(CrashDumpWriterTest, AFolderThatCannotTakeTheDumpLeavesNothing) {
    EXPECT_EXIT(
        {
            if (!InstallMiniDumpExceptionFilter()) std::_Exit(3);
            fs::remove_all(folder_);
            CrashByWritingThroughABadAddress();
        },
        KilledBySomeSignal, "");
    EXPECT_FALSE(fs::exists(folder_));

    fs::create_directories(folder_);
    EXPECT_EXIT(
        {
            if (!InstallMiniDumpExceptionFilter()) std::_Exit(3);
            // A file larger than this can't be written: the disk is full.
            std::signal(SIGXFSZ, SIG_IGN);
            LimitFileSizes(16 * 1024);
            CrashByWritingThroughABadAddress();
        },
        KilledBySomeSignal, "");
    EXPECT_TRUE(FilesIn(folder_).empty());

    if (::geteuid() == 0) return;  // permissions do not hold back the superuser
    ::chmod(folder_.c_str(), 0500);
    EXPECT_EXIT(
        {
            if (!InstallMiniDumpExceptionFilter()) std::_Exit(3);
            CrashByWritingThroughABadAddress();
        },
        KilledBySomeSignal, "");
    ::chmod(folder_.c_str(), 0700);
    EXPECT_TRUE(FilesIn(folder_).empty());
}

TEST_F(CrashDumpWriterTest, ASecondFaultInsideTheFilterEndsTheProcess) {
    EXPECT_EXIT(
        {
            SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> long {
                CrashByWritingThroughABadAddress();
                return EXCEPTION_EXECUTE_HANDLER;
            });
            CrashByWritingThroughABadAddress();
        },
        KilledBySomeSignal, "");
}

// Written without a crash, the dump holds the caller's own registers.
TEST_F(CrashDumpWriterTest, ADumpWithoutAnExceptionTakesTheCallersState) {
    ASSERT_TRUE(platform::PrepareMiniDumpWriter());
    WaitingThread other;
    const fs::path path = folder_ / "now.dmp";
    ASSERT_TRUE(platform::WriteMiniDumpFile(path.c_str(), nullptr));
    EXPECT_FALSE(fs::exists(folder_ / "now.dmp.part"));
    std::string error;
    const std::optional<ReadDump> dump = ReadMiniDump(path, error);
    ASSERT_TRUE(dump.has_value()) << error;
    EXPECT_FALSE(dump->exception.has_value());
    EXPECT_GE(dump->threads.size(), 2u);
    EXPECT_FALSE(dump->modules.empty());
    // The temporary name is taken exclusively: a stale one fails the write
    // rather than being written through.
    testing_support::WriteTextFile(folder_ / "again.dmp.part", "stale");
    EXPECT_FALSE(platform::WriteMiniDumpFile((folder_ / "again.dmp").c_str(), nullptr));
    EXPECT_FALSE(fs::exists(folder_ / "again.dmp"));
}

}  // namespace
