#pragma once

// The dump writer offered as an unhandled-exception filter: a minidump of
// the process in the storage client's folder, named as the storage client
// names its dumps. Nothing in the program installs the filter.
//
// The filter runs inside the handler of a fatal signal, where nothing may
// allocate: installing it prepares the folder, the name and the writer's
// buffers, and a filter that was never prepared writes nothing.

#include "platform/win/exception.h"

#include <cstdint>
#include <optional>
#include <string>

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

// Prepares the writer and installs MiniDumpExceptionFilter for the fatal
// signals; false (and nothing installed) when the dump folder or the
// writer's memory can't be had.
[[nodiscard]] bool InstallMiniDumpExceptionFilter();

// Writes the dump (the file is complete or absent). Always 1, the filter's
// EXCEPTION_EXECUTE_HANDLER.
long WriteMiniDump(EXCEPTION_POINTERS* exception);
// Serialises concurrent crashes; a second fault inside it ends the
// attempt without a file.
long MiniDumpExceptionFilter(EXCEPTION_POINTERS* exception);
