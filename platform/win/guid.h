/*
 * Defines the GUID value type and compares it bytewise, which works because its fields fill 16
 * bytes (4 + 2 + 2 + 8) with no padding between them.
 */
#pragma once

// Globally unique identifiers, as Windows lays them out.

#include "platform/win/types.h"

#include <cstring>

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
};

inline constexpr GUID GUID_NULL{};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
