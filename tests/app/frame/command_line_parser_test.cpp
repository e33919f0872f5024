/*
 * Checks the parser in its two stages. Tokenize splits the line into options with their values and
 * fails when a value comes before any option. Parse goes on to run the registered handlers in line
 * order, until one asks to stop or an option has no handler. Names are compared without regard to
 * case, and the tests see the outcome through ParsedOptions, the error callback and a recorder of
 * handler calls.
 */
#include "app/frame/command_line_parser.h"

#include "platform/win/text.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Parsed = std::vector<CommandLineParser::ParsedOption>;

// Registers every name with a handler that records what it got.
struct Recorder {
    struct Call {
        std::wstring option;
        std::vector<std::wstring> values;
        // Both flags are copied on entry, so a test can check the state the parser hands to a
        // handler.
        bool stopBefore;
        bool flagBefore;
    };
    std::vector<Call> calls;

    // The handlers keep a pointer to this recorder, so it must still exist when Parse runs. They
    // return 0 and leave stop alone, which lets the run go on to the next option.
    void Register(CommandLineParser& parser, const std::vector<std::wstring>& names) {
        for (const std::wstring& name : names) {
            parser.AddOption(name, [this, name](const std::vector<std::wstring>& values, bool& stop, bool& flag) {
                calls.push_back(Call{name, values, stop, flag});
                return 0;
            });
        }
    }
};

// Flattens the options into one string, so that a case can state its whole result: -temp a b
// becomes [temp 'a' 'b'], and an option without a name becomes [].
std::string Describe(const Parsed& parsed) {
    std::string text;
    for (const auto& option : parsed) {
        text += "[" + platform::WideToUtf8(option.name);
        for (const auto& value : option.values) text += " '" + platform::WideToUtf8(value) + "'";
        text += "]";
    }
    return text;
}

TEST(CommandLineParserTest, TokenizesOptionsAndTheirValues) {
    struct Case {
        std::wstring line;
        int result;
        std::string parsed;
    };
    // Option names come out in lower case while values keep theirs. Each value joins the option
    // before it, so "C:\a b\c.png" and extra both belong to temp. A line that fails leaves no
    // parsed options, even when a good option follows the stray value.
    const std::vector<Case> cases = {
        {L"pictrix", 0, ""},
        {L"pictrix -Downloads D:\\dl -ACTION CaptureArea", 0, "[downloads 'D:\\dl'][action 'CaptureArea']"},
        {L"pictrix -temp \"C:\\a b\\c.png\" extra -promodialog", 0, "[temp 'C:\\a b\\c.png' 'extra'][promodialog]"},
        {L"pictrix -screenshotInfo !1280_0_0_0_640_480", 0, "[screenshotinfo '!1280_0_0_0_640_480']"},
        {L"pictrix - -x", 0, "[][x]"},  // a lone minus is an option without a name
        {L"pictrix \"\" -x", 1, ""},    // a value before any option
        {L"pictrix C:\\pic.png -downloads D:\\dl", 1, ""},
    };
    for (const Case& c : cases) {
        CommandLineParser parser(c.line.c_str());
        int errors = 0;
        parser.SetErrorCallback([&errors](const std::wstring& message) {
            EXPECT_EQ(message, L"invalid command line arguments");
            ++errors;
        });
        EXPECT_EQ(parser.Tokenize(), c.result) << platform::WideToUtf8(c.line);
        EXPECT_EQ(parser.Ok(), c.result == 0);
        // The result doubles as the expected number of error calls: none for 0, exactly one for 1.
        EXPECT_EQ(errors, c.result);
        EXPECT_EQ(Describe(parser.ParsedOptions()), c.parsed) << platform::WideToUtf8(c.line);
    }
}

