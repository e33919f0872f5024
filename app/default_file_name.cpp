/*
 * Builds a file name from the clock, the registry settings and, for name style 1, a title.
 * MakeDefaultFileName gathers these inputs and ComposeDefaultFileName works from its arguments
 * alone. The clean-up order matters: forbidden characters become blanks, characters outside the
 * basic plane are reduced, the name is cut by length and then by UTF-8 bytes, and the extension
 * goes on last so that no cut can remove it.
 */
#include "app/default_file_name.h"

#include "platform/win/clock.h"
#include "platform/win/window.h"
#include "services/localization.h"
#include "services/registry_values.h"

#include <chrono>
#include <stdexcept>

namespace {

constexpr int kDesktopStringId = 4462;
constexpr int kScreenshotStringId = 4463;
constexpr std::size_t kMaxNameLength = 123;  // without the extension
// File names on this system are at most 255 bytes of UTF-8; a save may add
// " (NNNNNN)" to make the name unique, and the extension takes four.
constexpr std::size_t kMaxFileNameBytes = 255;
// A blank, two parentheses and six digits: 1 + 2 + 6 = 9.
constexpr std::size_t kCounterBytes = 9;
constexpr std::size_t kExtensionBytes = 4;
constexpr int kMaxTitleLength = 255;

std::tm LocalTimeNow() {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(platform::CurrentClock().WallNow());
    std::tm local{};
    if (!localtime_r(&seconds, &local)) throw std::runtime_error("could not convert calendar time to local time");
    return local;
}

std::wstring FormatTime(const std::tm& time, const wchar_t* format) {
    wchar_t text[64];
    // A return of 0 means that the text didn't fit and the buffer's contents are unspecified, so
    // they must not be used.
    if (std::wcsftime(text, sizeof text / sizeof text[0], format, &time) == 0) return L"";
    return text;
}

std::wstring WindowText(HWND window) {
    wchar_t text[kMaxTitleLength + 1] = {};
    const int length = GetWindowTextW(window, text, kMaxTitleLength + 1);
    // A failure and an empty title both give 0 and so an empty string. Longer titles arrive cut to
    // 255 characters.
    return std::wstring(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A window as large as the whole primary screen shows the desktop as far as
// the user can tell, so naming the picture after it would mislead.
bool CoversDesktop(HWND window) {
    RECT windowRect{};
    RECT desktopRect{};
    // If either rectangle can't be read, the window counts as an ordinary one and keeps its own
    // title.
    if (!GetWindowRect(window, &windowRect) || !GetWindowRect(GetDesktopWindow(), &desktopRect)) return false;
    return SameRect(windowRect, desktopRect);
}

void ReplaceForbiddenChars(std::wstring& text) {
    for (wchar_t& character : text) {
        if (IsForbiddenFileNameChar(character)) character = L' ';
    }
}

bool IsSurrogateUnit(wchar_t character) { return character >= 0xD800 && character <= 0xDFFF; }

std::size_t Utf8Length(wchar_t character) {
    const auto value = static_cast<std::uint32_t>(character);
    // The value ranges are those of UTF-8: the letter A takes one byte, U+00E9 two and U+20AC
    // three.
    if (value < 0x80) return 1;
    if (value < 0x800) return 2;
    return value < 0x10000 ? 3 : 4;
}

// Cuts whole characters off the end until the UTF-8 form fits.
void CutToUtf8Bytes(std::wstring& text, std::size_t maxBytes) {
    std::size_t bytes = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        bytes += Utf8Length(text[at]);
        // Stops before the character that would cross the limit. With 242 bytes allowed, 20 ASCII
        // characters for date, time and blanks leave 222 bytes, which hold 74 characters of three
        // bytes.
        if (bytes > maxBytes) {
            text.resize(at);
            return;
        }
    }
}

}  // namespace

bool IsForbiddenFileNameChar(wchar_t character) {
    // The test for zero matters where wchar_t is signed: a negative value is not a control
    // character.
    if (character >= 0 && character < 32) return true;
    switch (character) {
    case L'"': case L'#': case L'*': case L'/': case L':': case L'<': case L'>': case L'?': case L'\\': case L'|':
        return true;
    default:
        return false;
    }
}

void ReplaceSurrogatePairs(std::wstring& text) {
    std::wstring result;
    result.reserve(text.size());
    bool oddRemoval = false;  // whether the removals so far are an odd number
    for (const wchar_t character : text) {
        if (static_cast<std::uint32_t>(character) > 0xFFFF) {
            // Two units in UTF-16, of which exactly one falls on an odd count.
            result.push_back(L' ');
        } else if (IsSurrogateUnit(character)) {
            // The count runs over the whole text, not over neighbouring pairs. A proper pair
            // leaves one blank, and three stray units leave blanks for the first and the third.
            oddRemoval = !oddRemoval;
            if (oddRemoval) result.push_back(L' ');
        } else {
            result.push_back(character);
        }
    }
    text = std::move(result);
}

std::wstring GetWindowTitleForName(HWND window) {
    if (!window) return GetLocalizedString(kDesktopStringId);
    const std::wstring title = WindowText(window);
    const bool isDesktop = title == L"Program Manager" || window == GetDesktopWindow();
    // A desktop window without a title falls through to CoversDesktop, where its rectangle is
    // compared with itself.
    if (isDesktop && !title.empty()) return GetLocalizedString(kDesktopStringId);
    if (CoversDesktop(window)) return GetLocalizedString(kDesktopStringId);
    return title;
}

std::wstring ComposeDefaultFileName(const std::tm& localTime, DWORD nameStyle, const std::wstring& title,
                                    DWORD pictureType) {
    std::wstring name = FormatTime(localTime, L"%Y-%m-%d");
    // Style 1 joins the parts with blanks and lets the title in; any other value joins date and
    // time with an underscore and ignores the title.
    name += nameStyle == 1 ? L' ' : L'_';
    name += FormatTime(localTime, L"%H-%M-%S");
    if (nameStyle == 1 && !title.empty()) name += L' ' + title;
    ReplaceForbiddenChars(name);
    // Has to come before the length cut, which could otherwise split a surrogate pair.
    ReplaceSurrogatePairs(name);
    if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
    // The length limit alone isn't enough: 20 ASCII characters and 103 characters of three bytes
    // make 123 characters but 329 bytes.
    CutToUtf8Bytes(name, kMaxFileNameBytes - kCounterBytes - kExtensionBytes);
    name += pictureType == 1 ? L".jpg" : L".png";
    return name;
}

std::wstring MakeDefaultFileName(HWND capturedWindow, bool isFullScreenCapture, bool fullScreenAppVisible) {
    const DWORD nameStyle = ReadScreenshotNameSetting();
    const std::tm localTime = LocalTimeNow();
    std::wstring title;
    // The title is looked up only for the style that uses it. A full-screen capture or a visible
    // full-screen app takes the fixed text, and capturedWindow is then not looked at.
    if (nameStyle == 1) {
        title = isFullScreenCapture || fullScreenAppVisible ? GetLocalizedString(kScreenshotStringId)
                                                            : GetWindowTitleForName(capturedWindow);
    }
    return ComposeDefaultFileName(localTime, nameStyle, title, ReadScreenshotTypeSetting());
}
