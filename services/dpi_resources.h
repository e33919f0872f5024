#pragma once

// Picture resources in four sizes, for 96, 120, 144 and 192 dpi.

#include "platform/win/types.h"

#include <array>
#include <span>

using DpiResourceRow = std::array<UINT, 4>;

std::span<const DpiResourceRow> DpiResourceTable();
// The row of a base id, or the table's end.
std::span<const DpiResourceRow>::iterator FindDpiResourceRow(UINT baseId);

// The id of the picture for `dpi`, or 0 when the base id has no row.
UINT GetDpiResourceIdForDpi(UINT baseId, int dpi);
// The same for the screen's density.
UINT GetDpiResourceId(UINT baseId);
// The screen's horizontal density (LOGPIXELSX of the screen DC); 96 when there is none.
int ScreenDpi();
