#pragma once

// The temporary folder: a private folder of the user (mode 0700, owned by
// the user, not a symbolic link) under $TMPDIR or /tmp, named after the
// user id, so that files handed between the user's processes stay there
// and no other user can place or read them.

#include "platform/win/types.h"

#include <string>

// Writes the folder with a trailing "/" and returns its length; when the
// buffer is too small, returns the size needed with the NUL. 0 on failure.
DWORD GetTempPathW(DWORD size, LPWSTR buffer);

namespace platform {

// The folder with a trailing "/", created when missing; empty when no
// private folder can be made.
std::wstring PrivateTempFolderPath();

}  // namespace platform
