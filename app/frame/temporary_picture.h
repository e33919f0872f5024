#pragma once

// The files the frame keeps its picture in before it is handed on: the
// name a capture gets, its place in the program's temporary folder, and a
// prepared picture handed over on the command line.

#include <functional>
#include <string>

// The capture's file name from `makeName`; when that throws (the local time
// can't be had) or gives no plain file name, the localised "Screenshot" with
// the extension of the chosen picture type.
std::wstring NameCapturedPicture(const std::function<std::wstring()>& makeName);

// Claims `name` in the temporary folder by creating it empty, numbered as
// "name (2).png" when the name is taken, so two editors started in the same
// second never share a file. The path; empty when no file could be made.
std::wstring ReserveTemporaryPicture(const std::wstring& name);

// After a prepared picture opened: moves it to `newName` within its folder,
// numbered on a clash, and answers where it is now. It stays where it was
// when `newName` is empty or not a plain file name, when the picture does
// not lie in the temporary folder, or when the move fails.
std::wstring RenamePreparedPicture(const std::wstring& path, const std::wstring& newName);

// A prepared picture that could not be opened is deleted, but only from the
// temporary folder; false when it was left in place.
bool DiscardPreparedPicture(const std::wstring& path);
