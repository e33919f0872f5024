/*
 * Owns an array of separately allocated row blocks. Allocate, move assignment and the destructor
 * free old rows through Release. Moving takes the pointers over and leaves the source empty.
 */
#include "editor/png_rows.h"

#include <utility>

namespace CairoEditor {

PngRows::PngRows(PngRows&& other) noexcept
    : rows_(std::exchange(other.rows_, nullptr)),
      count_(std::exchange(other.count_, 0)),
      rowBytes_(std::exchange(other.rowBytes_, 0)) {}

PngRows& PngRows::operator=(PngRows&& other) noexcept {
    if (this != &other) {
        Release();
        rows_ = std::exchange(other.rows_, nullptr);
        count_ = std::exchange(other.count_, 0);
        rowBytes_ = std::exchange(other.rowBytes_, 0);
    }
    return *this;
}

PngRows::~PngRows() {
    Release();
}

bool PngRows::Allocate(uint32_t count, size_t rowBytes, Allocator allocate) {
    Release();
    // Zero rows is a success that leaves Data() null.
    if (count == 0) {
        return true;
    }
    // calloc keeps every slot null, so a partial allocation frees cleanly.
    rows_ = static_cast<unsigned char**>(std::calloc(count, sizeof(unsigned char*)));
    if (!rows_) {
        return false;
    }
    // Set before the loop, since Release walks count_ slots when a row allocation fails.
    count_ = count;
    rowBytes_ = rowBytes;
    for (uint32_t rowIndex = 0; rowIndex < count; ++rowIndex) {
        // Release hands the block to std::free, so a replacement allocator must return memory that
        // free accepts.
        rows_[rowIndex] = static_cast<unsigned char*>(allocate(rowBytes));
        if (!rows_[rowIndex]) {
            Release();
            return false;
        }
    }
    return true;
}

void PngRows::Release() {
    if (rows_) {
        for (uint32_t rowIndex = 0; rowIndex < count_; ++rowIndex) {
            std::free(rows_[rowIndex]);
        }
        std::free(rows_);
    }
    rows_ = nullptr;
    count_ = 0;
    rowBytes_ = 0;
}

}  // namespace CairoEditor
