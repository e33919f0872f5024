#pragma once

// Standard controls on the headless desktop: a popup parent that records
// what its children tell it, helpers to click and type at a control, and
// the PNG artefacts of rendered controls.

#include "support/headless_fixture.h"

#include "platform/controls/common_controls.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace controls_test {

class ControlsTest : public headless::HeadlessTest {
protected:
    void SetUp() override;

    // A visible popup at (100, 100) whose messages are recorded.
    HWND MakeParent(SIZE size = SIZE{400, 300});
    // A child control, placed after its siblings as a dialog places them.
    HWND MakeControl(LPCWSTR className, LPCWSTR text, DWORD style, RECT rect, HWND parent, int id = 100,
                     DWORD exStyle = 0);
    // A control's client point on the screen.
    POINT OnScreen(HWND window, POINT client) const;
    POINT CenterOf(HWND window) const;
    void ClickAt(HWND window, POINT client);
    // The notification codes (high words) of WM_COMMAND from one control id.
    std::vector<WORD> CommandCodes(HWND parent, int id) const;
    // Every WM_COMMAND id the parent got, in order.
    std::vector<int> CommandIds(HWND parent) const;
    std::uint32_t PixelAt(HWND top, int x, int y) { return backend_->PresentedPixel(NativeOf(top), x, y); }
    void UseDensity(UINT dpi);
    // Paints everything and writes the top-level window's pixels to
    // <build>/test-output/controls/<name>.png.
    void SaveArtefact(HWND top, const std::string& name);
};

// An image list of `count` square solid pictures (colours from a table).
HIMAGELIST MakeSolidImageList(int size, int count);
// A 32-bit top-down DIB section filled with one ARGB (premultiplied) value.
HBITMAP MakeDib(int width, int height, std::uint32_t argb);

}  // namespace controls_test
