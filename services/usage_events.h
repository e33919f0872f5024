#pragma once

// Usage events: how often the user does certain things, counted by numeric
// id into the local telemetry store.

#include <cstdint>

// Counts one occurrence. Never throws; a failure goes uncounted.
void CountUsageEvent(std::int32_t id);
void AppendUsageEvent(std::int32_t id);
void AppendUsageEvent(std::uint32_t id);
