// Links: capture
// The window-list text a command line may name in a file; what parses must
// write and parse again the same.
#include "capture/window_list_text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto list = Screenshot::ParseWindowList(fuzzing::Text(data, size));
    fuzzing::Require(Screenshot::ParseWindowList(Screenshot::SerializeWindowList(list)) == list);
    return 0;
}
