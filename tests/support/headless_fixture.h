#pragma once

// A test fixture with a fresh headless desktop and a virtual clock, a
// window class that records every message it gets, and helpers to pump
// the thread's queue.

#include "platform/backend/headless/headless_backend.h"
#include "platform/win/clock.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace headless {

struct RecordedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Handles a message before the recorder's default; nullopt passes it on.
using MessageHandler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of the recording class ("HeadlessRecorder", CS_DBLCLKS).
    HWND MakeWindow(DWORD style, HWND parent = nullptr, RECT rect = RECT{10, 20, 210, 170}, DWORD exStyle = 0,
                    LPCWSTR title = L"");
    // Dispatches what is waiting, without waiting; returns how many.
    int Pump(int limit = 10000);
    // The recorded messages of one window (or all), optionally only some ids.
    std::vector<UINT> MessagesOf(HWND window, const std::vector<UINT>& only = {}) const;
    std::vector<RecordedMessage> Recorded(HWND window, UINT message) const;
    void ClearRecord();
    void Handle(MessageHandler handler);
    platform::NativeWindowId NativeOf(HWND window) const;

    platform::ScopedVirtualClock clock_;
    platform::HeadlessBackend* backend_ = nullptr;
};

// What each message id is called, for readable failures.
std::string MessageName(UINT message);
std::string Describe(const std::vector<UINT>& messages);

}  // namespace headless
