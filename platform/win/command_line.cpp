/*
 * Splits a command line into arguments and builds one that splits back the same way. The program
 * name is read by simpler rules than the rest, so both directions treat it separately.
 * CommandLineToArgvW wraps the splitter and packs its result into a single allocation.
 */
#include "platform/win/command_line.h"

#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/memory.h"

#include <cstring>

namespace platform {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::size_t SkipBlanks(std::wstring_view line, std::size_t at) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    return at;
}

// Returns the position just after the name. For "a b" c, with the quotes, the closing quote is at
// 4, the name is the three characters from 1, and 5 is returned. A missing closing quote takes the
// rest of the line; a leading blank gives an empty name.
std::size_t ReadProgram(std::wstring_view line, std::wstring& program) {
    std::size_t at = 0;
    if (!line.empty() && line[0] == L'"') {
        const std::size_t close = line.find(L'"', 1);
        const std::size_t end = close == std::wstring_view::npos ? line.size() : close;
        program.assign(line.substr(1, end - 1));
        return end == line.size() ? end : end + 1;
    }
    while (at < line.size() && !IsBlank(line[at])) ++at;
    program.assign(line.substr(0, at));
    return at;
}

// Reads one argument from `at`, which is not a blank; returns the position after it.
std::size_t ReadArgument(std::wstring_view line, std::size_t at, std::wstring& argument) {
    bool quoted = false;
    while (at < line.size()) {
        const wchar_t c = line[at];
        if (c == L'\\') {
            std::size_t slashes = 0;
            while (at < line.size() && line[at] == L'\\') ++slashes, ++at;
            // Backslashes matter only in front of a quote. Three of them and a quote give one
            // backslash and a literal quote. Two give one backslash and leave the quote unread, so
            // the next pass of the loop handles it as a toggle.
            if (at < line.size() && line[at] == L'"') {
                argument.append(slashes / 2, L'\\');
                if (slashes % 2 == 1) {
                    argument += L'"';
                    ++at;
                }
            } else {
                argument.append(slashes, L'\\');
            }
            continue;
        }
        if (c == L'"') {
            if (quoted && at + 1 < line.size() && line[at + 1] == L'"') {
                argument += L'"';
                at += 2;
                continue;
            }
            quoted = !quoted;
            ++at;
            continue;
        }
        // A blank inside quotes is ordinary text. Quotes may open and close within one argument,
        // so a"b c"d reads as ab cd.
        if (!quoted && IsBlank(c)) break;
        argument += c;
        ++at;
    }
    return at;
}

bool NeedsQuotes(std::wstring_view argument) {
    // Without quotes an empty argument would vanish among the blanks when the line is split.
    if (argument.empty()) return true;
    return argument.find_first_of(L" \t\n\v\"") != std::wstring_view::npos;
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
    std::vector<std::wstring> arguments;
    std::wstring program;
    std::size_t at = ReadProgram(line, program);
    arguments.push_back(std::move(program));
    // Skipping blanks first means ReadArgument starts on a character it consumes, so the loop
    // advances. Trailing blanks add no argument, while a bare pair of quotes adds an empty one.
    for (at = SkipBlanks(line, at); at < line.size(); at = SkipBlanks(line, at)) {
        std::wstring argument;
        at = ReadArgument(line, at, argument);
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::wstring QuoteArgumentAlways(std::wstring_view argument) {
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    // Backslashes before the closing quote are doubled too.
    out.append(slashes * 2, L'\\');
    out += L'"';
    return out;
}

std::wstring QuoteArgument(std::wstring_view argument) {
    return NeedsQuotes(argument) ? QuoteArgumentAlways(argument) : std::wstring(argument);
}

std::optional<std::wstring> BuildCommandLine(const std::vector<std::wstring>& arguments) {
    if (arguments.empty() || arguments[0].empty()) return std::nullopt;
    // ReadProgram knows no escapes and would end the name at an inner quote.
    if (arguments[0].find(L'"') != std::wstring::npos) return std::nullopt;
    std::wstring line = L"\"" + arguments[0] + L"\"";
    for (std::size_t i = 1; i < arguments.size(); ++i) line += L" " + QuoteArgument(arguments[i]);
    return line;
}

}  // namespace platform

LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count) {
    if (!count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::wstring> arguments;
    if (!commandLine || !*commandLine) {
        arguments.push_back(platform::ModuleFileName());
    } else {
        arguments = platform::SplitCommandLine(commandLine);
    }
    // One block: the pointer array, then every text with its NUL.
    std::size_t bytes = (arguments.size() + 1) * sizeof(LPWSTR);
    for (const std::wstring& argument : arguments) bytes += (argument.size() + 1) * sizeof(WCHAR);
    auto* block = static_cast<LPWSTR*>(LocalAlloc(LPTR, bytes));
    if (!block) return nullptr;
    // The texts start after the pointers and the terminating null entry. For the arguments a and
    // bc, that is three pointers followed by 2 + 3 characters. Since everything lies in one block,
    // a single LocalFree releases it.
    auto* text = reinterpret_cast<WCHAR*>(block + arguments.size() + 1);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        block[i] = text;
        std::memcpy(text, arguments[i].c_str(), (arguments[i].size() + 1) * sizeof(WCHAR));
        text += arguments[i].size() + 1;
    }
    block[arguments.size()] = nullptr;
    *count = static_cast<int>(arguments.size());
    return block;
}
