#pragma once

// Desktop tests of the program's own windows: the desktop backend is
// installed on the private desktop once per process, and the layer's
// messages are pumped while a test waits for what the screen shows.

#include "desktop_test.h"

#include "platform/win/types.h"

#include <functional>
#include <vector>

namespace desktop {

class DesktopBackendTest : public DesktopTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void DesktopStarted() override;

    // Dispatches the layer's waiting messages; how many.
    static int Pump();
    // Pumps until `condition` holds or the deadline passes.
    static bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kDefaultDeadline);

    // The root position of a point in the program's screen coordinates.
    RootPoint Root(POINT p) const;
    std::optional<std::uint32_t> ScreenPixelAt(POINT p) { return Desktop().Pixel(Root(p).x, Root(p).y); }

    // A window of the test class, filled with `colour` (0xRRGGBB), that
    // records the messages it gets.
    HWND MakeColourWindow(std::uint32_t colour, RECT rect, DWORD style, DWORD exStyle = 0, const wchar_t* title = L"");
public:
    struct Received {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    static std::vector<Received>& Messages();
    static std::vector<Received> MessagesOf(UINT message);

protected:
    std::string backendError_;
};

}  // namespace desktop
