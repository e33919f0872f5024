/*
 * Joins and splits paths purely as text, without looking at the disk; only kPathSeparator counts
 * as a separator.
 */
#include "services/path_text.h"

std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
    if (folder.empty()) return std::wstring(name);
    if (name.empty()) return std::wstring(folder);
    std::wstring path(folder);
    // "a" and "b" give "a/b"; "a/" and "b" give the same.
    if (path.back() != kPathSeparator && name.front() != kPathSeparator) path += kPathSeparator;
    path += name;
    return path;
}

std::wstring WithTrailingSeparator(std::wstring path) {
    // An empty path becomes "/".
    if (path.empty() || path.back() != kPathSeparator) path += kPathSeparator;
    return path;
}

std::wstring FileNameOf(std::wstring_view path) {
    const std::size_t last = path.rfind(kPathSeparator);
    // "a/b.txt" gives "b.txt", and "a/" gives an empty name.
    return std::wstring(last == std::wstring_view::npos ? path : path.substr(last + 1));
}

std::wstring FolderOf(std::wstring_view path) {
    const std::size_t last = path.rfind(kPathSeparator);
    return last == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, last + 1));
}

std::wstring ExtensionOf(std::wstring_view name) {
    if (name == L"." || name == L"..") return {};
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos || dot == 0) return {};
    // "a.tar.gz" gives ".gz".
    return std::wstring(name.substr(dot));
}

std::wstring StemOf(std::wstring_view name) {
    // Built on ExtensionOf, so stem and extension together always make up the whole name.
    return std::wstring(name.substr(0, name.size() - ExtensionOf(name).size()));
}
