#pragma once

// The user's folders by known-folder id, CSIDL and environment variable,
// each source tried when the one before gave nothing.

#include "platform/win/shell.h"

#include <optional>
#include <string>

// The folder without a trailing separator, or an empty text.
std::wstring GetKnownFolderPath(const KNOWNFOLDERID* folderId, std::optional<int> csidl, const wchar_t* variable);
std::wstring GetDesktopFolder();
std::wstring GetLocalAppDataFolder();
// The temporary folder, with its trailing separator; empty when there is none.
std::wstring GetTempDirectory();
