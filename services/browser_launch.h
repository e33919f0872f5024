#pragma once

// Starts the maker's browser with the picture's file and what to do with
// it. Only the first launch of a process counts: once one was attempted
// with any action but "settings", later calls do nothing.
//
// The browser must be an absolute path to an executable file. Every value
// reaches the browser as one argument: values are quoted and their quotes
// and backslashes escaped by the Windows rules, so no value can add a
// switch of its own.

#include <functional>
#include <optional>
#include <string>

enum BrowserAction : int {
    kBrowserUpload = 0,
    kBrowserSave = 1,
    kBrowserCopy = 2,
    kBrowserNone = 3,
    kBrowserSettings = 4,
};

struct BrowserLaunchRequest {
    int action = kBrowserNone;
    std::wstring file;
    std::wstring browser;
    std::wstring userDataFolder;
    std::wstring profile;
    std::wstring statistics;
    bool shown = false;
    bool edited = false;
};

// The action's word ("upload", "save", "copy", "none", "settings"), or null.
const wchar_t* BrowserActionWord(int action);

// The browser's command line, or nullopt when the action is invalid or the
// browser path can't be written into one.
std::optional<std::wstring> BuildBrowserCommandLine(const BrowserLaunchRequest& request);

// Holds the once-per-process rule; `start` gets the command line and tells
// whether the process was created.
class BrowserLauncher {
public:
    using Starter = std::function<bool(const std::wstring& commandLine)>;
    explicit BrowserLauncher(Starter start = StartProcess);

    bool Launch(const BrowserLaunchRequest& request);
    bool Launched() const { return launched_; }

    static bool StartProcess(const std::wstring& commandLine);

private:
    Starter start_;
    bool launched_ = false;
};

// The process-wide launcher's Launch; true when the browser process was created.
bool LaunchBrowser(int action, const std::wstring& file, const std::wstring& browser, const std::wstring& userDataFolder,
                   const std::wstring& profile, const std::wstring& statistics, bool shown, bool edited);
