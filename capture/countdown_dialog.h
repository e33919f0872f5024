#pragma once

// The panel of a delayed full-screen capture: a translucent rounded grey
// rectangle in the middle of the primary monitor with a yellow pie that
// shrinks as the time runs out and one line of text. It fades in over the
// first 450 ms, lets clicks through to the windows below, and ends with
// result 1 when the time is up or 2 on Esc.

#include "capture/hud_dialog_base.h"
#include "capture/keyboard_hook.h"
#include "platform/imaging/gdiplus.h"

#include <memory>
#include <string>

namespace Screenshot {

class CountdownDialog final : public HUDDialogBase<CountdownDialog> {
public:
    static constexpr DWORD kFadeInMilliseconds = 450;
    static constexpr UINT_PTR kTimerId = 100;

    CountdownDialog(DWORD delayMilliseconds, std::wstring text);
    ~CountdownDialog() override;

    static const wchar_t* ClassName() { return L"PictrixCountdown"; }

    // Creates the window and shows it without activating it; false when it
    // can't be made.
    bool CreateAndShow();
    // CreateAndShow, then the modal loop until the window is gone. The
    // result: 1 the time ran out, 2 Esc, 0 closed in another way or never
    // shown.
    int RunModal();

    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    int Result() const { return result_; }
    DWORD Delay() const { return delay_; }
    const RECT& HudRect() const { return hudRect_; }
    float Scale() const { return scale_; }

    // The panel's opacity (0-255) and the pie's remaining part (0-1) after
    // `elapsed` milliseconds of a countdown of `delay` (at least 450).
    static BYTE PanelAlpha(DWORD elapsed);
    static double PieFraction(DWORD elapsed, DWORD delay);

private:
    void OnCreate(HWND window);
    void OnTimer();
    void PrepareHud();
    void PaintHud(DWORD elapsed);
    void DrawPanel(HDC dc, double fraction);
    void MakeFont(HDC dc);
    void FreeBitmap();

    int result_ = 0;
    std::wstring text_;
    DWORD delay_;
    RECT hudRect_{0, 0, 0, 0};
    std::shared_ptr<Gdiplus::Font> font_;
    float scale_ = 1.0f;
    HBITMAP hudBitmap_ = nullptr;
    SIZE hudSize_{0, 0};
    DWORD startTick_ = 0;
    KeyboardHook keyboardHook_;
};

}  // namespace Screenshot
