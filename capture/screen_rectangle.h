#pragma once

// A rectangle of physical screen pixels as x, y, width and height, with the
// subtraction that the window map and the overlay's hole are built on.

#include "platform/win/types.h"

#include <cstdint>
#include <vector>

namespace Screenshot {

class ScreenRectangle {
public:
    ScreenRectangle() = default;
    ScreenRectangle(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
        : x_(x), y_(y), width_(width), height_(height) {}
    ScreenRectangle(const ScreenRectangle&) = default;
    ScreenRectangle& operator=(const ScreenRectangle&) = default;
    virtual ~ScreenRectangle() = default;

    static ScreenRectangle FromRect(const RECT& rect) {
        return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }
    RECT ToRect() const { return {x_, y_, Right(), Bottom()}; }

    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t Right() const { return x_ + width_; }
    std::int32_t Bottom() const { return y_ + height_; }

    bool IsNonZero() const { return x_ != 0 || y_ != 0 || width_ != 0 || height_ != 0; }
    // Edges included on all four sides.
    bool Contains(std::int32_t px, std::int32_t py) const {
        return x_ <= px && px <= Right() && y_ <= py && py <= Bottom();
    }
    // Rectangles that only touch do not intersect.
    bool Intersects(const ScreenRectangle& other) const {
        return x_ < other.Right() && other.x_ < Right() && y_ < other.Bottom() && other.y_ < Bottom();
    }
    void MakeRelativeTo(std::int32_t dx, std::int32_t dy) {
        x_ -= dx;
        y_ -= dy;
    }
    void Clear() { *this = ScreenRectangle(); }

    // The parts of this rectangle that `other` leaves uncovered go to
    // `pieces` (emptied first; they never overlap and, with the overlap,
    // tile this rectangle) and the covered part to `overlap` (zero when
    // none). An all-zero `other` covers nothing: this rectangle comes back
    // whole as the one piece.
    void Subtract(const ScreenRectangle& other, std::vector<ScreenRectangle>& pieces, ScreenRectangle& overlap) const;

    friend bool operator==(const ScreenRectangle& a, const ScreenRectangle& b) {
        return a.x_ == b.x_ && a.y_ == b.y_ && a.width_ == b.width_ && a.height_ == b.height_;
    }

private:
    void SubtractOverlapping(const ScreenRectangle& other, std::vector<ScreenRectangle>& pieces,
                             ScreenRectangle& overlap) const;

    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

}  // namespace Screenshot
