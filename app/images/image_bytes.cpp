/*
 * Loads picture bytes through a memory stream given its own copy of them. A global block that
 * can't be read leaves the vector empty and is refused like empty input, with the image already
 * cleared.
 */
#include "app/images/image_bytes.h"

#include "app/images/global_memory_read.h"
#include "platform/imaging/stream.h"

#include <vector>

bool LoadImageFromBytes(std::span<const std::uint8_t> bytes, CImage& image) {
    image.Destroy();
    if (bytes.empty()) return false;
    platform::ComPtr<platform::MemoryStream> stream(
        platform::MemoryStream::Create(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    return SUCCEEDED(image.Load(stream.Get())) && !image.IsNull();
}

bool GlobalPngToImage(HGLOBAL block, CImage& image) {
    std::vector<std::uint8_t> bytes;
    ReadGlobalMemory(block, bytes);
    return LoadImageFromBytes(bytes, image);
}
