#pragma once

// The editor's small option parser. Arguments that begin with "-" are
// options (names compared without regard to case); the values after an
// option belong to it. "/" also begins an option, but only one whose name
// is registered and only when the argument does not name an existing path,
// so that absolute paths stay values.

#include "platform/win/types.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CommandLineParser {
public:
    // A handler gets the option's values, a stop flag (set it to end the
    // run with this handler's result) and a flag the value handlers clear.
    using Handler = std::function<int(const std::vector<std::wstring>& values, bool& stop, bool& flag)>;
    using ErrorCallback = std::function<void(const std::wstring& message)>;

    struct ParsedOption {
        std::wstring name;  // lower-cased
        std::vector<std::wstring> values;
    };

    // The process's own command line.
    CommandLineParser();
    // A command line given whole (the program first), split by the Windows rules.
    explicit CommandLineParser(LPCWSTR commandLine);
    ~CommandLineParser();
    CommandLineParser(const CommandLineParser&) = delete;
    CommandLineParser& operator=(const CommandLineParser&) = delete;

    // The name is lower-cased; a name registered before keeps its first
    // handler and the call answers false.
    bool AddOption(const std::wstring& name, Handler handler);
    // Called with "invalid command line arguments" on every parse error.
    void SetErrorCallback(ErrorCallback callback) { onError_ = std::move(callback); }

    // Tokenizes, then runs the handlers in command-line order: 0 on
    // success, 1 after an error (an unregistered option stops the run; the
    // options before it have taken effect), or the result of a handler that
    // set stop.
    int Parse();
    // 0, or 1 when there is no program argument or a value comes before any option.
    int Tokenize();

    int ArgumentCount() const { return argc_; }
    // The argument at index (0 is the program); empty out of range.
    std::wstring Argument(int index) const;
    bool Ok() const { return ok_; }
    const std::vector<ParsedOption>& ParsedOptions() const { return parsed_; }

private:
    struct ArgvDeleter {
        void operator()(LPWSTR* argv) const;
    };

    int argc_ = 0;
    std::unique_ptr<LPWSTR, ArgvDeleter> argv_;
    std::map<std::wstring, Handler> handlers_;
    std::vector<ParsedOption> parsed_;
    ErrorCallback onError_;
    bool ok_ = false;

    bool IsOption(const std::wstring& argument) const;
    int Fail();
};

// Lower-cases every unit (towlower), as option names are compared.
std::wstring LowerOptionName(std::wstring name);
