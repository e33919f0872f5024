/*
 * Checks the split of a command line into arguments, the building of a line from arguments, and
 * the argv block. The split is held against fixed results first, and the builder is then checked
 * by splitting its output again, so the second test is only as good as the first.
 */
#include "platform/win/command_line.h"
#include "platform/win/memory.h"

#include <gtest/gtest.h>

namespace {

using platform::SplitCommandLine;

struct SplitCase {
    std::wstring line;
    std::vector<std::wstring> arguments;
};

TEST(CommandLineTest, SplitsByTheRuntimeRules) {
    // Backslashes count only before a quote: three and a quote give one backslash and a literal
    // quote, two and a quote give one backslash and switch quoting on. Anywhere else they stand as
    // they are.
    const SplitCase cases[] = {
        {L"prog", {L"prog"}},
        {L"\"C:\\Program Files\\x.exe\" a b", {L"C:\\Program Files\\x.exe", L"a", L"b"}},
        {L"prog \"a b\" c", {L"prog", L"a b", L"c"}},
        {L"prog a\\\\\\\"b", {L"prog", L"a\\\"b"}},
        {L"prog a\\\\\"b c\"", {L"prog", L"a\\b c"}},
        {L"prog a\\b\\", {L"prog", L"a\\b\\"}},
        {L"prog \"\" x", {L"prog", L"", L"x"}},
        {L"prog \"a\"\"b\"", {L"prog", L"a\"b"}},
        {L"prog\t  a\t", {L"prog", L"a"}},
        {L"\\\\server\\x\\ a", {L"\\\\server\\x\\", L"a"}},
        {L"", {L""}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << std::string(c.line.begin(), c.line.end());
    }
}

TEST(CommandLineTest, BuiltLinesSplitBackIntoTheSameArguments) {
    const std::vector<std::wstring> arguments = {
        L"/opt/browser dir/browser", L"plain", L"", L"with space", L"quote\"inside", L"\"",
        L"trailing\\", L"trailing two\\\\", L"back\\\\\"slash", L"--switch=\"x\" --evil", L"tab\there", L"\\\\\"",
    };
    const std::optional<std::wstring> line = platform::BuildCommandLine(arguments);
    ASSERT_TRUE(line);
    EXPECT_EQ(SplitCommandLine(*line), arguments);
    for (const std::wstring& argument : arguments) {
        // The quotes open in the middle of an argument here, so quoting must also work after the
        // unquoted "--name=".
        const std::wstring joined = L"--name=" + platform::QuoteArgumentAlways(argument);
        EXPECT_EQ(SplitCommandLine(L"p " + joined + L" next"), (std::vector<std::wstring>{L"p", L"--name=" + argument, L"next"}));
    }
    EXPECT_FALSE(platform::BuildCommandLine({L"bad\"program"}));
    EXPECT_FALSE(platform::BuildCommandLine({}));
}

TEST(CommandLineTest, ArgvBlockIsOneAllocation) {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(L"\"/usr/bin/pictrix\" -action CaptureArea", &count);
    ASSERT_NE(argv, nullptr);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(argv[0], L"/usr/bin/pictrix");
    EXPECT_STREQ(argv[2], L"CaptureArea");
    EXPECT_EQ(argv[3], nullptr);
    // One LocalFree releases the pointers and the strings together, so argv must not be read after
    // it.
    LocalFree(argv);
}

}  // namespace
