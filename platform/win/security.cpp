/*
 * Builds security identifiers as raw bytes and answers token queries with them. A token object
 * holds no data: GetTokenInformation works out the session id and the group SIDs at each call.
 * Callers can ask once without a buffer to learn the size, then again with enough room. The SIDs
 * of a groups answer lie inside the caller's buffer, so they last only as long as it does.
 */
#include "platform/win/security.h"

#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/memory.h"

#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Carries nothing but its type, which GetTokenInformation asks for when it looks up the handle.
class TokenObject final : public KernelObject {};

// One byte of revision, one of sub-authority count and six of authority.
constexpr std::size_t kSidHeader = 8;

// Sub-authorities are stored in the host's byte order, and ConvertSidToStringSidW reads them back
// the same way. MakeSid(5, {5, 1000, 3}) takes 8 + 3 * 4 = 20 bytes and prints as S-1-5-5-1000-3.
std::vector<BYTE> MakeSid(BYTE authority, std::initializer_list<DWORD> subAuthorities) {
    std::vector<BYTE> sid(kSidHeader + subAuthorities.size() * sizeof(DWORD), 0);
    sid[0] = 1;
    sid[1] = static_cast<BYTE>(subAuthorities.size());
    // The authority is stored highest byte first, so a one-byte value belongs in the last of its
    // six bytes.
    sid[7] = authority;
    std::size_t at = kSidHeader;
    for (const DWORD part : subAuthorities) {
        std::memcpy(&sid[at], &part, sizeof part);
        at += sizeof part;
    }
    return sid;
}

std::vector<BYTE> EveryoneSid() { return MakeSid(1, {0}); }
std::vector<BYTE> LogonSid() { return MakeSid(5, {5, static_cast<DWORD>(::getuid()), CurrentSessionId()}); }

// Judges by the first two bytes alone. It cannot tell how much memory lies behind the pointer, so
// the caller must supply as many bytes as the count implies.
bool ValidSid(const void* sid) {
    if (!sid) return false;
    const auto* bytes = static_cast<const BYTE*>(sid);
    return bytes[0] == 1 && bytes[1] <= 15;
}

// Reads the count unchecked, so a SID from outside has to pass ValidSid first.
std::size_t SidLength(const void* sid) { return kSidHeader + static_cast<const BYTE*>(sid)[1] * sizeof(DWORD); }

// The groups block: the array, then the SIDs it points into.
std::size_t GroupsLength(const std::vector<std::vector<BYTE>>& sids) {
    // Measured from the offset of Groups, since sizeof(TOKEN_GROUPS) already includes one entry.
    // With 8-byte pointers, two SIDs of 12 and 20 bytes need 8 + 2 * 16 + 32 = 72 bytes.
    std::size_t length = offsetof(TOKEN_GROUPS, Groups) + sids.size() * sizeof(SID_AND_ATTRIBUTES);
    for (const auto& sid : sids) length += sid.size();
    return length;
}

// The buffer must hold GroupsLength(sids) bytes, and attributes must have one value for each SID.
void FillGroups(void* buffer, const std::vector<std::vector<BYTE>>& sids, const std::vector<DWORD>& attributes) {
    auto* groups = static_cast<TOKEN_GROUPS*>(buffer);
    groups->GroupCount = static_cast<DWORD>(sids.size());
    auto* entries = reinterpret_cast<SID_AND_ATTRIBUTES*>(static_cast<BYTE*>(buffer) + offsetof(TOKEN_GROUPS, Groups));
    BYTE* next = reinterpret_cast<BYTE*>(entries + sids.size());
    for (std::size_t i = 0; i < sids.size(); ++i) {
        std::memcpy(next, sids[i].data(), sids[i].size());
        entries[i].Sid = next;
        entries[i].Attributes = attributes[i];
        next += sids[i].size();
    }
}

BOOL Answer(LPVOID buffer, DWORD length, DWORD* returnLength, std::size_t needed,
            const std::function<void(void*)>& fill) {
    // Set before the buffer is checked, so a call that only asks for the size gets it along with
    // the failure.
    if (returnLength) *returnLength = static_cast<DWORD>(needed);
    if (!buffer || length < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    fill(buffer);
    return TRUE;
}

}  // namespace

DWORD CurrentSessionId() {
    const std::optional<std::string> session = GetEnvironmentUtf8("XDG_SESSION_ID");
    if (!session || session->empty()) return 1;
    // At most nine digits, so the value fits a DWORD and stoul cannot throw. Longer numbers and
    // ids such as "c2" are hashed instead.
    if (session->size() < 10 && session->find_first_not_of("0123456789") == std::string::npos) {
        return static_cast<DWORD>(std::stoul(*session));
    }
    return static_cast<DWORD>(std::hash<std::string>()(*session) & 0x7FFFFFFF);
}

}  // namespace platform

using namespace platform;

BOOL OpenProcessToken(HANDLE process, DWORD, HANDLE* token) {
    if (!token) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *token = nullptr;
    if (process != GetCurrentProcess()) {
        // A live handle to something else is denied; one that is not in use is invalid.
        SetLastError(LookupHandle(process) ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *token = InsertHandle(std::make_shared<TokenObject>());
    return TRUE;
}

BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS infoClass, LPVOID buffer, DWORD length,
                         DWORD* returnLength) {
    if (!LookupHandleAs<TokenObject>(token)) return FALSE;
    if (infoClass == TokenSessionId) {
        const DWORD session = CurrentSessionId();
        return Answer(buffer, length, returnLength, sizeof session,
                      [&](void* out) { std::memcpy(out, &session, sizeof session); });
    }
    if (infoClass == TokenGroups) {
        const std::vector<std::vector<BYTE>> sids = {EveryoneSid(), LogonSid()};
        const std::vector<DWORD> attributes = {SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED,
                                               SE_GROUP_LOGON_ID | SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT |
                                                   SE_GROUP_ENABLED};
        return Answer(buffer, length, returnLength, GroupsLength(sids),
                      [&](void* out) { FillGroups(out, sids, attributes); });
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL IsValidSid(PSID sid) { return ValidSid(sid) ? TRUE : FALSE; }

DWORD GetLengthSid(PSID sid) { return ValidSid(sid) ? static_cast<DWORD>(SidLength(sid)) : 0; }

BOOL CopySid(DWORD length, PSID target, PSID source) {
    if (!ValidSid(source) || !target) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    // length is the room at target; the number of bytes copied comes from the source's own count.
    if (length < SidLength(source)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(target, source, SidLength(source));
    return TRUE;
}

BOOL ConvertSidToStringSidW(PSID sid, LPWSTR* text) {
    if (!text || !ValidSid(sid)) {
        SetLastError(text ? ERROR_INVALID_SID : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* bytes = static_cast<const BYTE*>(sid);
    std::uint64_t authority = 0;
    for (int i = 2; i < 8; ++i) authority = (authority << 8) | bytes[i];
    std::wstring out = L"S-" + std::to_wstring(bytes[0]) + L"-" + std::to_wstring(authority);
    for (int i = 0; i < bytes[1]; ++i) {
        DWORD part;
        // Copied out because a SID given by the caller need not be aligned for a DWORD.
        std::memcpy(&part, bytes + kSidHeader + i * sizeof(DWORD), sizeof part);
        out += L"-" + std::to_wstring(part);
    }
    auto* block = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, (out.size() + 1) * sizeof(WCHAR)));
    if (!block) return FALSE;
    std::memcpy(block, out.c_str(), (out.size() + 1) * sizeof(WCHAR));
    *text = block;
    return TRUE;
}
