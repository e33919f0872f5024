/*
 * Runs window tests on a headless backend with a window class that logs what reaches it. Windows
 * from MakeWindow append each message to one record, then let the test's handler answer it or pass
 * it to the default procedure. SetUp installs the backend and empties the record; a test pumps the
 * queue and queries the record; TearDown destroys the windows and drains the thread's queue for
 * the next test. Record and handler are file-wide and have no lock, so they suit one test at a
 * time on one thread.
 */
#include "headless_fixture.h"

#include "platform/win/clipboard.h"
#include "platform/win/input_router.h"
#include "platform/win/message_queue.h"
#include "platform/win/window_node.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace headless {

namespace {

// These live outside the fixture because a window procedure is a plain function with no fixture to
// reach.
std::vector<RecordedMessage> record;
MessageHandler handler;
bool classRegistered = false;

LRESULT RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the handler runs, so answered messages are kept too, and messages sent from
    // inside the handler follow the one that caused them.
    record.push_back(RecordedMessage{window, message, wParam, lParam});
    if (handler) {
        // A non-empty result, even one holding zero, replaces the default processing.
        if (auto result = handler(window, message, wParam, lParam)) return *result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterRecorder() {
    // The class outlasts a single test, so it is registered once; after a failure the flag stays
    // false and the next SetUp tries again.
    if (classRegistered) return;
    WNDCLASSEXW wc;
    // Without this style the window would get no WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecorderProc;
    wc.lpszClassName = L"HeadlessRecorder";
    classRegistered = RegisterClassExW(&wc) != 0;
}

}  // namespace

void HeadlessTest::SetUp() {
    backend_ = &platform::InstallHeadlessBackend();
    platform::Input() = platform::InputState{};
    RegisterRecorder();
    record.clear();
    handler = nullptr;
}

void HeadlessTest::TearDown() {
    // Dropped first, because destroying windows sends messages and the handler may refer to locals
    // of the finished test.
    handler = nullptr;
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    for (const auto& node : platform::OwnTopLevelWindows()) {
        // A thread can destroy only its own windows, and destroying an owner also takes the
        // windows it owns, which may come later in this loop.
        if (node->threadId == platform::CurrentThreadId() && !node->destroyed) DestroyWindow(node->handle);
    }
    Pump();
    platform::ThreadQueue& queue = platform::CurrentQueue();
    // Pump posts a quit again when it meets one, so it is withdrawn here; otherwise the next
    // test's pump would stop at once.
    queue.quitPosted = false;
    queue.timers.clear();
    // Input dropped unread (a key released after the dialog it pressed had
    // ended) must not leave its key down for the next test.
    queue.input.clear();
    std::fill(std::begin(queue.keyState), std::end(queue.keyState), BYTE{0});
    std::lock_guard lock(queue.mutex);
    queue.posted.clear();
    record.clear();
}

HWND HeadlessTest::MakeWindow(DWORD style, HWND parent, RECT rect, DWORD exStyle, LPCWSTR title) {
    // The rectangle gives edges but the call wants a size: {10, 20, 110, 70} becomes 100 by 50 at
    // (10, 20).
    return CreateWindowExW(exStyle, L"HeadlessRecorder", title, style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
}

int HeadlessTest::Pump(int limit) {
    int count = 0;
    MSG message;
    // The limit is tested before peeking, so reaching it leaves the next message in the queue.
    while (count < limit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Posted again with its exit code so that an outer loop still sees it; it is not
            // counted.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        ++count;
    }
    return count;
}

std::vector<UINT> HeadlessTest::MessagesOf(HWND window, const std::vector<UINT>& only) const {
    std::vector<UINT> result;
    for (const auto& r : record) {
        // A null window matches every window, and an empty filter every message.
        if (window && r.window != window) continue;
        if (!only.empty() && std::find(only.begin(), only.end(), r.message) == only.end()) continue;
        result.push_back(r.message);
    }
    return result;
}

std::vector<RecordedMessage> HeadlessTest::Recorded(HWND window, UINT message) const {
    std::vector<RecordedMessage> result;
    for (const auto& r : record) {
        if ((!window || r.window == window) && r.message == message) result.push_back(r);
    }
    return result;
}

void HeadlessTest::ClearRecord() { record.clear(); }

void HeadlessTest::Handle(MessageHandler h) { handler = std::move(h); }

platform::NativeWindowId HeadlessTest::NativeOf(HWND window) const {
    auto node = platform::FindWindowNode(window);
    return node ? node->native : 0;
}

std::string MessageName(UINT message) {
    static const std::map<UINT, std::string> names = {
        {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_PAINT, "WM_PAINT"}, {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_SETCURSOR, "WM_SETCURSOR"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"}, {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"}, {WM_TIMER, "WM_TIMER"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"}, {WM_MOUSELEAVE, "WM_MOUSELEAVE"}, {WM_COMMAND, "WM_COMMAND"},
    };
    auto it = names.find(message);
    // Unlisted messages appear in hexadecimal, so WM_USER becomes "0x400".
    return it != names.end() ? it->second : "0x" + [message] {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%X", message);
        return std::string(buffer);
    }();
}

std::string Describe(const std::vector<UINT>& messages) {
    std::string text;
    // Each name is followed by a space, the last one too: WM_MOVE and WM_SIZE give "WM_MOVE
    // WM_SIZE ".
    for (UINT m : messages) text += MessageName(m) + " ";
    return text;
}

}  // namespace headless
