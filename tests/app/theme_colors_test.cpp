/*
 * Checks the colour arithmetic, the detection of the Luna scheme from registry values, and the
 * text colour used without visual styles. The arithmetic tests need no fixture, the scheme test
 * writes its values under a temporary home, and the text colour test needs a window on the
 * headless desktop.
 */
#include "app/theme_colors.h"
#include "platform/win/registry.h"
#include "platform/win/system_colors.h"
#include "support/headless_fixture.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t* const kThemeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";

// The size passed includes the terminating null, as REG_SZ expects. An existing key is opened
// rather than replaced, so two calls fill the same key.
void WriteThemeValue(const wchar_t* name, const std::wstring& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kThemeKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(ThemeColorsTest, ContrastShiftLightensDarkAndDarkensLightColours) {
    struct Case {
        COLORREF in, out;
    };
    // Channels move by 50 (0x32), all in one direction: 0x7F rises to 0xB1, while 0x80 falls to
    // 0x4E. The top byte is dropped, and a channel already at 0xFF stays there when the colour is
    // lightened.
    const Case cases[] = {
        {0x000000, 0x323232}, {0xFFFFFF, 0xCDCDCD}, {0x808080, 0x4E4E4E}, {0x7F7F7F, 0xB1B1B1},
        {0xFF0000FF, 0x3232FF}, {0x00FF10, 0x32FF42},
    };
    for (const Case& c : cases) EXPECT_EQ(ContrastShift(c.in), c.out) << std::hex << c.in;
}

TEST(ThemeColorsTest, ChannelsStopAtTheirLimits) {
    EXPECT_EQ(AdjustChannel(250, true), 255);
    // 205 + 50 lands exactly on the limit, while 250 + 50 has to be cut back.
    EXPECT_EQ(AdjustChannel(205, true), 255);
    EXPECT_EQ(AdjustChannel(10, false), 0);
    EXPECT_EQ(AdjustChannel(100, false), 50);
    EXPECT_EQ(AdjustChannel(100, true), 150);
}

TEST(ThemeColorsTest, TheLunaSchemeComesFromTheThemeManagerOnXpOnly) {
    struct Case {
        std::wstring dll, color;
        int scheme;
    };
    // Both the file name and the colour name are compared with case, so "metallic" and
    // "luna.msstyles" give 0.
    const Case cases[] = {
        {L"C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles", L"NormalColor", 1},
        {L"C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles", L"HomeStead", 2},
        {L"C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles", L"Metallic", 3},
        {L"C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles", L"metallic", 0},
        {L"C:\\WINDOWS\\resources\\Themes\\Luna\\luna.msstyles", L"NormalColor", 0},
        {L"C:\\WINDOWS\\resources\\Themes\\Royale\\Royale.msstyles", L"NormalColor", 0},
    };
    for (const Case& c : cases) {
        testing_support::TempHome home;
        WriteThemeValue(L"DllName", c.dll);
        WriteThemeValue(L"ColorName", c.color);
        EXPECT_EQ(GetXpLunaSchemeFor(5), c.scheme) << c.scheme;
        // The same values give 0 for version 6.
        EXPECT_EQ(GetXpLunaSchemeFor(6), 0);
    }
    testing_support::TempHome empty;
    EXPECT_EQ(GetXpLunaSchemeFor(5), 0);
    EXPECT_EQ(GetXpLunaScheme(), 0);
}

using ThemeTextColorTest = headless::HeadlessTest;

TEST_F(ThemeTextColorTest, WithoutVisualStylesTheColoursComeFromTheSystem) {
    const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE);
    const COLORREF normal = GetSysColor(COLOR_HOTLIGHT);
    EXPECT_EQ(GetThemeTextColor(window, false, false), normal);
    EXPECT_EQ(GetThemeTextColor(window, true, false), ContrastShift(normal));
    EXPECT_EQ(GetThemeTextColor(window, false, true), ContrastShift(normal));
    // Both flags together still shift the colour once, and no window is needed.
    EXPECT_EQ(GetThemeTextColor(nullptr, true, true), ContrastShift(normal));
}

}  // namespace
