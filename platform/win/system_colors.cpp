/*
 * Serves system colour queries from a fixed table and hands out one shared solid brush per colour
 * index. Both lookups pass the same index check, and a brush takes its colour from the table on
 * first request, then stays in a locked cache.
 */
#include "platform/win/system_colors.h"

#include "platform/win/error.h"
#include "platform/win/gdi_brush_pen_object.h"
#include "platform/win/gdi_stock_objects.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace {

constexpr int kColorCount = 31;

// Windows 10 defaults, as COLORREF (red in the low byte).
constexpr std::array<COLORREF, kColorCount> kColors = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

// Index 25 lies inside the table but is refused; its 0x000000 entry only keeps the later indexes
// in place.
bool ValidIndex(int index) { return index >= 0 && index < kColorCount && index != 25; }

}  // namespace

DWORD GetSysColor(int index) { return ValidIndex(index) ? kColors[static_cast<std::size_t>(index)] : 0; }

HBRUSH GetSysColorBrush(int index) {
    if (!ValidIndex(index)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    static std::mutex mutex;
    static std::array<HBRUSH, kColorCount> brushes{};
    std::lock_guard lock(mutex);
    HBRUSH& brush = brushes[static_cast<std::size_t>(index)];
    // Null means not built yet. The lock keeps two threads from registering two brushes for one
    // index.
    if (!brush)
        brush = static_cast<HBRUSH>(platform::RegisterStockObject(platform::BrushObject::Solid(GetSysColor(index))));
    return brush;
}

namespace platform {

bool IsSysColorBrushValue(const void* brush) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // Brush values are the colour index plus one, so null stays free. 26 is refused, as it maps to
    // index 25.
    return value >= 1 && value <= kColorCount && ValidIndex(static_cast<int>(value) - 1);
}

}  // namespace platform
