// The entry routine's own reading of the command line, and the run of the
// whole frame through the message loop to its exit code.

#include "app/frame/main_frame.h"
#include "app/frame/run_application.h"

#include "services/app_paths.h"
#include "services/known_folders.h"
#include "services/localization.h"
#include "services/log.h"

#include "platform/win/environment.h"
#include "platform/win/text.h"
#include "platform/win/timer.h"
#include "platform/win/window.h"
#include "support/headless_fixture.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <sstream>

namespace {

TEST(CrashReportSwitchesTest, AreFoundAnywhereInTheRawText) {
    struct Case {
        std::wstring line;
        bool upload;
        std::string id;
    };
    // The id needs both braces and has to follow the switch; text between the switch and the
    // opening brace is skipped. The upload switch counts even inside another word. In the last
    // case 0x0141 narrows to 0x41, an A, and 0x4E2D to 0x2D, a hyphen.
    const std::vector<Case> cases = {
        {L"pictrix.exe", false, ""},
        {L"pictrix.exe -uuid {ABC}", false, "{ABC}"},
        {L"pictrix.exe -uuid   x{ABC}y", false, "{ABC}"},
        {L"pictrix.exe -uuid ABC", false, ""},
        {L"pictrix.exe -uuid {ABC", false, ""},
        {L"pictrix.exe {ABC} -uuid", false, ""},
        {L"pictrix.exe -crash-dump-upload", true, ""},
        {L"pictrix.exe -profile=a-crash-dump-uploadb -uuid {1-2}", true, "{1-2}"},
        // Each unit is narrowed to its low byte.
        {L"pictrix.exe -uuid {\x0141\x4E2D}", false, "{A-}"},
    };
    for (const Case& c : cases) {
        const CrashReportSwitches switches = ReadCrashReportSwitches(c.line);
        EXPECT_EQ(switches.uploadDumps, c.upload) << platform::WideToUtf8(c.line);
        EXPECT_EQ(switches.installationId, c.id) << platform::WideToUtf8(c.line);
    }
}

TEST(LanguageSwitchTest, TakesTheWordAfterTheKeyAndItsBlanks) {
    struct Case {
        std::wstring line;
        std::wstring language;
    };
    // A blank has to follow the key, so -language yields nothing, and so does /lang with its
    // slash. The word is returned as it stands: de comes back here although the application does
    // not switch to it.
    const std::vector<Case> cases = {
        {L"p -lang kk", L"kk"},     {L"p -lang   uk -x", L"uk"}, {L"p -lang de", L"de"},
        {L"p -lang", L""},          {L"p -lang ", L""},          {L"p /lang ru", L""},
        {L"p -language ru", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadLanguageSwitch(c.line), c.language) << platform::WideToUtf8(c.line);
}

class RunApplicationTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        RebuildAppPaths();
        std::shared_ptr<std::ostream> stream = log_;
        // The swap works through its argument: it installs the test's stream and leaves the
        // previous one in the variable, which is kept for TearDown. The variable is needed because
        // log_ points to a derived stream type.
        SwapLogStream(stream);
        savedLog_ = stream;
        // A fixed starting language lets the tests tell a changed language from a kept one.
        SetUiLanguage(L"en");
        // The folder has to exist, because a start that names a missing downloads folder is
        // refused.
        std::filesystem::create_directories(Downloads());
        const std::filesystem::path temp = platform::WideToPath(GetTempDirectory());
        std::filesystem::create_directories(temp);
        picture_ = temp / "start.png";
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 200);
        cairo_surface_write_to_png(surface, picture_.string().c_str());
        cairo_surface_destroy(surface);
    }
    void TearDown() override {
        // The command line, language and log are process-wide, so each is put back before the base
        // fixture is torn down; otherwise later tests would inherit them.
        platform::OverrideCommandLine(std::nullopt);
        ResetUiLanguage();
        SwapLogStream(savedLog_);
        HeadlessTest::TearDown();
    }

    std::filesystem::path Downloads() const { return home_.Home() / "Downloads"; }
    // A start that opens a prepared picture, with the switches given.
    std::wstring StartLine(const std::wstring& switches) const {
        // Both paths are quoted so that a blank in the temporary folder's name cannot split them.
        return L"pictrix " + switches + L" -downloads \"" + Downloads().wstring() + L"\" -temp \"" +
               picture_.wstring() + L"\"";
    }

    // Closes the frame from inside the loop once it runs.
    static void CloseFrameSoon() {
        ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR timer, DWORD) {
            ::KillTimer(nullptr, timer);
            // Destroying the frame is what ends the loop. The timer belongs to no window, so its
            // callback is dispatched by the message loop of the thread that set it, and it kills
            // itself first so as to fire once.
            if (HWND frame = ::FindWindowW(kMainFrameClassName, nullptr)) ::DestroyWindow(frame);
        });
    }

    testing_support::TempHome home_;
    std::shared_ptr<std::ostringstream> log_ = std::make_shared<std::ostringstream>();
    std::shared_ptr<std::ostream> savedLog_;
    std::filesystem::path picture_;
};

TEST_F(RunApplicationTest, ANormalCloseEndsTheLoopWithCodeOneAfterTheLanguageWasChosen) {
    const std::wstring line = StartLine(L"-lang kk");
    // The same text is set as the process command line and passed as the argument, so both ways of
    // reading it agree.
    platform::OverrideCommandLine(line);
    // Has to come before RunApplication, which does not return until the frame is gone.
    CloseFrameSoon();
    EXPECT_EQ(RunApplication(line, SW_SHOWNORMAL), 1);
    // The switch kk selects the ru interface, which differs from the en set in SetUp.
    EXPECT_EQ(GetUiLanguage(), L"ru");
    EXPECT_NE(log_->str().find("App started"), std::string::npos);
    EXPECT_EQ(::FindWindowW(kMainFrameClassName, nullptr), nullptr);
}

TEST_F(RunApplicationTest, AnUnknownLanguageKeepsTheOneInUse) {
    const std::wstring line = StartLine(L"-lang de");
    platform::OverrideCommandLine(line);
    CloseFrameSoon();
    // An unknown language does not stop the start: the run still ends with 1, as after a normal
    // close.
    EXPECT_EQ(RunApplication(line, SW_SHOWNORMAL), 1);
    EXPECT_EQ(GetUiLanguage(), L"en");
}

// The start dialog never shows here: the line names no downloads folder.
TEST_F(RunApplicationTest, AStartThatCannotBeMadeEndsWithCodeZeroAndNoWindow) {
    // No closing timer is set, since neither start gets as far as a window. One line gives only
    // -startmenu, the other a downloads folder that does not exist.
    for (const std::wstring& line : {std::wstring(L"pictrix -startmenu"), std::wstring(L"pictrix -downloads /nowhere/at/all")}) {
        platform::OverrideCommandLine(line);
        EXPECT_EQ(RunApplication(line, SW_SHOWNORMAL), 0) << platform::WideToUtf8(line);
        EXPECT_EQ(::FindWindowW(kMainFrameClassName, nullptr), nullptr);
    }
    // The log gathers both runs, so this asks for the message from at least one of them.
    EXPECT_NE(log_->str().find("Failed to parse command line"), std::string::npos);
}

}  // namespace
