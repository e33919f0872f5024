// Links: platform
// The registry file; what parses must serialize and parse again the same.
#include "platform/win/registry_store.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto content = platform::ParseRegistry(fuzzing::Text(data, size));
    if (!content) return 0;
    const std::string text = platform::SerializeRegistry(*content);
    const auto again = platform::ParseRegistry(text);
    fuzzing::Require(again.has_value());
    fuzzing::Require(platform::SerializeRegistry(*again) == text);
    return 0;
}
