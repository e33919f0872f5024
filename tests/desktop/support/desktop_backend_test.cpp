/*
 * Gives tests solid-colour windows that log their messages, on a desktop backend installed when
 * the desktop starts. DesktopStarted keeps the installation error and SetUp turns it into a test
 * failure, then registers the window class and empties the log. The colours map is shared by
 * MakeColourWindow, ColourProc and TearDown: it holds the paint colours and also serves as the
 * list of windows still to destroy. Pump dispatches messages to ColourProc, and PumpUntil does so
 * between checks of a condition.
 */
#include "desktop_backend_test.h"

#include "platform/backend/backend.h"
#include "platform/win/message.h"
#include "platform/win/gdi_brush_pen.h"
#include "platform/win/gdi_draw.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

#include <map>

namespace desktop {

namespace {

constexpr wchar_t kClassName[] = L"DesktopTestColour";
std::map<HWND, std::uint32_t> colours;

LRESULT ColourProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DesktopBackendTest::Messages();
    auto& messages = DesktopBackendTest::Messages();
    // Logged before any handling, so messages sent while CreateWindowExW is still running are in
    // the list too.
    messages.push_back({window, message, wParam, lParam});
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        // A window has no entry until MakeColourWindow gets its handle back, so an earlier paint
        // falls back to white.
        const std::uint32_t colour = colours.count(window) ? colours[window] : 0xFFFFFF;
        HBRUSH brush = CreateSolidBrush(RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    // Nonzero says the background is done; WM_PAINT fills the whole client area anyway.
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_NCDESTROY) colours.erase(window);
    return DefWindowProcW(window, message, wParam, lParam);
}

// The backend goes before the desktop: its display must still be there.
class BackendEnvironment : public ::testing::Environment {
public:
    void TearDown() override { platform::InstallBackend(nullptr); }
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new BackendEnvironment);

}  // namespace

std::vector<DesktopBackendTest::Received>& DesktopBackendTest::Messages() {
    static std::vector<Received> messages;
    return messages;
}

std::vector<DesktopBackendTest::Received> DesktopBackendTest::MessagesOf(UINT message) {
    std::vector<Received> result;
    for (const Received& r : Messages()) {
        if (r.message == message) result.push_back(r);
    }
    return result;
}

void DesktopBackendTest::DesktopStarted() {
    backendError_ = platform::InstallDesktopBackend();
    DisplayHeld() = backendError_.empty();
}

void DesktopBackendTest::SetUp() {
    DesktopTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(backendError_.empty() && platform::InstalledBackend()) << "the desktop backend: " << backendError_;
    // The class stays registered for the whole process, so later tests skip this. After a failure
    // the flag stays false and the next test tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ColourProc;
        wc.lpszClassName = kClassName;
        registered = RegisterClassExW(&wc) != 0;
    }
    Messages().clear();
}

void DesktopBackendTest::TearDown() {
    for (auto it = colours.begin(); it != colours.end();) {
        // The iterator moves on before the window is destroyed, because WM_NCDESTROY makes
        // ColourProc erase this very entry. Erasing from a map leaves the other iterators valid.
        HWND window = (it++)->first;
        DestroyWindow(window);
    }
    Pump();
    DesktopTest::TearDown();
}

int DesktopBackendTest::Pump() {
    int count = 0;
    MSG message;
    // The cap ends the loop even when handling a message keeps producing new ones.
    while (count < 10000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        ++count;
    }
    return count;
}

bool DesktopBackendTest::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    return WaitUntil(condition, deadline, [] { Pump(); });
}

RootPoint DesktopBackendTest::Root(POINT p) const {
    // Program coordinates start at the primary monitor's corner. With the primary at 1280,0 the
    // point 10,20 is 1290,20 on the root window.
    const RootPoint origin = Desktop().PrimaryOrigin();
    return RootPoint{p.x + origin.x, p.y + origin.y};
}

HWND DesktopBackendTest::MakeColourWindow(std::uint32_t colour, RECT rect, DWORD style, DWORD exStyle,
                                          const wchar_t* title) {
    HWND window = CreateWindowExW(exStyle, kClassName, title, style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    if (window) colours[window] = colour;
    return window;
}

}  // namespace desktop
