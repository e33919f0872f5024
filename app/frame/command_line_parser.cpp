/*
 * Splits a command line into options with their values, then runs the registered handlers in the
 * order the options were given. Parse calls Tokenize itself, which rebuilds the parsed list from
 * scratch. Handlers have to be registered before either call, because an argument with a slash is
 * recognised by looking its name up among them.
 */
#include "app/frame/command_line_parser.h"

#include "platform/win/command_line.h"
#include "platform/win/environment.h"
#include "platform/win/memory.h"
#include "platform/win/shell.h"

#include <cwctype>

namespace {

constexpr const wchar_t* kInvalidArguments = L"invalid command line arguments";

}  // namespace

std::wstring LowerOptionName(std::wstring name) {
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return name;
}

void CommandLineParser::ArgvDeleter::operator()(LPWSTR* argv) const { LocalFree(argv); }

CommandLineParser::CommandLineParser() : CommandLineParser(GetCommandLineW()) {}

CommandLineParser::CommandLineParser(LPCWSTR commandLine) {
    int count = 0;
    argv_.reset(CommandLineToArgvW(commandLine, &count));
    // A failed split leaves the count at 0, so Argument answers empty text and Tokenize reports an
    // error.
    argc_ = argv_ ? count : 0;
}

CommandLineParser::~CommandLineParser() = default;

bool CommandLineParser::AddOption(const std::wstring& name, Handler handler) {
    return handlers_.emplace(LowerOptionName(name), std::move(handler)).second;
}

std::wstring CommandLineParser::Argument(int index) const {
    if (!argv_ || index < 0 || index >= argc_ || !argv_.get()[index]) return {};
    return argv_.get()[index];
}

int CommandLineParser::Fail() {
    if (onError_) onError_(kInvalidArguments);
    ok_ = false;
    return 1;
}

bool CommandLineParser::IsOption(const std::wstring& argument) const {
    if (argument.empty()) return false;
    // This holds for numbers too: "-5" begins an option named "5" and is never taken as a value.
    if (argument.front() == L'-') return true;
    if (argument.front() != L'/') return false;
    // An absolute path that exists is a value, whatever its first folder is called.
    if (PathFileExistsW(argument.c_str())) return false;
    return handlers_.contains(LowerOptionName(argument.substr(1)));
}

int CommandLineParser::Tokenize() {
    ok_ = true;
    parsed_.clear();
    if (argc_ <= 0 || !argv_ || !argv_.get()[0]) return Fail();
    for (int i = 1; i < argc_; ++i) {
        const std::wstring argument = Argument(i);
        if (IsOption(argument)) {
            // Only one leading character is dropped, so "--lang" is looked up as "-lang".
            parsed_.push_back(ParsedOption{LowerOptionName(argument.substr(1)), {}});
            continue;
        }
        // A value needs an option to belong to.
        if (parsed_.empty()) return Fail();
        parsed_.back().values.push_back(argument);
    }
    return 0;
}

int CommandLineParser::Parse() {
    const int tokenized = Tokenize();
    if (tokenized != 0) return tokenized;
    int result = 0;
    for (const ParsedOption& option : parsed_) {
        const auto handler = handlers_.find(option.name);
        // A name registered with an empty handler is treated like an unknown one, since calling it
        // would throw.
        if (handler == handlers_.end() || !handler->second) return Fail();
        bool stop = false;
        bool flag = true;
        // Each handler's result replaces the one before, so without a stop the last handler's
        // result is what Parse returns.
        result = handler->second(option.values, stop, flag);
        if (stop) return result;
    }
    return result;
}
