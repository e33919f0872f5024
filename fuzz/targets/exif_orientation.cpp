// Links: platform
// The APP1 payload of a JPEG file, in either byte order.
#include "platform/imaging/exif_orientation.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto property = platform::ReadExifOrientation(fuzzing::Bytes(data, size));
    if (property) static_cast<void>(platform::OrientationValue(*property));
    return 0;
}
