/*
 * Turns each event into a one-item chunk named by the id's decimal text and merges it into the
 * shared store.
 */
#include "services/usage_events.h"

#include "services/telemetry_store.h"

#include <string>

void AppendUsageEvent(std::int32_t id) {
    try {
        const std::string name = std::to_string(id);
        core_utils::telemetry_chunk chunk;
        chunk.items.emplace(name, std::make_shared<core_utils::activity_item>(name));
        static_cast<void>(AppendTelemetryChunk(GetTelemetryStorePath(kUsageEventStoreName), chunk));
    } catch (...) {
    }
}

// Ids above 2147483647 are counted under negative names: 4294967295 becomes "-1".
void AppendUsageEvent(std::uint32_t id) { AppendUsageEvent(static_cast<std::int32_t>(id)); }

void CountUsageEvent(std::int32_t id) { AppendUsageEvent(id); }
