/*
 * Finds a link's text colour in steps: the visual style's own colour first, then a substitute.
 * GetThemeTextColor is the way in and asks the one shared ThemeLibrary. When that has no normal
 * colour, the Luna scheme decides which system colour stands in. When it has no hot or pressed
 * colour, the normal colour is shifted by ContrastShift.
 */
#include "app/theme_colors.h"

#include "platform/win/system_colors.h"
#include "platform/win/version.h"
#include "services/dynamic_library.h"
#include "services/registry_values.h"

#include <optional>
#include <string>

namespace {

constexpr int kFlyoutLink = 4;
constexpr int kFlyoutLinkNormal = 1;
constexpr int kContentLink = 10;
constexpr int kContentLinkHot = 2;
constexpr int kContentLinkPressed = 3;
constexpr int kTextColorProperty = 3803;  // TMT_TEXTCOLOR
constexpr int kChannelStep = 50;

using OpenThemeDataProc = HANDLE (*)(HWND, LPCWSTR);
using GetThemeColorProc = HRESULT (*)(HANDLE, int, int, int, COLORREF*);
using CloseThemeDataProc = HRESULT (*)(HANDLE);

// The visual-style library is looked up at run time: a system without
// visual styles lacks it, and the colours then come from the system.
class ThemeLibrary {
public:
    ThemeLibrary() : library_(L"uxtheme.dll") {
        open_ = reinterpret_cast<OpenThemeDataProc>(library_.GetProc("OpenThemeData"));
        color_ = reinterpret_cast<GetThemeColorProc>(library_.GetProc("GetThemeColor"));
        close_ = reinterpret_cast<CloseThemeDataProc>(library_.GetProc("CloseThemeData"));
    }

    std::optional<COLORREF> TextColor(HWND window, const wchar_t* themeClass, int part, int state) const {
        // All three functions must be there before a theme is opened, since a handle that could
        // not be closed again would leak.
        if (!open_ || !color_ || !close_) return std::nullopt;
        HANDLE theme = open_(window, themeClass);
        if (!theme) return std::nullopt;
        COLORREF colour = 0;
        const HRESULT result = color_(theme, part, state, kTextColorProperty, &colour);
        // Closed before the result is looked at, so the failure path releases the handle too.
        close_(theme);
        if (FAILED(result)) return std::nullopt;
        return colour;
    }

private:
    DynamicLibrary library_;
    OpenThemeDataProc open_ = nullptr;
    GetThemeColorProc color_ = nullptr;
    CloseThemeDataProc close_ = nullptr;
};

// The static is built on the first call, so the library and its functions are looked up once per
// process.
const ThemeLibrary& Themes() {
    static const ThemeLibrary library;
    return library;
}

COLORREF NormalTextColor(HWND window) {
    if (auto colour = Themes().TextColor(window, L"FLYOUT", kFlyoutLink, kFlyoutLinkNormal)) return *colour;
    return GetSysColor(GetXpLunaScheme() == 1 ? COLOR_HIGHLIGHT : COLOR_HOTLIGHT);
}

}  // namespace

int GetXpLunaSchemeFor(DWORD majorVersion) {
    // Tested first, so that from version 6 on the registry is not read at all.
    if (majorVersion > 5) return 0;
    std::wstring dllName;
    // The file name is searched for inside the value, so a full path matches as well.
    if (!ReadThemeManagerValue(L"DllName", dllName) || dllName.find(L"Luna.msstyles") == std::wstring::npos) return 0;
    std::wstring colorName;
    if (!ReadThemeManagerValue(L"ColorName", colorName)) return 0;
    if (colorName == L"NormalColor") return 1;
    if (colorName == L"HomeStead") return 2;
    if (colorName == L"Metallic") return 3;
    return 0;
}

int GetXpLunaScheme() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info)) return 0;
    return GetXpLunaSchemeFor(info.dwMajorVersion);
}

BYTE AdjustChannel(BYTE channel, bool lighten) {
    // The sum is an int, so 230 + 50 = 280 can be cut to 255 and 20 - 50 = -30 raised to 0; in a
    // BYTE both would wrap round.
    const int value = lighten ? channel + kChannelStep : channel - kChannelStep;
    return static_cast<BYTE>(value > 255 ? 255 : value < 0 ? 0 : value);
}

COLORREF ContrastShift(COLORREF colour) {
    const BYTE red = GetRValue(colour);
    const BYTE green = GetGValue(colour);
    const BYTE blue = GetBValue(colour);
    // The average decides one direction for all three channels: 200, 100, 50 averages 116, counts
    // as dark and becomes 250, 150, 100.
    const bool lighten = (red + green + blue) / 3 < 128;
    return RGB(AdjustChannel(red, lighten), AdjustChannel(green, lighten), AdjustChannel(blue, lighten));
}

COLORREF GetThemeTextColor(HWND window, bool hot, bool pressed) {
    if (!hot && !pressed) return NormalTextColor(window);
    // Pressed wins when both flags are set.
    const int state = pressed ? kContentLinkPressed : kContentLinkHot;
    if (auto colour = Themes().TextColor(window, L"CONTROLPANEL", kContentLink, state)) return *colour;
    return ContrastShift(NormalTextColor(window));
}
