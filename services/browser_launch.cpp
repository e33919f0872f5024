/*
 * Turns a request into a command line and starts the browser with it, at most once per process for
 * actions other than settings. LaunchBrowser hands its arguments to one static launcher, whose
 * Launch checks them, has BuildBrowserCommandLine write the text and passes that to the starter.
 * The starter can be replaced through the constructor; StartProcess is the default.
 */
#include "services/browser_launch.h"

#include "platform/win/command_line.h"
#include "platform/win/file.h"
#include "platform/win/handle.h"
#include "platform/win/process.h"
#include "services/log.h"

#include <vector>

namespace {

// Indexed by the BrowserAction value, so the order must match the enum: 2 gives "copy".
constexpr const wchar_t* kActionWords[] = {L"upload", L"save", L"copy", L"none", L"settings"};

std::wstring StatisticsPart(const BrowserLaunchRequest& request) {
    // With nothing to report the whole switch is left out, not written with an empty value.
    if (!request.shown && !request.edited && request.statistics.empty()) return {};
    std::wstring value;
    if (request.shown) value += L"S";
    if (request.edited) value += L"E";
    // The flags come first, in fixed order: shown and edited with statistics "12" give "SE12".
    value += request.statistics;
    // Written bare as before; quoted only when a blank or quote would split it.
    return L" --snaplet-statistics=" + platform::QuoteArgument(value);
}

}  // namespace

const wchar_t* BrowserActionWord(int action) {
    // Callers pass a plain int, so the range is checked before it indexes the table.
    if (action < kBrowserUpload || action > kBrowserSettings) return nullptr;
    return kActionWords[action];
}

std::optional<std::wstring> BuildBrowserCommandLine(const BrowserLaunchRequest& request) {
    const wchar_t* word = BrowserActionWord(request.action);
    if (!word) return std::nullopt;
    const std::optional<std::wstring> program = platform::BuildCommandLine({request.browser});
    if (!program) return std::nullopt;
    using platform::QuoteArgumentAlways;
    return *program + L" --user-data-dir=" + QuoteArgumentAlways(request.userDataFolder) +
           L" --profile-directory=" + QuoteArgumentAlways(request.profile) + L" --snaplet-file=" +
           QuoteArgumentAlways(request.file) + L" --snaplet-action=" + QuoteArgumentAlways(word) +
           StatisticsPart(request);
}

BrowserLauncher::BrowserLauncher(Starter start) : start_(std::move(start)) {}

bool BrowserLauncher::Launch(const BrowserLaunchRequest& request) {
    // A settings launch doesn't set the flag, yet it is refused too once another action has set
    // it.
    if (launched_) return false;
    // Set before any test, so that a failed attempt blocks later ones too.
    if (request.action != kBrowserSettings) launched_ = true;
    if (request.profile.empty()) return false;
    if (!platform::IsExecutableFile(request.browser)) return false;
    // An unknown action fails only here, after the flag was set, so it uses up the one attempt as
    // well.
    const std::optional<std::wstring> commandLine = BuildBrowserCommandLine(request);
    if (!commandLine) return false;
    Log(L"Starting browser: " + *commandLine);
    return start_(*commandLine);
}

bool BrowserLauncher::StartProcess(const std::wstring& commandLine) {
    // CreateProcessW may write to its command line, so it gets a mutable, null-terminated copy.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION information{};
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &information)) {
        return false;
    }
    // The browser lives on by itself; its handles are of no further use.
    CloseHandle(information.hThread);
    CloseHandle(information.hProcess);
    return true;
}

bool LaunchBrowser(int action, const std::wstring& file, const std::wstring& browser, const std::wstring& userDataFolder,
                   const std::wstring& profile, const std::wstring& statistics, bool shown, bool edited) {
    static BrowserLauncher launcher;
    return launcher.Launch({action, file, browser, userDataFolder, profile, statistics, shown, edited});
}
