// Links: platform
// Packed dialog templates.
#include "platform/wtl/dialog_resource_parser.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The parsed template is discarded, so a run fails only if parsing itself crashes or hangs.
    static_cast<void>(platform::ParseDialogResource(fuzzing::Bytes(data, size)));
    return 0;
}
