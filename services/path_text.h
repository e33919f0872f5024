#pragma once

// Paths as program text: wide strings with "/" between their parts.

#include <string>
#include <string_view>

inline constexpr wchar_t kPathSeparator = L'/';

// A separator is put between folder and name only when neither side has one.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name);
std::wstring WithTrailingSeparator(std::wstring path);

// The part after the last separator.
std::wstring FileNameOf(std::wstring_view path);
// The part up to and including the last separator; empty without one.
std::wstring FolderOf(std::wstring_view path);
// Of a file name: the extension runs from the last "." (included); a name
// that only begins with "." has none, and neither have "." and "..".
std::wstring ExtensionOf(std::wstring_view name);
std::wstring StemOf(std::wstring_view name);
