/*
 * Checks how the default name of a saved screenshot is built. The first tests call the text
 * functions directly with a fixed time, covering forbidden characters, surrogates, the length
 * limits and the joining of the parts. The window tests go through MakeDefaultFileName, which also
 * takes the registry values, the clock, the interface language and the captured window into
 * account. Their fixture sets the clock, time zone and language, so whole names can be compared.
 */
#include "app/default_file_name.h"
#include "platform/win/registry.h"
#include "platform/win/text.h"
#include "platform/win/window.h"
#include "services/localization.h"
#include "services/registry_values.h"
#include "support/headless_fixture.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <ctime>
#include <stdexcept>

namespace {

// Creates the settings key if it isn't there yet. A failed assertion leaves only this helper, so
// the calling test runs on.
void WriteDword(const wchar_t* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, GetRegistryKeyPath().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Years count from 1900 and months from 0, so month 4 appears as 05 in the expected names.
std::tm SampleTime() {
    std::tm time{};
    time.tm_year = 2016 - 1900;
    time.tm_mon = 4;
    time.tm_mday = 17;
    time.tm_hour = 14;
    time.tm_min = 3;
    time.tm_sec = 59;
    return time;
}

TEST(DefaultFileNameTest, ForbiddenCharactersAreControlsAndTheReservedSet) {
    for (wchar_t c = 0; c < 32; ++c) EXPECT_TRUE(IsForbiddenFileNameChar(c)) << static_cast<int>(c);
    for (wchar_t c : std::wstring(L"\"#*/:<>?\\|")) EXPECT_TRUE(IsForbiddenFileNameChar(c)) << static_cast<int>(c);
    // Near misses that must stay allowed: dots, blanks, brackets, a percent sign, letters outside
    // ASCII and the no-break space.
    for (wchar_t c : std::wstring(L" .-_aZ09()[]{}'!&%ä\u0416\u00a0")) {
        EXPECT_FALSE(IsForbiddenFileNameChar(c)) << static_cast<int>(c);
    }
}

TEST(DefaultFileNameTest, CharactersBeyondTheBasicPlaneBecomeOneBlankAndStraySurrogatesAlternate) {
    struct Case {
        std::wstring in;
        std::wstring out;
    };
    // In the fourth case the first stray surrogate becomes a blank and the second vanishes, giving
    // "a bc". In the fifth, the first stray and the emoji give a blank each and the last two
    // strays share one, which makes three.
    const Case cases[] = {
        {L"plain", L"plain"},
        {L"a\U0001F600b", L"a b"},
        {L"\U0001F600\U0001F601", L"  "},
        {std::wstring(L"a") + wchar_t(0xD800) + L"b" + wchar_t(0xDC00) + L"c", L"a bc"},
        {std::wstring(L"x") + wchar_t(0xDFFF) + L"\U0001F600" + wchar_t(0xD900) + wchar_t(0xDA00), L"x   "},
        {L"", L""},
    };
    for (const Case& c : cases) {
        std::wstring text = c.in;
        ReplaceSurrogatePairs(text);
        EXPECT_EQ(text, c.out);
    }
}

TEST(DefaultFileNameTest, NamesJoinTimeStyleTitleAndType) {
    struct Case {
        DWORD style;
        std::wstring title;
        DWORD type;
        std::wstring name;
    };
    // Style 0 puts an underscore between date and time and drops the title; style 1 uses a blank
    // and appends the title. Type 1 is ".jpg", while 0 and the unknown 7 give ".png". Each
    // forbidden character becomes one blank and blanks aren't merged, so ": " turns into two and "
    // / " into three.
    const Case cases[] = {
        {0, L"ignored", 0, L"2016-05-17_14-03-59.png"},
        {1, L"", 0, L"2016-05-17 14-03-59.png"},
        {1, L"Report: Q1 / 2016", 0, L"2016-05-17 14-03-59 Report  Q1   2016.png"},
        {1, L"Screenshot", 1, L"2016-05-17 14-03-59 Screenshot.jpg"},
        {0, L"", 7, L"2016-05-17_14-03-59.png"},
        {1, L"tab\there \U0001F600 end", 0, L"2016-05-17 14-03-59 tab here   end.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(ComposeDefaultFileName(SampleTime(), c.style, c.title, c.type), c.name);
}

TEST(DefaultFileNameTest, ATitleNeverAddsAPathComponent) {
    // The last title is given its length of 5, as otherwise the string would end at the embedded
    // null and the test would miss it.
    const std::wstring titles[] = {L"../../etc/passwd", L"..\\..\\Windows", L"C:\\x", L"~/.ssh/id", std::wstring(L"a\0b/c", 5)};
    for (const std::wstring& title : titles) {
        const std::wstring name = ComposeDefaultFileName(SampleTime(), 1, title, 0);
        EXPECT_EQ(name.find(L'/'), std::wstring::npos);
        EXPECT_EQ(name.find(L'\\'), std::wstring::npos);
        EXPECT_EQ(name.find(L'\0'), std::wstring::npos);
        EXPECT_EQ(name.rfind(L"2016-05-17 14-03-59 ", 0), 0u) << "the name starts with the time";
    }
}

TEST(DefaultFileNameTest, ALongTitleIsCutTo123UnitsBeforeTheExtension) {
    const std::wstring name = ComposeDefaultFileName(SampleTime(), 1, std::wstring(300, L'w'), 1);
    // The time and its blank take 20 units, which leaves 103 for the title; the four of the
    // extension come on top.
    ASSERT_EQ(name.size(), 123u + 4u);
    EXPECT_EQ(name.substr(123), L".jpg");
    EXPECT_EQ(name.substr(0, 20), L"2016-05-17 14-03-59 ");
    // As emoji of four UTF-8 bytes each, 103 characters would exceed the byte limit and be cut
    // sooner. The full 123 units show that they count as blanks.
    const std::wstring emoji = ComposeDefaultFileName(SampleTime(), 1, std::wstring(200, L'\U0001F600'), 0);
    EXPECT_EQ(emoji.size(), 123u + 4u);
}

// Names on this system are limited to 255 bytes of UTF-8: the name, its
// extension and a " (NNNNNN)" counter a save may add must fit, cut between
// characters.
TEST(DefaultFileNameTest, NameExtensionAndCounterFitIn255Utf8Bytes) {
    struct Case {
        const char* name;
        std::wstring title;
        std::size_t keptTitleCharacters;
    };
    // The extension takes 4 bytes and the counter 9, which leaves 242 of the 255 for the name. The
    // mixed title uses 1 + 60 * 2 + 33 * 3 = 220 bytes, 240 with the time; one more three-byte
    // character would make 243.
    const Case cases[] = {
        {"CJK", std::wstring(300, L'\u65E5'), 74},  // 20 + 74 * 3 = 242 bytes before the extension
        {"Cyrillic", std::wstring(300, L'\u0416'), 103},  // 20 + 103 * 2 bytes: the unit limit cuts first
        {"mixed", L"a" + std::wstring(60, L'\u00E9') + std::wstring(100, L'\u65E5'), 1 + 60 + 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring name = ComposeDefaultFileName(SampleTime(), 1, c.title, 0);
        EXPECT_EQ(name, L"2016-05-17 14-03-59 " + c.title.substr(0, c.keptTitleCharacters) + L".png");
        const std::string bytes = platform::WideToUtf8(name + L" (999999)");
        EXPECT_LE(bytes.size(), 255u);
        // A cut inside a character would leave broken UTF-8, which couldn't come back as the same
        // text.
        EXPECT_EQ(platform::Utf8ToWide(bytes), name + L" (999999)");  // cut between characters
    }
}

class DefaultFileNameWindowTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        headless::HeadlessTest::SetUp();
        // With UTC as the time zone, local time equals the virtual clock. The advance below is
        // 3723 seconds, or 1 hour, 2 minutes and 3 seconds, hence the 01-02-03 in the names.
        home_.SetVariable("TZ", std::string("UTC"));
        tzset();
        SetUiLanguage(L"en");
        // The virtual clock starts at 2026-01-01 00:00:00 UTC.
        clock_.clock.Advance(3'723'000);
    }
    void TearDown() override {
        ResetUiLanguage();
        headless::HeadlessTest::TearDown();
    }
    testing_support::TempHome home_;
};

TEST_F(DefaultFileNameWindowTest, WithoutRegistryValuesTheNameIsTheTimeAsPng) {
    EXPECT_EQ(MakeDefaultFileName(nullptr, false, false), L"2026-01-01_01-02-03.png");
    // Values outside the known range act like absent ones. Each falls back separately: the type
    // set to 1 further down takes effect although the name style is still 5.
    WriteDword(L"ScreenshotName", 5);
    WriteDword(L"ScreenshotType", 9);
    EXPECT_EQ(MakeDefaultFileName(nullptr, false, false), L"2026-01-01_01-02-03.png");
    WriteDword(L"ScreenshotType", 1);
    EXPECT_EQ(MakeDefaultFileName(nullptr, false, false), L"2026-01-01_01-02-03.jpg");
}

TEST_F(DefaultFileNameWindowTest, TheTitleComesFromTheCapturedWindowOrTheCaptureKind) {
    WriteDword(L"ScreenshotName", 1);
    const HWND window = MakeWindow(WS_OVERLAPPED | WS_VISIBLE, nullptr, RECT{10, 20, 210, 170}, 0, L"Report: Q1 / 2016");
    // The window's own title is used only while both flags are false; either flag replaces it with
    // "Screenshot", even though a window is given.
    EXPECT_EQ(MakeDefaultFileName(window, false, false), L"2026-01-01 01-02-03 Report  Q1   2016.png");
    EXPECT_EQ(MakeDefaultFileName(window, true, false), L"2026-01-01 01-02-03 Screenshot.png");
    EXPECT_EQ(MakeDefaultFileName(window, false, true), L"2026-01-01 01-02-03 Screenshot.png");
    EXPECT_EQ(MakeDefaultFileName(nullptr, false, false), L"2026-01-01 01-02-03 Desktop.png");
    SetUiLanguage(L"ru");
    // The expected word is looked up in the string table, so the test checks that the name follows
    // the language, whatever the translation says.
    EXPECT_EQ(MakeDefaultFileName(nullptr, true, false), L"2026-01-01 01-02-03 " + GetLocalizedString(4463) + L".png");
}

TEST_F(DefaultFileNameWindowTest, DesktopLikeWindowsAreCalledDesktop) {
    RECT screen{};
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &screen));
    // This window is small, so only its title can make it count as the desktop. The next one has
    // an ordinary title and is recognised by covering the whole screen.
    const HWND manager = MakeWindow(WS_POPUP, nullptr, RECT{0, 0, 50, 50}, 0, L"Program Manager");
    const HWND covering = MakeWindow(WS_POPUP, nullptr, screen, 0, L"Video");
    const HWND untitled = MakeWindow(WS_POPUP, nullptr, RECT{5, 5, 60, 60}, 0, L"");
    EXPECT_EQ(GetWindowTitleForName(nullptr), L"Desktop");
    EXPECT_EQ(GetWindowTitleForName(manager), L"Desktop");
    EXPECT_EQ(GetWindowTitleForName(covering), L"Desktop");
    EXPECT_EQ(GetWindowTitleForName(untitled), L"");
    WriteDword(L"ScreenshotName", 1);
    // An empty title adds nothing, not even the blank that would separate it from the time.
    EXPECT_EQ(MakeDefaultFileName(untitled, false, false), L"2026-01-01 01-02-03.png");
}

TEST_F(DefaultFileNameWindowTest, AForeignWindowsTitleIsUsedSafely) {
    platform::ForeignWindowSpec spec;
    spec.rect = RECT{100, 100, 300, 300};
    spec.title = L"../../secret\\file";
    // The window is added through the backend and found by its title, standing in for one of
    // another program. Its slashes and backslash become blanks, while the dots stay.
    backend_->AddForeignWindow(spec);
    const HWND window = FindWindowW(nullptr, spec.title.c_str());
    ASSERT_TRUE(window);
    WriteDword(L"ScreenshotName", 1);
    EXPECT_EQ(MakeDefaultFileName(window, false, false), L"2026-01-01 01-02-03 .. .. secret file.png");
}

}  // namespace
