#include "editor/box_blur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace CairoEditor {

namespace {

size_t Clamp(ptrdiff_t index, size_t count) {
    return static_cast<size_t>(std::clamp<ptrdiff_t>(index, 0, static_cast<ptrdiff_t>(count) - 1));
}

// A window side beyond this is cut to it, so that no window sum can leave 32
// bits; negative sides count as 0.
constexpr int kMaxWindowSide = 1 << 22;

BoxWindow Bounded(BoxWindow window) {
    return {std::clamp(window.before, 0, kMaxWindowSide), std::clamp(window.after, 0, kMaxWindowSide)};
}

// Truncating division of a window sum by the window length n through a
// multiplication: with m = ceil(2^32 / n) the error stays below one for every
// sum up to 255 n while 255 n^2 < 2^32, that is n < 4104; a window of one is
// a copy and longer windows divide.
class WindowDivider {
public:
    explicit WindowDivider(BoxWindow window)
        : length_(static_cast<uint64_t>(window.before) + window.after + 1),
          multiplier_(length_ >= 2 && length_ < 4104
                          ? static_cast<uint32_t>(((uint64_t{1} << 32) + length_ - 1) / length_)
                          : 0) {}

    unsigned char operator()(uint32_t sum) const {
        if (multiplier_ != 0) return static_cast<unsigned char>((uint64_t{sum} * multiplier_) >> 32);
        return static_cast<unsigned char>(sum / length_);
    }

private:
    uint64_t length_;
    uint32_t multiplier_;
};

// The vertical pass keeps one running sum per byte column and walks the rows
// in memory order; it computes what BoxPass would down each column.
void VerticalPass(const unsigned char* in, unsigned char* out, size_t stride, size_t height, BoxWindow window) {
    window = Bounded(window);
    const WindowDivider divide(window);
    std::vector<uint32_t> sums(stride, 0);
    const auto row = [&](ptrdiff_t y) { return in + Clamp(y, height) * stride; };
    for (ptrdiff_t k = -window.before; k <= window.after; ++k) {
        const unsigned char* source = row(k);
        for (size_t x = 0; x < stride; ++x) sums[x] += source[x];
    }
    for (size_t y = 0; y < height; ++y) {
        unsigned char* target = out + y * stride;
        const unsigned char* entering = row(static_cast<ptrdiff_t>(y) + window.after + 1);
        const unsigned char* leaving = row(static_cast<ptrdiff_t>(y) - window.before);
        for (size_t x = 0; x < stride; ++x) {
            target[x] = divide(sums[x]);
            sums[x] += entering[x];
            sums[x] -= leaving[x];
        }
    }
}

}  // namespace

std::array<BoxWindow, 3> BoxSplit(int radius) {
    const int q = std::max(radius, 0) / 3;
    switch (std::max(radius, 0) % 3) {
    case 1:
        return {BoxWindow{q + 1, q}, BoxWindow{q, q + 1}, BoxWindow{q, q}};
    case 2:
        return {BoxWindow{q + 1, q}, BoxWindow{q, q + 1}, BoxWindow{q + 1, q + 1}};
    default:
        return {BoxWindow{q, q}, BoxWindow{q, q}, BoxWindow{q, q}};
    }
}

void BoxPass(const unsigned char* in, unsigned char* out, size_t count, size_t step, BoxWindow window) {
    if (count == 0) return;
    window = Bounded(window);
    const WindowDivider divide(window);
    const auto sample = [&](ptrdiff_t i) { return in[Clamp(i, count) * step]; };
    uint32_t sum = 0;
    for (ptrdiff_t k = -window.before; k <= window.after; ++k) sum += sample(k);
    const auto n = static_cast<ptrdiff_t>(count);
    const auto before = static_cast<ptrdiff_t>(window.before);
    const auto after = static_cast<ptrdiff_t>(window.after);
    // Inside [first, last) neither end of the window needs clamping.
    const ptrdiff_t first = std::min(before, n);
    const ptrdiff_t last = std::max(first, n - after - 1);
    ptrdiff_t i = 0;
    for (; i < first; ++i) {
        out[i * step] = divide(sum);
        sum += sample(i + after + 1);
        sum -= sample(i - before);
    }
    for (; i < last; ++i) {
        out[i * step] = divide(sum);
        sum += in[(i + after + 1) * step];
        sum -= in[(i - before) * step];
    }
    for (; i < n; ++i) {
        out[i * step] = divide(sum);
        sum += sample(i + after + 1);
        sum -= sample(i - before);
    }
}

bool BoxBlurImageSurface(cairo_surface_t* surface, int horizontalRadius, int verticalRadius) {
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    const auto height = static_cast<size_t>(cairo_image_surface_get_height(surface));
    if (data == nullptr || stride == 0 || height == 0) return false;

    std::vector<unsigned char> buffer(stride * height, 0);
    const BoxWindow horizontal = BoxSplit(horizontalRadius)[0];
    for (size_t y = 0; y < height; ++y) BoxPass(data + y * stride, buffer.data() + y * stride, stride, 1, horizontal);
    VerticalPass(buffer.data(), data, stride, height, BoxSplit(verticalRadius)[0]);
    cairo_surface_mark_dirty(surface);
    return true;
}

}  // namespace CairoEditor
