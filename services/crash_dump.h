#pragma once

// The dump writer offered as an unhandled-exception filter. A minidump is
// a Windows format that this system can't produce: the writer builds the
// dump folder and the file name as the storage client expects them, and
// then writes no file, so that no empty or bogus dump is left behind for
// a crash-report tool to pick up. Nothing installs the filter.

#include <cstdint>
#include <optional>
#include <string>

struct EXCEPTION_POINTERS;  // never looked into

// The storage client's folder under the local application data, with a
// trailing separator, created with its parents; empty without that folder.
std::wstring GetDumpDirectory();
// The dump folder + name, or empty when there is no folder.
std::wstring GetDumpFilePath(const std::wstring& name);
// "<program file name>-<revision>-<seconds since 1970>", or empty when the
// program has no version or the name does not fit 255 characters.
std::wstring GetDumpBaseName();
// The same from given parts; a program path without a file name gives "kov".
std::wstring FormatDumpBaseName(const std::wstring& programPath, std::optional<std::uint16_t> revision,
                                std::int64_t secondsSince1970);
// A new random GUID in its registry form, with braces.
std::wstring NewGuidText();

// Always 1, the filter's EXCEPTION_EXECUTE_HANDLER.
long WriteMiniDump(EXCEPTION_POINTERS* exception);
// Serialises concurrent crashes; never lets an exception escape.
long MiniDumpExceptionFilter(EXCEPTION_POINTERS* exception);
