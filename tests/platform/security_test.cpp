/*
 * Checks the Win32 token and message calls as the platform layer answers them on a POSIX system.
 * The token test sets the session number through XDG_SESSION_ID and expects it again as the last
 * part of the logon SID, after the user id. The message test compares system texts with and
 * without their line end.
 */
#include "platform/win/error.h"
#include "platform/win/format_message.h"
#include "platform/win/memory.h"
#include "platform/win/security.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(SecurityTest, TokenGroupsHoldTheLogonSidOfTheSession) {
    testing_support::TempHome home;
    home.SetVariable("XDG_SESSION_ID", "7");
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD session = 0, length = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenSessionId, &session, sizeof session, &length));
    EXPECT_EQ(session, 7u);

    // A null buffer fails but leaves the needed byte count in length, which sizes the block for
    // the second call.
    EXPECT_FALSE(GetTokenInformation(token, TokenGroups, nullptr, 0, &length));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> block(length);
    ASSERT_TRUE(GetTokenInformation(token, TokenGroups, block.data(), length, &length));
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(block.data());
    PSID logon = nullptr;
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        // The logon mark spans two bits, so the masked value is compared with the whole mark; a
        // test for nonzero would accept one bit alone.
        if ((groups->Groups[i].Attributes & SE_GROUP_LOGON_ID) == SE_GROUP_LOGON_ID) logon = groups->Groups[i].Sid;
    }
    ASSERT_NE(logon, nullptr);
    std::vector<BYTE> copy(GetLengthSid(logon));
    ASSERT_TRUE(CopySid(static_cast<DWORD>(copy.size()), copy.data(), logon));
    LPWSTR text = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidW(copy.data(), &text));
    // With user id 1000 the text is S-1-5-5-1000-7.
    EXPECT_EQ(std::wstring(text), L"S-1-5-5-" + std::to_wstring(::getuid()) + L"-7");
    LocalFree(text);
    CloseHandle(token);
    EXPECT_FALSE(GetTokenInformation(token, TokenSessionId, &session, sizeof session, &length));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FormatMessageTest, SystemTextsWithAndWithoutLineEnd) {
    LPWSTR text = nullptr;
    // The width mask takes the line end off the text. The allocate flag makes the call store a new
    // buffer in text, hence the cast of its address and the LocalFree.
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM |
                        FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_MAX_WIDTH_MASK;
    ASSERT_GT(FormatMessageW(flags, nullptr, ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr), 0u);
    EXPECT_EQ(std::wstring(text), L"The system cannot find the file specified.");
    LocalFree(text);
    WCHAR buffer[128];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buffer, 128, nullptr);
    EXPECT_EQ(std::wstring(buffer, length), L"Access is denied.\r\n");
    EXPECT_EQ(FormatMessageW(flags, nullptr, 987654, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
}

}  // namespace
