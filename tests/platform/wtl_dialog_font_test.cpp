/*
 * Creates a dialog from a 9 point template at three screen densities and reads back the font it
 * uses. The density has to be set before the dialog is created, since each pass expects a
 * different height from the same template.
 */
#include "platform/win/gdi_device_caps.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/font.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "platform/wtl/dialog_manager.h"
#include "platform/wtl/dialog_template.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

namespace {

class WtlDialogFontTest : public headless::HeadlessTest {};

// A template's font is given in points; the screen's density makes them pixels.
TEST_F(WtlDialogFontTest, TemplateFontsFollowTheScreensDensity) {
    struct Case {
        int dpi;
        LONG height;
    };
    // There are 72 points to an inch, so 9 points at 144 dpi are 9 * 144 / 72 = 18 pixels; the
    // minus sign marks a character height.
    const Case cases[] = {{96, -12}, {144, -18}, {192, -24}};
    for (const Case& c : cases) {
        platform::SetScreenDensity(c.dpi, c.dpi);
        WTL::CMemDlgTemplate t;
        t.Create(true, L"Font", RECT{0, 0, 100, 50}, WS_POPUP | WS_CAPTION, 0, L"Segoe UI", 9);
        HWND dialog = CreateDialogIndirectParamW(nullptr, t.GetTemplatePtr(), nullptr, nullptr, 0);
        ASSERT_NE(dialog, nullptr);
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof(font), &font);
        EXPECT_EQ(font.lfHeight, c.height) << c.dpi;
        DestroyWindow(dialog);
    }
    platform::SetScreenDensity(96, 96);
}

}  // namespace
