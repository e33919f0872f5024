#pragma once

// The process's spine: the entry routine brings up the platform services
// and runs the application, which starts the crash reporter, picks the
// language, builds the main frame, shows it and runs the user-interface
// thread's message loop until the frame is gone.

#include "platform/win/types.h"

#include <string>

// The crash-report switches, read from the raw command-line text.
struct CrashReportSwitches {
    bool uploadDumps = false;
    // "{...}" after "-uuid", each unit narrowed to its low byte; empty
    // when the braces are not both there.
    std::string installationId;
};

CrashReportSwitches ReadCrashReportSwitches(const std::wstring& commandLine);
// The value after "-lang " (up to the next blank); empty when there is
// none. A slash in place of the minus is not recognised.
std::wstring ReadLanguageSwitch(const std::wstring& commandLine);

// Stands for the maker's crash-reporting library, which this system does
// not have: crashes are left to the system's own handling.
void InitCrashReporter(bool uploadDumps, const std::string& productName, const std::string& installationId);

// Builds, creates, shows and runs the main frame. The quit message's code
// (1 after a normal close), or 0 when the frame could not be created.
int RunApplication(const std::wstring& commandLine, int showCommand);

// The entry routine: OLE, the common controls, the module and the image
// library around RunApplication.
int PictrixEntry(HINSTANCE instance, const std::wstring& commandLine, int showCommand);
