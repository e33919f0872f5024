/*
 * Checks how a launch request becomes a command line and when the launcher agrees to start it.
 * BuildBrowserCommandLine turns the request into quoted switches, and BrowserLauncher hands the
 * line to a starter function. Most launcher tests pass in a starter of their own, so no process
 * runs and the lines can be counted. Quoting is checked by splitting the line again and comparing
 * the arguments.
 */
#include "platform/win/command_line.h"
#include "services/browser_launch.h"
#include "services/log.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using platform::SplitCommandLine;

// A request that passes the launcher's checks, for tests to change one field at a time.
// "/bin/true" ends at once, so it also suits the test that starts a real process.
BrowserLaunchRequest Request(int action) {
    BrowserLaunchRequest request;
    request.action = action;
    request.file = L"/tmp/pictrix-0/shot.png";
    request.browser = L"/bin/true";
    request.userDataFolder = L"/home/u/.config/browser";
    request.profile = L"Default";
    return request;
}

struct Recorder {
    std::vector<std::wstring> lines;
    bool result = true;
    // The returned function keeps a pointer to this recorder, so the recorder must outlive the
    // launcher that holds it.
    BrowserLauncher::Starter Starter() {
        return [this](const std::wstring& line) {
            lines.push_back(line);
            return result;
        };
    }
};

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    // The size is compared first because the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(BrowserLaunchTest, CommandLineNamesEveryValueInQuotes) {
    const std::optional<std::wstring> line = BuildBrowserCommandLine(Request(kBrowserSave));
    ASSERT_TRUE(line);
    EXPECT_EQ(*line,
              L"\"/bin/true\" --user-data-dir=\"/home/u/.config/browser\" --profile-directory=\"Default\" "
              L"--snaplet-file=\"/tmp/pictrix-0/shot.png\" --snaplet-action=\"save\"");
    struct Case {
        bool shown, edited;
        std::wstring statistics, end;
    };
    // The shown flag adds "S" and the edited flag "E", in that order, ahead of the request's own
    // text: both flags with "Px" give "SEPx". With no flag and no text the switch is left out, as
    // in the line above.
    const Case cases[] = {
        {true, false, L"Pa", L" --snaplet-statistics=SPa"},
        {false, true, L"", L" --snaplet-statistics=E"},
        {true, true, L"Px", L" --snaplet-statistics=SEPx"},
        {false, false, L"P", L" --snaplet-statistics=P"},
    };
    for (const Case& c : cases) {
        BrowserLaunchRequest request = Request(kBrowserUpload);
        request.shown = c.shown;
        request.edited = c.edited;
        request.statistics = c.statistics;
        EXPECT_TRUE(EndsWith(*BuildBrowserCommandLine(request), L"--snaplet-action=\"upload\"" + c.end));
    }
    EXPECT_FALSE(BuildBrowserCommandLine(Request(5)));
    EXPECT_FALSE(BuildBrowserCommandLine(Request(-1)));
}

TEST(BrowserLaunchTest, NoValueCanAddASwitch) {
    BrowserLaunchRequest request = Request(kBrowserCopy);
    // The values hold what breaks simple quoting: a quote, a space, a backslash before a quote,
    // and a final backslash that would otherwise escape the closing quote.
    request.file = L"/tmp/a\" --evil=\"1.png";
    request.userDataFolder = L"C:\\Users\\me\\";
    request.profile = L"Pro\\\"file";
    request.statistics = L"Pa --load-extension=/x";
    const std::optional<std::wstring> line = BuildBrowserCommandLine(request);
    ASSERT_TRUE(line);
    const std::vector<std::wstring> expected = {
        L"/bin/true",
        L"--user-data-dir=C:\\Users\\me\\",
        L"--profile-directory=Pro\\\"file",
        L"--snaplet-file=/tmp/a\" --evil=\"1.png",
        L"--snaplet-action=copy",
        L"--snaplet-statistics=Pa --load-extension=/x",
    };
    // Comparing the whole list proves that each value stayed inside its own argument: a badly
    // quoted one would change the number of arguments.
    EXPECT_EQ(SplitCommandLine(*line), expected);
}

TEST(BrowserLaunchTest, OnlyTheFirstLaunchCountsExceptSettings) {
    Recorder recorder;
    BrowserLauncher launcher(recorder.Starter());
    EXPECT_TRUE(launcher.Launch(Request(kBrowserSettings)));
    EXPECT_TRUE(launcher.Launch(Request(kBrowserSettings)));
    EXPECT_FALSE(launcher.Launched());
    BrowserLaunchRequest noProfile = Request(kBrowserUpload);
    noProfile.profile.clear();
    // The attempt fails for want of a profile but still uses up the one launch, after which even
    // the settings action is refused.
    EXPECT_FALSE(launcher.Launch(noProfile));
    EXPECT_TRUE(launcher.Launched());
    EXPECT_FALSE(launcher.Launch(Request(kBrowserSave)));
    EXPECT_FALSE(launcher.Launch(Request(kBrowserSettings)));
    EXPECT_EQ(recorder.lines.size(), 2u);
}

TEST(BrowserLaunchTest, BrowserMustBeAnAbsoluteExecutable) {
    testing_support::TempHome home;
    const std::filesystem::path plain = home.Root() / "not-a-program";
    testing_support::WriteTextFile(plain, "#!/bin/sh\n");
    std::filesystem::permissions(plain, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // In turn: a relative name, a missing file, a folder, a file without execute permission, an
    // empty path and a path containing a quote.
    for (const std::wstring& browser : {std::wstring(L"true"), std::wstring(L"/no/such/browser"), std::wstring(L"/tmp"),
                                       plain.wstring(), std::wstring(), std::wstring(L"/bin/tr\"ue")}) {
        Recorder recorder;
        // A new launcher for each path, because a failed attempt can count as the launch and would
        // hide the reason for the next refusal.
        BrowserLauncher launcher(recorder.Starter());
        BrowserLaunchRequest request = Request(kBrowserNone);
        request.browser = browser;
        EXPECT_FALSE(launcher.Launch(request)) << std::string(browser.begin(), browser.end());
        EXPECT_TRUE(recorder.lines.empty());
    }
}

TEST(BrowserLaunchTest, LogsTheLineAndStartsTheProcess) {
    auto stream = std::make_shared<std::ostringstream>();
    SetLogStream(stream);
    BrowserLauncher launcher;
    EXPECT_TRUE(launcher.Launch(Request(kBrowserNone)));
    SetLogStream(nullptr);
    EXPECT_NE(stream->str().find("Starting browser: \"/bin/true\" --user-data-dir="), std::string::npos);
    // Launch passes on the starter's failure as its own result.
    BrowserLauncher failing([](const std::wstring&) { return false; });
    EXPECT_FALSE(failing.Launch(Request(kBrowserNone)));
}

}  // namespace
