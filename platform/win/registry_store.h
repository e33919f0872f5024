#pragma once

// The per-user registry file behind HKEY_CURRENT_USER:
// $XDG_CONFIG_HOME/pictrix/registry (else ~/.config/pictrix/registry).
//
// Every change is made under an flock on a lock file beside it: the file
// is read again, the change applied, and the whole content written to a
// temporary file that replaces the old one by rename, so a reader sees the
// old or the new content and never a partial one. A damaged file reads as
// empty (lines that cannot be read are skipped); before it is replaced it
// is kept as "registry.damaged".
//
// Format, UTF-8 lines:
//   pictrix-registry 1
//   [Software\Maker\Product]
//   Name=dword:00000001
//   Text=sz:value
// Key paths, names and texts escape "%", "=", "[", "]", control
// characters and non-characters as %XX of their UTF-8 bytes; binary and
// other types are "hex(<type>):<bytes in hex>".

#include "platform/win/types.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct RegistryValue {
    std::wstring name;  // as written, for display; lookups ignore ASCII case
    DWORD type = 0;
    std::vector<BYTE> data;  // REG_SZ and REG_EXPAND_SZ as WCHARs with one NUL
};

struct RegistryKey {
    std::wstring path;
    std::map<std::wstring, RegistryValue> values;  // by lower-cased name
};

// Keys by lower-cased path ("" is the root); every parent of a key is a key.
using RegistryContent = std::map<std::wstring, RegistryKey>;

std::wstring RegistryKeyId(std::wstring_view path);
// The key of that path, made with its parents when missing.
RegistryKey& EnsureRegistryKey(RegistryContent& content, std::wstring_view path);

std::string SerializeRegistry(const RegistryContent& content);
// nullopt when the file is not a registry file at all.
[[nodiscard]] std::optional<RegistryContent> ParseRegistry(std::string_view text);

std::filesystem::path RegistryFilePath();

// The content now stored; empty when the file is missing or damaged.
RegistryContent LoadRegistry();
// Applies `change` to the stored content and stores the result; the change
// returns the Windows error code, and only ERROR_SUCCESS is stored. A
// failure to store gives ERROR_CANTWRITE or the file system's error.
DWORD UpdateRegistry(const std::function<DWORD(RegistryContent&)>& change);

}  // namespace platform
