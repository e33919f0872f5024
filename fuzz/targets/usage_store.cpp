// Links: services
// The usage-counter store (text archive); what reads must write and read
// again the same.
#include "services/telemetry_archive.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    core_utils::telemetry_chunk chunk;
    std::string error;
    if (!ReadTelemetryArchive(fuzzing::Text(data, size), chunk, error)) return 0;
    const std::optional<std::string> written = WriteTelemetryArchive(chunk);
    fuzzing::Require(written.has_value());
    core_utils::telemetry_chunk again;
    fuzzing::Require(ReadTelemetryArchive(*written, again, error));
    fuzzing::Require(again.items.size() == chunk.items.size());
    return 0;
}
