// Links: editor
// The editor's PNG path: whatever decodes must encode again, and the
// encoding must decode to a picture of the same size.
#include "editor/png_data.h"
#include "fuzz_input.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Png = CairoEditor::PngData<std::vector<unsigned char>>;
    const std::vector<unsigned char> bytes(data, data + size);
    Png decoded(bytes);
    if (!decoded.IsValid()) return 0;
    decoded.software = "Pictrix";
    decoded.comment = "fuzz \xE2\x9C\x93";
    std::vector<unsigned char> written;
    fuzzing::Require(decoded.Write(written));
    Png again(written);
    fuzzing::Require(again.IsValid());
    fuzzing::Require(again.GetWidth() == decoded.GetWidth() && again.GetHeight() == decoded.GetHeight());
    return 0;
}
