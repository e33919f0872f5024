#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace CairoEditor {

// The rows of a decoded PNG, one malloc block each, as libpng reads and
// writes them. Freed together; a failed allocation leaves no rows behind.
class PngRows {
public:
    using Allocator = void* (*)(size_t);

    PngRows() = default;
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;
    PngRows(PngRows&& other) noexcept;
    PngRows& operator=(PngRows&& other) noexcept;
    ~PngRows();

    // Replaces the rows with count rows of rowBytes bytes each; false (and no
    // rows) when memory runs out. The allocator is replaceable for tests.
    [[nodiscard]] bool Allocate(uint32_t count, size_t rowBytes, Allocator allocate = std::malloc);
    void Release();

    unsigned char** Data() const { return rows_; }
    uint32_t Count() const { return count_; }
    size_t RowBytes() const { return rowBytes_; }

private:
    unsigned char** rows_ = nullptr;
    uint32_t count_ = 0;
    size_t rowBytes_ = 0;
};

}  // namespace CairoEditor
