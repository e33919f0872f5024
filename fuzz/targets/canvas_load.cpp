// Links: editor
// The canvas takes PNG bytes from files, the clipboard and captures, whole or
// as a region given in the first bytes.
#include "editor/canvas.h"
#include "fuzz_input.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::int16_t region[4];
    std::memcpy(region, data, sizeof region);
    const std::vector<unsigned char> png(data + 8, data + size);
    CairoEditor::Canvas whole(1, 1);
    whole.LoadPng(png);
    CairoEditor::Canvas part(1, 1);
    part.LoadPngRegion(png, region[0], region[1], region[2], region[3]);
    return 0;
}
