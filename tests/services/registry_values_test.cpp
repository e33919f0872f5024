/*
 * Checks the registry readers and the system version queries. The helpers store raw values under
 * HKEY_CURRENT_USER through the registry API, and the tests then read them back through the
 * service functions. Each registry test creates a TempHome first and counts on finding no values
 * from another test.
 */
#include "platform/win/registry.h"
#include "services/registry_values.h"
#include "services/system_info.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempHome;

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, and the
// calling test runs on. The create call also opens a key that already exists, so several values
// can go under one path.
void WriteValue(const std::wstring& path, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

void WriteDword(const wchar_t* name, DWORD value) { WriteValue(GetRegistryKeyPath(), name, REG_DWORD, &value, sizeof value); }

void WriteString(const std::wstring& path, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    // The size is in bytes and includes the final NUL; text.size() also counts characters behind
    // an embedded NUL, so they are stored too.
    WriteValue(path, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

TEST(RegistryValuesTest, KeyPathsAndTheEditorFlag) {
    TempHome home;
    EXPECT_EQ(GetRegistryKeyPath(), L"Software\\Korvel\\Korvel.Vimo");
    EXPECT_EQ(GetMakerRegistryKeyPath(), L"Software\\Korvel");
    EXPECT_FALSE(IsWow64());
    // This has to come before the flag is written, because writing it creates the key.
    EXPECT_FALSE(OpenRegistryKeyForRead(HKEY_CURRENT_USER, GetRegistryKeyPath()).IsOpen());
    ASSERT_TRUE(WriteEditorRegistryFlag(HKEY_CURRENT_USER, GetRegistryKeyPath()));
    DWORD value = 0;
    ASSERT_TRUE(ReadRegistryDword(HKEY_CURRENT_USER, GetRegistryKeyPath(), L"Pictrix", value));
    EXPECT_EQ(value, 1u);
    EXPECT_FALSE(ReadRegistryDword(HKEY_CURRENT_USER, GetRegistryKeyPath(), L"Missing", value));
    EXPECT_FALSE(WriteEditorRegistryFlag(HKEY_LOCAL_MACHINE, L"Software\\X"));
}

TEST(RegistryValuesTest, ScreenshotSwitchesAreZeroOrOne) {
    TempHome home;
    EXPECT_EQ(ReadScreenshotNameSetting(), 0u);
    WriteDword(L"ScreenshotName", 1);
    EXPECT_EQ(ReadScreenshotNameSetting(), 1u);
    // A number other than 0 or 1 reads as 0, not as "on". The string "1" then replaces it under
    // the same name and also reads as 0, because its type is not REG_DWORD.
    WriteDword(L"ScreenshotType", 5);
    EXPECT_EQ(ReadScreenshotTypeSetting(), 0u);
    WriteString(GetRegistryKeyPath(), L"ScreenshotType", L"1");
    EXPECT_EQ(ReadScreenshotTypeSetting(), 0u);
}

TEST(RegistryValuesTest, StringsAreReadUpToTheirFirstNulAndNotExpanded) {
    TempHome home;
    const std::wstring theme = L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";
    WriteString(theme, L"DllName", L"%SystemRoot%\\resources\\themes\\Aero\\Aero.msstyles", REG_EXPAND_SZ);
    // 16 = 11 for "NormalColor", 1 for the NUL and 4 for "junk".
    WriteString(theme, L"ColorName", std::wstring(L"NormalColor\0junk", 16));
    // Zero bytes of data, not even a NUL: the reader reports failure instead of an empty string.
    WriteValue(theme, L"Empty", REG_SZ, "", 0);
    std::wstring text = L"unchanged";
    ASSERT_TRUE(ReadThemeManagerValue(L"DllName", text));
    EXPECT_EQ(text, L"%SystemRoot%\\resources\\themes\\Aero\\Aero.msstyles");
    ASSERT_TRUE(ReadThemeManagerValue(L"ColorName", text));
    EXPECT_EQ(text, L"NormalColor");
    // Set again because the successful reads replaced it; the check at the end then covers all
    // three refusals.
    text = L"unchanged";
    EXPECT_FALSE(ReadThemeManagerValue(L"Empty", text));
    EXPECT_FALSE(ReadThemeManagerValue(L"Missing", text));
    const DWORD number = 3;
    WriteValue(theme, L"Number", REG_DWORD, &number, sizeof number);
    EXPECT_FALSE(ReadThemeManagerValue(L"Number", text));
    EXPECT_EQ(text, L"unchanged");
}

TEST(SystemInfoTest, VersionIsWindowsTenAndFilesHaveNoVersionBlock) {
    EXPECT_EQ(GetOsVersion().major, 10u);
    EXPECT_EQ(GetOsVersion().minor, 0u);
    EXPECT_TRUE(IsVistaOrLater());
    // The nonzero start values would reveal a failing call that clears its outputs.
    WORD major = 7, minor = 7, build = 7, revision = 7;
    EXPECT_FALSE(GetFileVersion(L"/bin/sh", major, minor, build, revision));
    EXPECT_EQ(major, 7);
    std::vector<BYTE> buffer;
    EXPECT_FALSE(ReadFileVersionInfo(L"/no/such/file", buffer));
}

}  // namespace
