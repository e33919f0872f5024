// Links: platform
// The layer's decoders by signature: PNG, JPEG (with its EXIF orientation),
// BMP and ICO/CUR.
#include "platform/imaging/image_decoder.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto decoded = platform::DecodeImage(fuzzing::Bytes(data, size));
    if (decoded) fuzzing::Require(decoded->surface != nullptr);
    return 0;
}
