// Links: services
// The binary counter store.
#include "services/telemetry_store_serializer.h"
#include "fuzz_input.h"

// The result and the counts are dropped: malformed input may be refused, but it must not crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::map<std::int32_t, std::int32_t> counts;
    static_cast<void>(ParseCounterStore(std::string(fuzzing::Text(data, size)), counts));
    return 0;
}
