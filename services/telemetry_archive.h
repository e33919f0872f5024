#pragma once

// The usage-counter store as the text of a Boost text archive: the chunk,
// then the list of its items (count, item version, each item's name, type,
// value and extra).

#include "services/telemetry_records.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The largest store that is read; a real one holds a few dozen counters.
inline constexpr std::size_t kMaxTelemetryStoreBytes = 1024 * 1024;

std::optional<std::string> WriteTelemetryArchive(const core_utils::telemetry_chunk& chunk);

// The text is checked against the archive's layout before the archive
// library reads it, so no count or length in a damaged or hostile file can
// make the reader allocate more than the file holds; every exception is
// caught. False, with a reason, when the text is not a complete store.
bool ReadTelemetryArchive(std::string_view content, core_utils::telemetry_chunk& chunk, std::string& error);

// The layout check alone.
bool CheckTelemetryArchiveLayout(std::string_view content, std::string& error);
