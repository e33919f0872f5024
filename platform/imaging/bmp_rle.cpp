/*
 * Expands run-length commands into palette pixels on an image surface. PaintRlePixels reads the
 * commands and owns the read offset, while RlePainter holds the drawing position, refuses pixels
 * outside the picture and counts what it paints. The position only moves right or up, except that
 * an end of line returns to the left edge one row higher, so no pixel is painted twice.
 */
#include "platform/imaging/bmp_rle.h"

#include "platform/imaging/pixel_access.h"

namespace platform {
namespace {

class RlePainter {
public:
    RlePainter(int bitCount, const std::array<std::uint32_t, 256>& palette, cairo_surface_t* surface)
        : fourBits_(bitCount == 4),
          palette_(palette),
          surface_(surface),
          width_(cairo_image_surface_get_width(surface)),
          rows_(cairo_image_surface_get_height(surface)) {}

    // One pixel at the current place; false when that is outside the picture.
    bool Put(std::uint32_t index) {
        if (x_ >= width_ || y_ >= rows_) return false;
        // The data starts at the bottom row and the surface at the top: with 10 rows, y_ 0 lands
        // in surface row 9.
        SurfaceRow(surface_, static_cast<int>(rows_ - 1 - y_))[static_cast<std::size_t>(x_)] = palette_[index & 0xFF];
        ++x_;
        ++painted_;
        return true;
    }

    // count pixels of one byte: alternating nibbles at 4 bits.
    bool Run(std::uint32_t count, std::uint8_t value) {
        for (std::uint32_t i = 0; i < count; ++i)
            if (!Put(fourBits_ ? (i % 2 ? value & 0xF : value >> 4) : value)) return false;
        return true;
    }

    // count pixels stored one by one, padded to a whole 16-bit word.
    bool Copy(std::span<const std::uint8_t> data, std::size_t& at, std::uint32_t count) {
        const std::size_t bytes = fourBits_ ? (count + 1) / 2 : count;
        // Five 4-bit pixels take 3 bytes and are padded to 4; the padding is skipped with them, or
        // the next command would be read one byte early.
        const std::size_t padded = bytes + bytes % 2;
        if (padded > data.size() - at) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t byte = data[at + (fourBits_ ? i / 2 : i)];
            if (!Put(fourBits_ ? (i % 2 ? byte & 0xF : byte >> 4) : byte)) return false;
        }
        at += padded;
        return true;
    }

    void EndOfLine() {
        x_ = 0;
        ++y_;
    }

    bool Jump(std::uint32_t dx, std::uint32_t dy) {
        x_ += dx;
        y_ += dy;
        // Landing exactly on an edge is allowed because a jump paints nothing; Put refuses a pixel
        // there.
        return x_ <= width_ && y_ <= rows_;
    }

    // Comparing counts is enough, since a pixel is painted at most once.
    bool PassedOver() const { return painted_ < width_ * rows_; }

private:
    bool fourBits_;
    const std::array<std::uint32_t, 256>& palette_;
    cairo_surface_t* surface_;
    std::int64_t width_;
    std::int64_t rows_;
    std::int64_t x_ = 0;
    std::int64_t y_ = 0;
    std::int64_t painted_ = 0;
};

}  // namespace

std::optional<bool> PaintRlePixels(std::span<const std::uint8_t> data, int bitCount,
                                   const std::array<std::uint32_t, 256>& palette, cairo_surface_t* surface) {
    if (bitCount != 4 && bitCount != 8) return std::nullopt;
    RlePainter painter(bitCount, palette, surface);
    std::size_t at = 0;
    // The offset never passes the end, so the subtraction cannot wrap; a single leftover byte ends
    // the loop.
    while (data.size() - at >= 2) {
        const std::uint8_t count = data[at];
        const std::uint8_t value = data[at + 1];
        at += 2;
        if (count > 0) {
            if (!painter.Run(count, value)) return std::nullopt;
            continue;
        }
        if (value == 0) {
            painter.EndOfLine();
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (data.size() - at < 2) break;
            const bool inside = painter.Jump(data[at], data[at + 1]);
            at += 2;
            if (!inside) return std::nullopt;
        } else if (!painter.Copy(data, at, value)) {
            return std::nullopt;
        }
    }
    return painter.PassedOver();
}

}  // namespace platform
