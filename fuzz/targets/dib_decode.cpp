// Links: platform
// Packed DIBs, as the clipboard and drops hand them over.
#include "platform/imaging/bmp_decoder.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto decoded = platform::DecodeDib(fuzzing::Bytes(data, size));
    if (decoded) fuzzing::Require(decoded->surface != nullptr);
    return 0;
}
