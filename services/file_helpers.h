#pragma once

// Handing pictures between folders without overwriting anything. Free names
// follow one pattern: "shot.png", "shot (2).png", "shot (3).png"... Every
// operation reports failure by its result (or an unchanged output) only.

#include <string>

// Hand-over files larger than this are not read.
inline constexpr std::size_t kMaxHandOverFileBytes = 16 * 1024 * 1024;

// True for a regular file (not a link) whose real folder is the program's
// own temporary folder: the only files that outside input may have us
// delete or move.
bool IsInTemporaryFolder(const std::wstring& path);
// Deletes the file only when IsInTemporaryFolder; otherwise false with
// ERROR_ACCESS_DENIED and the file untouched.
[[nodiscard]] bool DeleteFileInTemporaryFolder(const std::wstring& path);

// Reads a hand-over file whole and deletes it. Only a regular file inside
// the program's temporary folder, not empty and at most
// kMaxHandOverFileBytes, is read and deleted; otherwise `content` and the
// file stay as they were.
void ReadAndDeleteFile(const std::wstring& path, std::string& content);

// Replaces `name` by the first free numbered name in `folder` when it is taken.
[[nodiscard]] bool MakeUniqueFileName(const std::wstring& folder, std::wstring& name);

// Copies into `folder` under the source's name or the first free numbered
// one, never replacing a file; `written` receives the path.
[[nodiscard]] bool CopyFileWithUniqueName(const std::wstring& source, const std::wstring& folder, std::wstring& written);

// Renames the file within its folder to `newName`, numbered on a clash,
// never replacing a file. `newName` must be a plain file name (no
// separator, not "." or "..", not empty); anything else fails.
[[nodiscard]] bool MoveFileWithUniqueName(const std::wstring& source, const std::wstring& newName, std::wstring& moved);

// Copies into the temporary folder under a free name and clears the copy's
// attributes; `copied` receives the path (the one tried, on failure).
[[nodiscard]] bool CopyFileToTemp(const std::wstring& source, std::wstring& copied);

// The numbered name: stem + " (" + number + ")" + extension.
std::wstring NumberedFileName(const std::wstring& name, unsigned number);
// True for a name that stays inside the folder it is joined to.
bool IsPlainFileName(const std::wstring& name);
