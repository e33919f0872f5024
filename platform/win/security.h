#pragma once

// Access tokens and security identifiers, as far as the program asks for
// them: the token of the current process, its terminal-session id and its
// groups with the logon SID.
//
// The session is the user's login session: XDG_SESSION_ID when it is a
// number, a stable number made from it otherwise, else 1. The logon SID is
// S-1-5-5-<user id>-<session>, so it names one user's session and is the
// same in every process of it.

#include "platform/win/handle.h"
#include "platform/win/types.h"

using PSID = void*;

struct SID_IDENTIFIER_AUTHORITY {
    BYTE Value[6];
};

struct SID {
    BYTE Revision;
    BYTE SubAuthorityCount;
    SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
    DWORD SubAuthority[1];  // SubAuthorityCount entries
};

struct SID_AND_ATTRIBUTES {
    PSID Sid;
    DWORD Attributes;
};

struct TOKEN_GROUPS {
    DWORD GroupCount;
    SID_AND_ATTRIBUTES Groups[1];  // GroupCount entries
};

enum TOKEN_INFORMATION_CLASS {
    TokenUser = 1,
    TokenGroups = 2,
    TokenSessionId = 12,
};

constexpr DWORD TOKEN_QUERY = 0x0008;
constexpr DWORD SE_GROUP_MANDATORY = 0x00000001;
constexpr DWORD SE_GROUP_ENABLED_BY_DEFAULT = 0x00000002;
constexpr DWORD SE_GROUP_ENABLED = 0x00000004;
constexpr DWORD SE_GROUP_LOGON_ID = 0xC0000000;

// Only the current process has a token here; other processes give ERROR_ACCESS_DENIED.
BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
// Too small a buffer gives ERROR_INSUFFICIENT_BUFFER with *returnLength the size needed.
BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS infoClass, LPVOID buffer, DWORD length,
                         DWORD* returnLength);

BOOL IsValidSid(PSID sid);
DWORD GetLengthSid(PSID sid);
BOOL CopySid(DWORD length, PSID target, PSID source);
// *text is freed with LocalFree.
BOOL ConvertSidToStringSidW(PSID sid, LPWSTR* text);

namespace platform {
DWORD CurrentSessionId();
}
