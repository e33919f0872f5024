#pragma once

// The system's version and the version of a file.

#include "platform/win/types.h"

#include <string>
#include <vector>

struct OsVersion {
    DWORD major = 0;
    DWORD minor = 0;
};

// Asked once; 5.1 when the system does not answer.
OsVersion GetOsVersion();
bool IsVistaOrLater();

bool ReadFileVersionInfo(const std::wstring& path, std::vector<BYTE>& buffer);
// True when the file has a fixed version block.
bool GetFileVersion(const std::wstring& path, WORD& major, WORD& minor, WORD& build, WORD& revision);
