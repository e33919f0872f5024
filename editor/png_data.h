#pragma once

#include "editor/png_raster.h"
#include "editor/surface.h"

#include <optional>
#include <string>
#include <vector>

namespace CairoEditor {

// A complete PNG file decoded in memory, to be written again with the
// "Software" and "Comment" text chunks. Bytes is a contiguous container of
// one-byte elements (a std::vector<unsigned char> in the editor).
template <typename Bytes>
class PngData {
    static_assert(sizeof(typename Bytes::value_type) == 1, "PNG bytes are one byte each");

public:
    // Decodes; anything that is not a complete, sane PNG leaves the object
    // invalid (see PngRaster::Decode).
    explicit PngData(const Bytes& bytes)
        : raster_(PngRaster::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {}
    // Takes the pixels straight from an image surface, as if it had been
    // written by cairo and decoded, without the PNG round trip.
    explicit PngData(const Surface& surface) : raster_(PngRaster::FromSurface(surface)) {}
    PngData(const PngData&) = delete;
    PngData& operator=(const PngData&) = delete;
    virtual ~PngData() = default;

    bool IsValid() const { return raster_.has_value(); }

    // Replaces out with the encoded file. Returns false, leaving out empty,
    // when the object is invalid or encoding failed part-way.
    [[nodiscard]] bool Write(Bytes& out) const {
        out.clear();
        if (!raster_) {
            return false;
        }
        const PngTexts texts{software, comment};
        if (!raster_->Encode(texts, compression, &AppendTo, &out)) {
            Bytes().swap(out);
            return false;
        }
        return true;
    }

    uint32_t GetWidth() const { return raster_ ? raster_->width : 0; }
    uint32_t GetHeight() const { return raster_ ? raster_->height : 0; }
    uint8_t GetColorType() const { return raster_ ? raster_->colorType : 0; }
    uint8_t GetBitDepth() const { return raster_ ? raster_->bitDepth : 0; }
    int GetPasses() const { return raster_ ? raster_->passes : 0; }
    // The decoded pixels, one libpng row per entry; null when invalid.
    const PngRaster* GetRaster() const { return raster_ ? &*raster_ : nullptr; }

    std::string software;  // empty: no "Software" chunk
    std::string comment;   // UTF-8; empty: no "Comment" chunk
    PngCompression compression;

private:
    static bool AppendTo(void* closure, const unsigned char* data, size_t length) noexcept {
        // No exception may cross libpng's C frames.
        try {
            auto& out = *static_cast<Bytes*>(closure);
            out.insert(out.end(), data, data + length);
            return true;
        } catch (...) {
            return false;
        }
    }

    std::optional<PngRaster> raster_;
};

extern template class PngData<std::vector<unsigned char>>;

}  // namespace CairoEditor
