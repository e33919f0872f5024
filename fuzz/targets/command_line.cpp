// Links: platform
// Command-line splitting and quoting: an argument list built into a line
// splits back into the same arguments.
#include "platform/win/command_line.h"
#include "platform/win/memory.h"
#include "platform/win/text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring line = platform::Utf8ToWide(fuzzing::Text(data, size));
    const std::vector<std::wstring> arguments = platform::SplitCommandLine(line);
    int count = 0;
    if (LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count)) LocalFree(argv);
    std::vector<std::wstring> program{L"pictrix"};
    for (const std::wstring& argument : arguments)
        if (argument.find(L'\0') == std::wstring::npos) program.push_back(argument);
    const auto rebuilt = platform::BuildCommandLine(program);
    if (rebuilt) fuzzing::Require(platform::SplitCommandLine(*rebuilt) == program);
    return 0;
}
