/*
 * Ties each option name to the field it fills and answers two questions about how the program was
 * started. The registered handlers keep references into the values object, so it must stay alive
 * and in place until the parser has finished. The two questions look at the raw arguments, not at
 * parsed options, so they can be asked before or after Parse.
 */
#include "app/frame/command_line_values.h"

#include <algorithm>
#include <array>

namespace {

// Compared exactly: these are the shortcuts' and the browser's own spellings.
constexpr std::array<const wchar_t*, 2> kLinkSwitches = {L"-desktoplink", L"-startmenu"};
// The dash is part of each word because the raw argument is compared, not the stripped and
// lower-cased option name.
constexpr std::array<const wchar_t*, 5> kLoneSwitches = {L"-promodialog", L"-areapromodialog", L"-copytoclipboard",
                                                         L"-desktoplink", L"-startmenu"};

template <std::size_t N>
bool IsOneOf(const std::wstring& argument, const std::array<const wchar_t*, N>& words) {
    // One side is a std::wstring, so this compares characters and not pointers.
    return std::any_of(words.begin(), words.end(), [&argument](const wchar_t* word) { return argument == word; });
}

}  // namespace

// Mixed-case names such as saveAs still match, because AddOption lower-cases them just as the
// parser does with the arguments. The link handlers each take their own copy of the counter.
void RegisterFrameOptions(CommandLineParser& parser, CommandLineValues& values, UsageCounter counter) {
    parser.AddOption(L"temp", StoreStringOption(values.tempPath));
    parser.AddOption(L"saveAs", StoreStringOption(values.saveAsPath));
    parser.AddOption(L"openfiledialog", StoreStringOption(values.openDialogFolder));
    parser.AddOption(L"promodialog", StoreFlagOption(values.promo));
    parser.AddOption(L"areapromodialog", StoreFlagOption(values.areaPromo));
    parser.AddOption(L"copytoclipboard", StoreFlagOption(values.copyToClipboard));
    parser.AddOption(L"screenshotInfo", ScreenshotInfoOption(values.imageInfo));
    parser.AddOption(L"browser", StoreStringOption(values.browserPath));
    parser.AddOption(L"downloads", StoreStringOption(values.downloadsFolder));
    parser.AddOption(L"user-data", StoreStringOption(values.userDataFolder));
    parser.AddOption(L"profile", StoreStringOption(values.profileName));
    parser.AddOption(L"request", StoreStringOption(values.requestVerb));
    parser.AddOption(L"crash-dump-upload", StoreFlagOption(values.crashDumpUpload));
    parser.AddOption(L"uuid", StoreStringOption(values.uuid));
    parser.AddOption(L"lang", StoreStringOption(values.language));
    parser.AddOption(L"windowlist", StoreStringOption(values.windowListFile));
    parser.AddOption(L"action", CaptureActionOption(values.action));
    parser.AddOption(L"desktoplink", CountEventOption(kDesktopLinkEvent, counter));
    parser.AddOption(L"startmenu", CountEventOption(kStartMenuEvent, counter));
}

bool CountsCommandLineStart(const CommandLineParser& parser) {
    // The count includes the program, so 2 means a single argument: "-startmenu" alone answers
    // false, while "-startmenu -lang en" has a count of 4 and answers true.
    return !(parser.ArgumentCount() == 2 && IsOneOf(parser.Argument(1), kLinkSwitches));
}

bool IsSingleImagePath(const CommandLineParser& parser) {
    return parser.ArgumentCount() == 2 && !IsOneOf(parser.Argument(1), kLoneSwitches);
}
