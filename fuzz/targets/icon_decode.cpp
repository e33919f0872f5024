// Links: platform
// ICO and CUR files at a size the first byte picks (0: the file's own).
#include "platform/imaging/ico_decoder.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int side = data[0] % 4 == 0 ? 0 : 16 << (data[0] % 4);
    static_cast<void>(platform::DecodeIcon(fuzzing::Bytes(data + 1, size - 1), side, side));
    return 0;
}
