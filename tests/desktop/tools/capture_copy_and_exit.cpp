// A program of ours for the desktop tests that copies a capture and ends
// as Pictrix does: it takes the whole screen with the copy to the
// clipboard, ends its message loop (which hands the clipboard to the
// desktop's clipboard manager) and exits, closing its display. Exit code 0
// when all of it worked. Usage: pictrix_test_capture_copy_and_exit

#include "capture/capture_screenshot.h"
#include "platform/backend/backend.h"
#include "platform/win/message.h"
#include "platform/wtl/message_loop.h"

#include <cstdio>

int main() {
    const std::string error = platform::InstallDesktopBackend();
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<std::uint8_t> png;
    Screenshot::CapturePlacement info;
    std::string windowList;
    if (Screenshot::CaptureFullScreen(png, info, windowList, 0, std::wstring(), true) != 0) {
        std::fprintf(stderr, "the capture failed\n");
        return 2;
    }
    PostQuitMessage(0);
    WTL::CMessageLoop loop;
    const int code = loop.Run();
    platform::InstallBackend(nullptr);
    return code;
}
