#pragma once

// Private messages between the view and the child controls it hosts. None
// carries a pointer: any window may be sent any message, so whatever they
// carry travels by value.

#include "platform/win/message.h"

#include <cstdint>

// Sent to every descendant after each paint: the picture behind them changed.
constexpr UINT WM_VIEW_PICTURE_PAINTED = WM_APP + 102;
// Asks the view to scroll a client rectangle into view; the rectangle is
// packed by value, 16 signed bits per edge (PackScrollRect).
constexpr UINT WM_VIEW_SCROLL_RECT_INTO_VIEW = WM_APP + 101;

// left and top in wParam, right and bottom in lParam, low word first.
inline void PackScrollRect(const RECT& rect, WPARAM& wParam, LPARAM& lParam) {
    auto word = [](LONG value) { return static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)); };
    wParam = static_cast<WPARAM>(word(rect.left) | word(rect.top) << 16);
    lParam = static_cast<LPARAM>(word(rect.right) | word(rect.bottom) << 16);
}

inline RECT UnpackScrollRect(WPARAM wParam, LPARAM lParam) {
    auto low = [](std::uintptr_t value) { return static_cast<LONG>(static_cast<std::int16_t>(value & 0xFFFF)); };
    auto high = [](std::uintptr_t value) {
        return static_cast<LONG>(static_cast<std::int16_t>((value >> 16) & 0xFFFF));
    };
    const auto w = static_cast<std::uintptr_t>(wParam);
    const auto l = static_cast<std::uintptr_t>(lParam);
    return RECT{low(w), high(w), low(l), high(l)};
}
