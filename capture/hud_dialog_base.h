#pragma once

// The window machinery of the capture's own screen windows (the selection
// overlay and the countdown): a borderless, layered, topmost popup that
// never takes the activation, whose messages go to the owning object, and
// the modal loop that runs it on the calling thread until it is destroyed.

#include "platform/win/types.h"
#include "platform/win/window.h"

namespace Screenshot {

constexpr DWORD kHudStyle = WS_POPUP;
constexpr DWORD kHudExStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOPMOST;  // 0x08080008

// Runs the messages of one window until it is destroyed, raising it back
// to the top when the thread is idle and another window covers it.
void RunHudModalLoop(HWND window);

class HudWindow {
public:
    HudWindow() = default;
    virtual ~HudWindow();
    HudWindow(const HudWindow&) = delete;
    HudWindow& operator=(const HudWindow&) = delete;

    // Handles a message; false passes it to the default processing.
    virtual bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;

    HWND Window() const { return window_; }

    // Told of every HUD window once it has handled its creation (tests
    // script input through it).
    using CreatedObserver = void (*)(HWND window);
    static void SetCreatedObserver(CreatedObserver observer);
    bool Exists() const { return window_ && IsWindow(window_); }

protected:
    // A hidden window of the class `className` (registered on first use)
    // over `rect`, with the HUD's extended styles and `extraExStyle`; null
    // when it can't be made.
    HWND CreateHud(const wchar_t* className, const RECT& rect, DWORD extraExStyle = 0);

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
};

// One window class per kind of HUD.
template <typename T>
class HUDDialogBase : public HudWindow {
protected:
    HWND Create(const RECT& rect = RECT{0, 0, 1, 1}, DWORD extraExStyle = 0) {
        return CreateHud(T::ClassName(), rect, extraExStyle);
    }
};

}  // namespace Screenshot
