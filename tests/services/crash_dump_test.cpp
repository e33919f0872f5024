/*
 * Checks the names and folders used for crash dumps, and that an unprepared filter does nothing.
 * No dump is written here.
 */
#include "platform/win/text.h"
#include "services/crash_dump.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

struct BaseNameCase {
    std::wstring program;
    std::optional<std::uint16_t> revision;
    std::int64_t seconds;
    std::wstring expected;
};

TEST(CrashDumpTest, BaseNameFromProgramRevisionAndTime) {
    // The time is cut to a signed 32-bit number: 0x80000000 becomes -2147483648, hence the double
    // hyphen, and 0x100000005 becomes 5. A path without a file name uses "kov", and a missing
    // revision gives no name at all. The longest result is 255 characters: 251 plus the four of
    // "-1-1".
    const BaseNameCase cases[] = {
        {L"/apps/editor.exe", 9999, 1700000000, L"editor.exe-9999-1700000000"},
        {L"/apps/", 5, 1, L"kov-5-1"},
        {L"/apps/editor", 0, 0x80000000LL, L"editor-0--2147483648"},
        {L"/apps/editor", 1, 0x100000005LL, L"editor-1-5"},
        {L"/apps/editor.exe", std::nullopt, 1, L""},
        {L"/apps/" + std::wstring(252, L'n'), 1, 1, L""},  // 256 characters do not fit
        {L"/apps/" + std::wstring(251, L'n'), 1, 1, std::wstring(251, L'n') + L"-1-1"},
    };
    for (const BaseNameCase& c : cases) {
        EXPECT_EQ(FormatDumpBaseName(c.program, c.revision, c.seconds), c.expected) << c.program.size();
    }
}

TEST(CrashDumpTest, GuidTextIsARandomRegistryFormGuid) {
    // The fixed 4 and the 8, 9, A or B mark a random GUID of version 4.
    const std::wregex form(L"\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
    const std::wstring first = NewGuidText();
    EXPECT_TRUE(std::regex_match(first, form)) << platform::WideToUtf8(first);
    EXPECT_NE(first, NewGuidText());
}

TEST(CrashDumpTest, DumpFolderIsCreatedUnderLocalAppData) {
    testing_support::TempHome home;
    const std::wstring folder = GetDumpDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.ends_with(L"/Korvel/Korvel.Vimo.2/")) << platform::WideToUtf8(folder);
    EXPECT_TRUE(std::filesystem::is_directory(platform::WideToPath(folder)));
    EXPECT_EQ(GetDumpFilePath(L"x.dmp"), folder + L"x.dmp");
}

TEST(CrashDumpTest, AFilterThatWasNeverPreparedWritesNothing) {
    testing_support::TempHome home;
    EXPECT_EQ(MiniDumpExceptionFilter(nullptr), 1);
    EXPECT_EQ(WriteMiniDump(nullptr), 1);
    // GetDumpDirectory also creates the folder, which is_empty needs, as it throws for a missing
    // path.
    const std::filesystem::path folder = platform::WideToPath(GetDumpDirectory());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
