/*
 * Checks the full set of frame options as registered together, from a command line to the fields
 * of CommandLineValues. ParseLine registers the options, runs the parse and returns the values,
 * the counted events and the result. The last test covers two questions asked of the raw arguments
 * instead: whether a start is counted, and whether the line is just one image path.
 */
#include "app/frame/command_line_values.h"

#include "platform/win/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    CommandLineValues values;
    std::vector<std::int32_t> counted;
    int result = 0;
};

// The handlers write into parsed by reference, so the parse has to finish here, before the result
// is handed back. Values set before a failing option are kept, and result tells the caller about
// the failure.
Parsed ParseLine(const std::wstring& line) {
    Parsed parsed;
    CommandLineParser parser(line.c_str());
    RegisterFrameOptions(parser, parsed.values, [&parsed](std::int32_t id) { parsed.counted.push_back(id); });
    parsed.result = parser.Parse();
    return parsed;
}

TEST(CommandLineValuesTest, EveryOptionReachesItsTarget) {
    // Some names are in capitals to show that case does not matter, and quotes keep Profile 1
    // together as one value. The start menu option is given twice and must be counted twice, since
    // events add up where other options overwrite.
    const Parsed parsed = ParseLine(
        L"pictrix -temp C:\\t\\a.png -SAVEAS shot.png -openfiledialog C:\\pics -promodialog -areapromodialog "
        L"-copytoclipboard -screenshotinfo !1280_!20_3_4_640_480 -browser C:\\b\\browser.exe -downloads D:\\dl "
        L"-user-data C:\\ud -profile \"Profile 1\" -request upload -crash-dump-upload -uuid 1234 -lang ru "
        L"-windowlist C:\\t\\windows.txt -action CaptureScreen -desktoplink -startmenu -STARTMENU");
    EXPECT_EQ(parsed.result, 0);
    const CommandLineValues& v = parsed.values;
    EXPECT_EQ(v.tempPath, L"C:\\t\\a.png");
    EXPECT_EQ(v.saveAsPath, L"shot.png");
    EXPECT_EQ(v.openDialogFolder, L"C:\\pics");
    EXPECT_TRUE(v.promo);
    EXPECT_TRUE(v.areaPromo);
    EXPECT_TRUE(v.copyToClipboard);
    EXPECT_EQ(v.imageInfo, (Screenshot::ImageInfo{-1280, -20, 3, 4, 640, 480}));
    EXPECT_EQ(v.browserPath, L"C:\\b\\browser.exe");
    EXPECT_EQ(v.downloadsFolder, L"D:\\dl");
    EXPECT_EQ(v.userDataFolder, L"C:\\ud");
    EXPECT_EQ(v.profileName, L"Profile 1");
    EXPECT_EQ(v.requestVerb, L"upload");
    EXPECT_TRUE(v.crashDumpUpload);
    EXPECT_EQ(v.uuid, L"1234");
    EXPECT_EQ(v.language, L"ru");
    EXPECT_EQ(v.windowListFile, L"C:\\t\\windows.txt");
    EXPECT_EQ(v.action, 6);
    EXPECT_EQ(parsed.counted, (std::vector<std::int32_t>{kDesktopLinkEvent, kStartMenuEvent, kStartMenuEvent}));
}

TEST(CommandLineValuesTest, NothingIsSetByDefaultAndTheParseStopsAtAStrayOption) {
    const Parsed none = ParseLine(L"pictrix");
    EXPECT_TRUE(none.values.tempPath.empty());
    EXPECT_FALSE(none.values.promo);
    EXPECT_EQ(none.values.action, 0);
    EXPECT_EQ(none.values.imageInfo, Screenshot::ImageInfo{});

    // -downloads comes before the unknown option and is stored; -temp and -action come after it
    // and keep their defaults.
    const Parsed stray = ParseLine(L"pictrix -downloads D:\\dl -bogus -temp x.png -action CaptureArea");
    EXPECT_EQ(stray.result, 1);
    EXPECT_EQ(stray.values.downloadsFolder, L"D:\\dl");
    EXPECT_TRUE(stray.values.tempPath.empty());
    EXPECT_EQ(stray.values.action, 0);

    // A repeated option overwrites the earlier value. The second -action has no value and so
    // resets the action from capturearea to 0.
    const Parsed twice = ParseLine(L"pictrix -browser first -browser second -action capturearea -action");
    EXPECT_EQ(twice.values.browserPath, L"second");
    EXPECT_EQ(twice.values.action, 0);  // an action without a value asks for the start dialog
}

// A single argument is taken for an image path, even with a leading minus, unless it is one of the
// known switches. -startmenu and -desktoplink alone are not counted as a start, but -startmenu
// followed by another option is.
TEST(CommandLineValuesTest, LoneArgumentsAreImagesUnlessTheyAreLoneSwitches) {
    struct Case {
        std::wstring line;
        bool countsStart;
        bool singleImage;
    };
    const std::vector<Case> cases = {
        {L"pictrix C:\\pic.png", true, true},
        {L"pictrix -temp", true, true},  // an option alone is taken for a file name
        {L"pictrix -startmenu", false, false},
        {L"pictrix -desktoplink", false, false},
        {L"pictrix -DESKTOPLINK", true, true},  // the lone switches are matched exactly
        {L"pictrix -promodialog", true, false},
        {L"pictrix -areapromodialog", true, false},
        {L"pictrix -copytoclipboard", true, false},
        {L"pictrix -startmenu -downloads D:\\dl", true, false},
        {L"pictrix", true, false},
    };
    for (const Case& c : cases) {
        // No option is registered and Parse is not called: both functions need only the arguments
        // as split.
        CommandLineParser parser(c.line.c_str());
        EXPECT_EQ(CountsCommandLineStart(parser), c.countsStart) << platform::WideToUtf8(c.line);
        EXPECT_EQ(IsSingleImagePath(parser), c.singleImage) << platform::WideToUtf8(c.line);
    }
}

}  // namespace
