// The program's start on Linux: the desktop backend first (a clear message
// and exit code 2 without an X display), then the entry routine.

#include "app/frame/run_application.h"

#include "platform/backend/backend.h"
#include "platform/win/environment.h"
#include "platform/win/memory.h"
#include "platform/win/module.h"
#include "platform/win/window_styles.h"

#include <cstdio>
#include <string>

namespace {
// Not 0 (the frame could not be created) nor 1 (a normal close).
constexpr int kNoDesktopExitCode = 2;
}  // namespace

int main() {
    platform::ReturnLargeBlocksToSystem();
    const std::string error = platform::InstallDesktopBackend();
    if (!error.empty()) {
        std::fprintf(stderr, "pictrix: %s\n", error.c_str());
        return kNoDesktopExitCode;
    }
    return PictrixEntry(platform::ProgramModule(), ::GetCommandLineW(), SW_SHOWDEFAULT);
}
