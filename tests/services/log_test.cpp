/*
 * Checks the log itself: the line layout, its behaviour with an absent or failing stream, writes
 * from several threads, and the exchange of streams. All writers share one current stream, so a
 * test puts its own in, through CapturedLog or by hand, and takes it out before it ends.
 */
#include "services/log.h"

#include "support/temp_home.h"

#include "platform/win/clock.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Collects what Log writes for the lifetime of a test.
class CapturedLog {
public:
    CapturedLog() { SetLogStream(stream_); }
    ~CapturedLog() { SetLogStream(nullptr); }
    std::string Text() const { return stream_->str(); }

private:
    std::shared_ptr<std::ostringstream> stream_ = std::make_shared<std::ostringstream>();
};

// A stream that fails every write by throwing.
class ThrowingBuffer : public std::streambuf {
protected:
    // The buffer has no room of its own, so the first character written already lands here.
    int_type overflow(int_type) override { throw std::runtime_error("disk gone"); }
};

}  // namespace

TEST(LogTest, LinesAreTimeStampedUtf8WithCrLf) {
    testing_support::TempHome home;
    home.SetVariable("TZ", std::string("UTC"));
    // Makes the C library take up the new TZ, so that local time is UTC in the stamps.
    tzset();
    platform::ScopedVirtualClock clock;  // 2026-01-01 00:00:00 UTC
    CapturedLog log;
    Log("App started");
    // U+1F600 lies beyond 16 bits and must come out as one four-byte sequence, F0 9F 98 80.
    Log(std::wstring(L"Файл \U0001F600 ü"));
    EXPECT_EQ(log.Text(),
              "2026-01-01 00:00:00 App started\r\n"
              "2026-01-01 00:00:00 \xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB \xF0\x9F\x98\x80 \xC3\xBC\r\n");
    // 61,500 ms are one minute and 1.5 seconds; the stamp shows 00:01:01, so the half second is
    // cut, not rounded.
    clock.clock.Advance(61'500);
    EXPECT_EQ(GetLogTimestamp(), "2026-01-01 00:01:01 ");
    EXPECT_EQ(GetLogFileName(), L"screenshots_2026-01-01_00-01-01.log");
}

TEST(LogTest, LogNeverThrowsAndIsSilentWithoutAFile) {
    Log("nothing is written anywhere");
    auto broken = std::make_shared<std::ostream>(new ThrowingBuffer);
    // Without this mask the stream would swallow the buffer's exception and only set badbit; with
    // it the exception reaches Log.
    broken->exceptions(std::ios::badbit);
    SetLogStream(broken);
    EXPECT_NO_THROW(Log("lost"));
    // A lone surrogate has no valid UTF-8 form, and converting it must not throw either.
    EXPECT_NO_THROW(Log(std::wstring(L"lost \xD800 half a pair")));
    SetLogStream(nullptr);
    // An ostream does not own its buffer, so it is freed by hand, after the log has let go of the
    // stream.
    delete broken->rdbuf();
}

TEST(LogTest, LinesFromManyThreadsStayWhole) {
    CapturedLog log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Log("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& thread : threads) thread.join();
    std::istringstream lines(log.Text());
    // getline leaves the '\r', so the pattern ends with it. Two lines mixed into each other would
    // not match.
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d thread \d line \d+\r)");
    int count = 0;
    for (std::string text; std::getline(lines, text); ++count) ASSERT_TRUE(std::regex_match(text, line)) << text;
    EXPECT_EQ(count, 800);
}

TEST(LogTest, SwapLogStreamExchangesTheStream) {
    auto mine = std::make_shared<std::ostringstream>();
    std::shared_ptr<std::ostream> swapped = mine;
    SwapLogStream(swapped);
    Log("into mine");
    // The first swap left the previous stream in `swapped`; this one puts it back and returns
    // ours.
    SwapLogStream(swapped);
    EXPECT_EQ(swapped, mine);
    Log("not into mine");
    EXPECT_NE(mine->str().find("into mine"), std::string::npos);
    EXPECT_EQ(mine->str().find("not into mine"), std::string::npos);
}

TEST(LogTest, TestModeFollowsTheMarkerInTheHomeFolder) {
    testing_support::TempHome home;
    EXPECT_FALSE(IsTestModeEnabled());
    testing_support::WriteTextFile(home.Home() / "KorvelVimo.test_mode", "");
    EXPECT_TRUE(IsTestModeEnabled());
}
