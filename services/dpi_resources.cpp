/*
 * Maps a picture's base id and a screen density to the id of the picture drawn for that density.
 * The rows are generated once from a regular id pattern and kept in a static vector; a lookup
 * finds the row by its first id, then picks a column by density.
 */
#include "services/dpi_resources.h"

#include "platform/win/gdi_dc.h"
#include "platform/win/paint.h"

#include <algorithm>
#include <vector>

namespace {

// Base ids 350 + 4k for k = 0..65, without the five that have no pictures.
std::vector<DpiResourceRow> BuildRows() {
    constexpr UINT kMissing[] = {530, 534, 578, 582, 586};
    std::vector<DpiResourceRow> rows;
    for (UINT base = 350; base <= 350 + 4 * 65; base += 4) {
        if (std::find(std::begin(kMissing), std::end(kMissing), base) != std::end(kMissing)) continue;
        rows.push_back({base, base + 1, base + 2, base + 3});
    }
    return rows;
}

const std::vector<DpiResourceRow>& Rows() {
    static const std::vector<DpiResourceRow> rows = BuildRows();
    return rows;
}

// Densities between the four sizes take the smaller one: 119 gives column 0, 120 to 143 column 1,
// 144 to 191 column 2, 192 and up column 3. Base id 354 at 150 dpi thus gives 356.
std::size_t ColumnFor(int dpi) {
    if (dpi < 120) return 0;
    if (dpi < 144) return 1;
    if (dpi > 191) return 3;
    return 2;
}

}  // namespace

std::span<const DpiResourceRow> DpiResourceTable() { return Rows(); }

std::span<const DpiResourceRow>::iterator FindDpiResourceRow(UINT baseId) {
    const std::span<const DpiResourceRow> table = DpiResourceTable();
    return std::find_if(table.begin(), table.end(), [&](const DpiResourceRow& row) { return row[0] == baseId; });
}

UINT GetDpiResourceIdForDpi(UINT baseId, int dpi) {
    const auto row = FindDpiResourceRow(baseId);
    // Comparing with the end of a second span works because both spans view the same static
    // vector.
    if (row == DpiResourceTable().end()) return 0;
    return (*row)[ColumnFor(dpi)];
}

UINT GetDpiResourceId(UINT baseId) { return GetDpiResourceIdForDpi(baseId, ScreenDpi()); }

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    if (!screen) return 96;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}