// A word with a slash is an option only if the rest is a registered name and the whole word is not
// an existing path. So /proc stays a value of temp, but /PROC, which does not exist on a
// case-sensitive file system, becomes the option proc. /bogus is not registered and stays a value
// too. A minus needs no such check: -PROC is the option at once.
TEST(CommandLineParserTest, ASlashStartsOnlyARegisteredOptionThatNamesNoExistingPath) {
    testing_support::TempHome home;
    const std::wstring picture = platform::PathToWide(home.TempDir() / "shot.png");
    // The file has to be on disk before Tokenize runs, because the path check looks at the real
    // file system.
    testing_support::WriteTextFile(home.TempDir() / "shot.png", "png");
    struct Case {
        std::wstring line;
        std::string parsed;
    };
    // "proc" is registered, and /proc exists on every Linux system.
    const std::vector<Case> cases = {
        {L"pictrix /downloads /tmp-missing/x", "[downloads '/tmp-missing/x']"},
        {L"pictrix /DOWNLOADS D:\\dl", "[downloads 'D:\\dl']"},
        {L"pictrix -temp " + picture + L" /promodialog", "[temp '" + platform::WideToUtf8(picture) + "'][promodialog]"},
        {L"pictrix -temp /proc", "[temp '/proc']"},
        {L"pictrix -temp /PROC", "[temp][proc]"},
        {L"pictrix -temp /bogus /tmp/none.png", "[temp '/bogus' '/tmp/none.png']"},
        {L"pictrix -PROC", "[proc]"},
    };
    for (const Case& c : cases) {
        CommandLineParser parser(c.line.c_str());
        Recorder recorder;
        recorder.Register(parser, {L"downloads", L"temp", L"promodialog", L"proc"});
        EXPECT_EQ(parser.Tokenize(), 0) << platform::WideToUtf8(c.line);
        EXPECT_EQ(Describe(parser.ParsedOptions()), c.parsed) << platform::WideToUtf8(c.line);
    }
    // An existing path stays a path even when the rest of it is a registered name.
    CommandLineParser first((L"pictrix " + picture).c_str());
    Recorder recorder;
    // Dropping the leading slash registers exactly the name that the path would spell as an
    // option. Since the file exists, the word is still a value, and with no option before it
    // Tokenize returns 1.
    recorder.Register(first, {picture.substr(1)});
    EXPECT_EQ(first.Tokenize(), 1);
}

// An unregistered option is found only when its turn comes, so handlers before it have already
// run: with -downloads, -bogus, -temp, downloads runs and temp does not. A stray leading value
// fails in the tokenizing stage, before any handler runs.
TEST(CommandLineParserTest, HandlersRunInOrderUntilAnUnregisteredOption) {
    struct Case {
        std::wstring line;
        int result;
        std::vector<std::wstring> ran;
    };
    const std::vector<Case> cases = {
        {L"pictrix -browser a -BROWSER b", 0, {L"browser", L"browser"}},
        {L"pictrix -downloads D:\\dl -bogus -temp x.png", 1, {L"downloads"}},
        {L"pictrix -downloads D:\\dl - -temp x.png", 1, {L"downloads"}},
        {L"pictrix x.png -downloads D:\\dl", 1, {}},
        {L"pictrix", 0, {}},
    };
    for (const Case& c : cases) {
        CommandLineParser parser(c.line.c_str());
        int errors = 0;
        parser.SetErrorCallback([&errors](const std::wstring&) { ++errors; });
        Recorder recorder;
        recorder.Register(parser, {L"browser", L"downloads", L"temp"});
        EXPECT_EQ(parser.Parse(), c.result) << platform::WideToUtf8(c.line);
        EXPECT_EQ(errors, c.result);
        std::vector<std::wstring> ran;
        for (const auto& call : recorder.calls) {
            ran.push_back(call.option);
            // A handler starts with stop false and the other flag true.
            EXPECT_FALSE(call.stopBefore);
            EXPECT_TRUE(call.flagBefore);
        }
        EXPECT_EQ(ran, c.ran) << platform::WideToUtf8(c.line);
    }
}

TEST(CommandLineParserTest, TheFirstRegistrationOfANameStaysAndAStopEndsTheRun) {
    // The first -Temp reaches the handler registered as TEMP with a. Then -stop sets its flag and
    // returns 7, which becomes the result of Parse, so the last -temp never runs and b is recorded
    // nowhere.
    CommandLineParser parser(L"pictrix -Temp a -stop -temp b");
    std::vector<std::wstring> first, second;
    EXPECT_TRUE(parser.AddOption(L"TEMP", [&first](const std::vector<std::wstring>& values, bool&, bool&) {
        first.push_back(values.at(0));
        return 0;
    }));
    EXPECT_FALSE(parser.AddOption(L"temp", [&second](const std::vector<std::wstring>& values, bool&, bool&) {
        second.push_back(values.at(0));
        return 0;
    }));
    parser.AddOption(L"stop", [](const std::vector<std::wstring>&, bool& stop, bool&) {
        stop = true;
        return 7;
    });
    EXPECT_EQ(parser.Parse(), 7);
    EXPECT_EQ(first, (std::vector<std::wstring>{L"a"}));
    EXPECT_TRUE(second.empty());
}

TEST(CommandLineParserTest, ArgumentsAreReadBackAsSplit) {
    CommandLineParser parser(L"\"C:\\Program Files\\pictrix.exe\" \"a b\" -x");
    ASSERT_EQ(parser.ArgumentCount(), 3);
    EXPECT_EQ(parser.Argument(0), L"C:\\Program Files\\pictrix.exe");
    EXPECT_EQ(parser.Argument(1), L"a b");
    // The valid indexes are 0 to 2, with the program path at 0. An index past the end or below
    // zero gives an empty string.
    EXPECT_EQ(parser.Argument(3), L"");
    EXPECT_EQ(parser.Argument(-1), L"");
}

}  // namespace
