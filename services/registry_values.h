#pragma once

// The program's values in the current user's registry, and the theme
// manager's. Every call reports failure by its result and never throws.

#include "platform/win/registry.h"
#include "services/registry_key.h"

#include <string>

// "Software\Korvel\Korvel.Vimo"
std::wstring GetRegistryKeyPath();
// "Software\Korvel"
std::wstring GetMakerRegistryKeyPath();

// True when the process is a 32-bit one on a 64-bit system.
bool IsWow64();

// Open holders, or closed ones when the key can't be opened (or made).
RegistryKeyHolder OpenRegistryKeyForWrite(HKEY root, const std::wstring& path);
RegistryKeyHolder OpenRegistryKeyForRead(HKEY root, const std::wstring& path);

// Marks that the editor has run: "Pictrix" = 1.
[[nodiscard]] bool WriteEditorRegistryFlag(HKEY root, const std::wstring& path);

// True only when the value exists and is a REG_DWORD.
[[nodiscard]] bool ReadRegistryDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD& value);
// The value when it reads and is 0 or 1, else 0.
DWORD ReadScreenshotNameSetting();
DWORD ReadScreenshotTypeSetting();

// True for a REG_SZ or REG_EXPAND_SZ of at least 2 bytes; the text up to its
// first NUL, not expanded.
[[nodiscard]] bool ReadRegistryString(HKEY root, const std::wstring& path, const wchar_t* name, std::wstring& text);
[[nodiscard]] bool ReadThemeManagerValue(const wchar_t* name, std::wstring& text);
