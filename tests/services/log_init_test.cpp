/*
 * Checks in which folder InitLog creates the log file and what a new file holds. LogHome gives
 * each test a home of its own and a virtual clock, with or without the marker file that turns the
 * file log on, and works out the two possible folders. A test that wants the storage folder must
 * create it before InitLog, since its absence sends the log to the fallback folder. LogFiles then
 * shows what was written.
 */
#include "services/log.h"

#include "services/known_folders.h"

#include "support/temp_home.h"

#include "platform/win/clock.h"
#include "platform/win/text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <vector>

namespace {

// A home with the marker, or without; the log stream is reset afterwards.
struct LogHome {
    testing_support::TempHome home;
    platform::ScopedVirtualClock clock;

    explicit LogHome(bool marker) {
        if (marker) testing_support::WriteTextFile(home.Home() / "KorvelVimo.test_mode", "");
    }
    // Runs before the members are destroyed, so the log has let go of its stream when the home
    // goes.
    ~LogHome() { SetLogStream(nullptr); }

    std::filesystem::path StorageFolder() const {
        return platform::WideToPath(GetLocalAppDataFolder()) / "Korvel" / "Korvel.Vimo.2";
    }
    std::filesystem::path FallbackFolder() const {
        return platform::WideToPath(GetTempDirectory()) / "UploaderSettings";
    }
};

// With the error code a missing folder gives an empty list instead of an exception.
std::vector<std::filesystem::path> LogFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".log") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(InitLogTest, WithoutTheMarkerNoFileIsWritten) {
    LogHome home(false);
    // The folder exists, so only the absent marker can be what keeps a file from appearing.
    std::filesystem::create_directories(home.StorageFolder());
    InitLog();
    Log("nothing");
    EXPECT_TRUE(LogFiles(home.StorageFolder()).empty());
    EXPECT_FALSE(std::filesystem::exists(home.FallbackFolder()));
}

TEST(InitLogTest, ANewLogStartsWithTheVersionAndCommandLine) {
    LogHome home(true);
    std::filesystem::create_directories(home.StorageFolder());
    InitLog();
    Log("App started");
    const std::vector<std::filesystem::path> files = LogFiles(home.StorageFolder());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                                 std::regex(R"(screenshots_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.log)")));
    const std::string text = testing_support::ReadTextFile(files[0]);
    // regex_match must cover the whole file: two empty lines, then the version, the command line
    // and the message, each with its own stamp. The command line is left open because it depends
    // on how the test was started.
    const std::regex layout("\r\n\r\n"
                            R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d Version: 3\.0\.0\.9999)"
                            "\r\n"
                            R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d Command line: [^\r\n]*)"
                            "\r\n"
                            R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d App started)"
                            "\r\n");
    EXPECT_TRUE(std::regex_match(text, layout)) << text;
}

TEST(InitLogTest, TwoStartsInOneSecondKeepBothLogs) {
    LogHome home(true);
    std::filesystem::create_directories(home.StorageFolder());
    InitLog();
    Log("first run");
    InitLog();  // the clock has not moved: the same file name
    Log("second run");
    const std::vector<std::filesystem::path> files = LogFiles(home.StorageFolder());
    ASSERT_EQ(files.size(), 2u);
    // The name is built from the clock, which stands still, so GetLogFileName still names the file
    // of the first run. The second start got the same name with " (2)" before the extension.
    const std::string first = testing_support::ReadTextFile(home.StorageFolder() / platform::WideToPath(GetLogFileName()));
    EXPECT_NE(first.find("first run"), std::string::npos);
    EXPECT_EQ(first.find("second run"), std::string::npos);
    std::filesystem::path second = platform::WideToPath(GetLogFileName());
    second = home.StorageFolder() / (second.stem().string() + " (2).log");
    EXPECT_NE(testing_support::ReadTextFile(second).find("second run"), std::string::npos);
}

TEST(InitLogTest, WithoutTheStorageFolderTheLogGoesToAPrivateFolder) {
    LogHome home(true);
    // No storage folder has been created, which is what drives InitLog to the fallback.
    InitLog();
    Log("in the fallback");
    const std::vector<std::filesystem::path> files = LogFiles(home.FallbackFolder());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(testing_support::ReadTextFile(files[0]).find("in the fallback"), std::string::npos);
    struct stat folder {};
    ASSERT_EQ(::stat(home.FallbackFolder().c_str(), &folder), 0);
    // The mask drops the file type that st_mode also holds; the access bits must be exactly 0700.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct stat file {};
    ASSERT_EQ(::stat(files[0].c_str(), &file), 0);
    // The mask 077 covers group and others only: 0600 passes, while 0640 would leave 040.
    EXPECT_EQ(file.st_mode & 077, 0u);
    EXPECT_FALSE(std::filesystem::exists(home.StorageFolder()));
}
