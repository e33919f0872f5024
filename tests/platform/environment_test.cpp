/*
 * Exercises the process-wide Win32 calls that the platform layer answers on a POSIX system:
 * environment variables, module and command-line names, library exports, the temp folder, the
 * system version and the UI language. Tests that depend on the user's folders or locale build a
 * TempHome and change variables through it, then compare the wide-character answer with what it
 * reports. Failure checks read GetLastError directly after the failing call, before another call
 * can overwrite the code.
 */
#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/handle.h"
#include "platform/win/locale.h"
#include "platform/win/module.h"
#include "platform/win/temp_path.h"
#include "platform/win/text.h"
#include "platform/win/version.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testing_support::TempHome;

// An unset variable and one set to nothing both come back as an empty string; a test that must
// tell them apart asks GetLastError instead.
std::wstring Variable(const wchar_t* name) {
    WCHAR buffer[512];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 512);
    return length ? std::wstring(buffer, length) : std::wstring();
}

TEST(EnvironmentTest, VariablesReadWriteAndReportTheirSize) {
    TempHome home;
    ASSERT_TRUE(SetEnvironmentVariableW(L"PICTRIX_TEST_VALUE", L"Gr\u00FC\u00DFe"));
    EXPECT_EQ(Variable(L"PICTRIX_TEST_VALUE"), L"Gr\u00FC\u00DFe");
    WCHAR small[3];
    // The value has five characters, so a buffer of 3 is too small and the answer is the size
    // needed with the terminator, 5 + 1 = 6. On success the count leaves the terminator out.
    EXPECT_EQ(GetEnvironmentVariableW(L"PICTRIX_TEST_VALUE", small, 3), 6u);
    // A null value deletes the variable.
    ASSERT_TRUE(SetEnvironmentVariableW(L"PICTRIX_TEST_VALUE", nullptr));
    EXPECT_EQ(GetEnvironmentVariableW(L"PICTRIX_TEST_VALUE", small, 3), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
    // '=' separates name from value in the environment, so it cannot be part of a name.
    EXPECT_FALSE(SetEnvironmentVariableW(L"A=B", L"x"));
}

TEST(EnvironmentTest, WindowsVariablesFallBackToTheUserFolders) {
    TempHome home;
    // Cleared first so that a value inherited from the machine cannot answer in place of the
    // fallback.
    for (const char* name : {"USERPROFILE", "HOMEPATH", "HOMEDRIVE", "APPDATA", "LOCALAPPDATA", "TEMP", "TMP"}) {
        home.SetVariable(name, std::nullopt);
    }
    EXPECT_EQ(Variable(L"HOMEPATH"), platform::PathToWide(home.Home()));
    // HOMEPATH holds the whole home path, so HOMEDRIVE followed by HOMEPATH still gives a usable
    // path.
    EXPECT_EQ(Variable(L"HOMEDRIVE"), L"");
    EXPECT_EQ(Variable(L"LOCALAPPDATA"), platform::PathToWide(home.DataHome()));
    EXPECT_EQ(Variable(L"APPDATA"), platform::PathToWide(home.ConfigHome()));
    // A value that is really set wins over the fallback.
    home.SetVariable("APPDATA", "/custom");
    EXPECT_EQ(Variable(L"APPDATA"), L"/custom");
}

TEST(EnvironmentTest, ModulePathIsTheRunningProgram) {
    WCHAR path[4096];
    const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(path[0], L'/');
    EXPECT_NE(std::wstring(path).find(L"platform_tests"), std::wstring::npos);
    WCHAR tiny[4];
    // A path cut short reports the buffer size itself: three characters and the terminator at
    // index 3.
    EXPECT_EQ(GetModuleFileNameW(nullptr, tiny, 4), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(tiny[3], 0);
    EXPECT_EQ(GetModuleHandleW(nullptr), platform::ProgramModule());
}

TEST(EnvironmentTest, CommandLineNamesTheProgram) {
    const std::wstring line = GetCommandLineW();
    EXPECT_EQ(line.front(), L'"');
    EXPECT_NE(line.find(L"platform_tests"), std::wstring::npos);
}

TEST(ModuleTest, BuiltInLibrariesExportWhatTheLayerProvides) {
    HMODULE kernel = LoadLibraryW(L"Kernel32.DLL");
    ASSERT_NE(kernel, nullptr);
    using IsWow64Proc = BOOL (*)(HANDLE, BOOL*);
    auto isWow64 = reinterpret_cast<IsWow64Proc>(GetProcAddress(kernel, "IsWow64Process"));
    ASSERT_NE(isWow64, nullptr);
    // Starts as TRUE so that the FALSE below proves the function wrote its answer.
    BOOL wow64 = TRUE;
    EXPECT_TRUE(isWow64(GetCurrentProcess(), &wow64));
    EXPECT_FALSE(wow64);
    EXPECT_EQ(GetProcAddress(kernel, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(kernel));
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    EXPECT_NE(GetProcAddress(shell, "SHGetKnownFolderPath"), nullptr);
    EXPECT_NE(GetProcAddress(shell, "SHCreateItemFromParsingName"), nullptr);
    EXPECT_EQ(LoadLibraryW(L"dbghelp.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    // A made-up handle has to be recognised as such, not followed as a pointer.
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x1234), "x"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetModuleHandleW(L".dll"), nullptr);
}

// Two functions with different results let the export test see which registration is in force.
int AnswerFortyTwo() { return 42; }
int AnswerSeven() { return 7; }

TEST(ModuleTest, OtherPartsOfTheLayerAddExports) {
    ASSERT_TRUE(platform::AddModuleExport(L"user32.dll", "PictrixTestProc", reinterpret_cast<FARPROC>(&AnswerFortyTwo)));
    // Refusing the export must not leave a ddraw module behind, which the failed LoadLibraryW
    // below confirms.
    EXPECT_FALSE(platform::AddModuleExport(L"ddraw.dll", "DirectDrawCreate", reinterpret_cast<FARPROC>(&AnswerFortyTwo)));
    auto proc = reinterpret_cast<int (*)()>(GetProcAddress(LoadLibraryW(L"USER32"), "PictrixTestProc"));
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc(), 42);
    EXPECT_EQ(LoadLibraryW(L"ddraw.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    // A later export of the same name takes the earlier one's place.
    ASSERT_TRUE(platform::AddModuleExport(L"user32", "PictrixTestProc", reinterpret_cast<FARPROC>(&AnswerSeven)));
    // Looked up afresh, since proc still holds the address of the earlier function.
    proc = reinterpret_cast<int (*)()>(GetProcAddress(LoadLibraryW(L"USER32"), "PictrixTestProc"));
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc(), 7);
}

TEST(TempPathTest, PrivateFolderPerUser) {
    TempHome home;
    WCHAR buffer[1024];
    const DWORD length = GetTempPathW(1024, buffer);
    ASSERT_GT(length, 0u);
    const std::wstring path(buffer, length);
    EXPECT_EQ(path.back(), L'/');
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(path.rfind(platform::PathToWide(home.TempDir()), 0), 0u);
    struct stat info {};
    ASSERT_EQ(::stat(platform::WideToUtf8(path).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Too small a buffer gives the size needed, which counts the terminator that length leaves
    // out.
    EXPECT_EQ(GetTempPathW(2, buffer), length + 1);
}

TEST(TempPathTest, AFolderOfTheWrongKindIsNotUsed) {
    TempHome home;
    const std::wstring usual = platform::PrivateTempFolderPath();
    std::filesystem::remove(platform::WideToPath(usual));
    // The trailing slash is cut off so that a plain file can take the folder's name.
    testing_support::WriteTextFile(platform::WideToPath(usual.substr(0, usual.size() - 1)), "not a folder");
    const std::wstring other = platform::PrivateTempFolderPath();
    EXPECT_FALSE(other.empty());
    EXPECT_NE(other, usual);
    // The substitute must stay the same from call to call, or files stored there would not be
    // found again.
    EXPECT_EQ(platform::PrivateTempFolderPath(), other);
}

TEST(VersionTest, ReportsWindowsTen) {
    OSVERSIONINFOW info{};
    // The caller has to fill in the structure size first; with 0 there the call fails.
    EXPECT_FALSE(GetVersionExW(&info));
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(GetFileVersionInfoSizeW(L"/no/such/file", nullptr), 0u);
}

TEST(LocaleTest, LanguageComesFromTheLocaleVariablesInOrder) {
    TempHome home;
    struct Case {
        std::optional<std::string> all, messages, lang;
        LANGID expected;
    };
    // The first variable with a non-empty value decides: an empty LC_ALL is passed over and be_BY
    // gives 0x0423, while "C" ends the search and gives 0x0409 despite ru_RU. An unknown locale
    // also ends at 0x0409.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, 0x0409},
        {std::nullopt, std::nullopt, "ru_RU.UTF-8", 0x0419},
        {std::nullopt, "tr_TR.UTF-8", "ru_RU.UTF-8", 0x041F},
        {"uk_UA.UTF-8", "tr_TR", "ru_RU", 0x0422},
        {"", std::nullopt, "be_BY", 0x0423},
        {"C", std::nullopt, "ru_RU", 0x0409},
        {std::nullopt, std::nullopt, "xx_YY", 0x0409},
    };
    for (const Case& c : cases) {
        // Setting all three on each pass keeps the previous row's values out of this one.
        home.SetVariable("LC_ALL", c.all);
        home.SetVariable("LC_MESSAGES", c.messages);
        home.SetVariable("LANG", c.lang);
        EXPECT_EQ(GetUserDefaultUILanguage(), c.expected) << c.lang.value_or("-");
    }
}

}  // namespace
