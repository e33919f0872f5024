#pragma once

// The private messages between the view and its in-place edit control.
// Nothing travels by pointer: a message another program could send must not
// make the view read or free memory.

#include "platform/win/message_ids.h"
#include "platform/win/types.h"

#include <cstdint>
#include <utility>

// Edit control → view: scroll this rectangle (view client coordinates) into
// view. Left and top ride in wParam, right and bottom in lParam, 32 bits each.
inline constexpr UINT kScrollRectIntoViewMessage = WM_APP + 101;
// View → its descendants after each paint: repaint the canvas background.
inline constexpr UINT kRepaintCanvasBackgroundMessage = WM_APP + 102;

inline std::pair<WPARAM, LPARAM> PackRectMessage(const RECT& rect) {
    const auto pack = [](LONG low, LONG high) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) | static_cast<std::uint32_t>(low);
    };
    return {static_cast<WPARAM>(pack(rect.left, rect.top)), static_cast<LPARAM>(pack(rect.right, rect.bottom))};
}

inline RECT UnpackRectMessage(WPARAM wParam, LPARAM lParam) {
    const auto low = [](std::uint64_t v) { return static_cast<LONG>(static_cast<std::int32_t>(v & 0xFFFFFFFFu)); };
    const auto high = [](std::uint64_t v) { return static_cast<LONG>(static_cast<std::int32_t>(v >> 32)); };
    const auto w = static_cast<std::uint64_t>(wParam);
    const auto l = static_cast<std::uint64_t>(lParam);
    return RECT{low(w), high(w), low(l), high(l)};
}
