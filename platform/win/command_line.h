#pragma once

// Windows command lines: one string that the started program splits into
// its arguments. SplitCommandLine follows the rules of the Windows C
// runtime, so a line made by BuildCommandLine splits back into exactly the
// arguments it was made from.

#include "platform/win/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Splits the line into a block freed with LocalFree; *count receives the
// number of arguments. An empty line gives the program's own path alone.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count);

namespace platform {

// The first argument is the program: it ends at the closing quote or at
// the first blank, and backslashes are not special in it. The others follow
// the runtime's rules: 2n backslashes before a quote give n and the quote
// toggles quoting, 2n+1 give n and a literal quote; "" inside quotes is a
// literal quote.
std::vector<std::wstring> SplitCommandLine(std::wstring_view line);

// One argument as the splitter reads it back: quoted when it is empty or
// holds a blank or a quote, with quotes and the backslashes before them escaped.
std::wstring QuoteArgument(std::wstring_view argument);
// Always quoted, for lines that want every value in quotes.
std::wstring QuoteArgumentAlways(std::wstring_view argument);

// The program is written in quotes without escapes (a program path cannot
// hold a quote); nullopt when it holds one or is empty.
std::optional<std::wstring> BuildCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace platform
