#pragma once

// The application-data folder is fixed for the process at its first use,
// so it may lie in an earlier test's home that is gone. A scope makes sure
// it exists and starts and ends without settings or counted events.

#include "platform/win/text.h"
#include "services/app_paths.h"
#include "services/telemetry_store.h"

#include <filesystem>
#include <map>
#include <string>

namespace frame_testing {

class AppDataScope {
public:
    AppDataScope() : folder_(platform::WideToPath(GetAppDataDir())) {
        made_ = std::filesystem::create_directories(folder_);
        Clear();
    }
    ~AppDataScope() {
        Clear();
        if (made_) std::filesystem::remove_all(folder_);
    }
    AppDataScope(const AppDataScope&) = delete;
    AppDataScope& operator=(const AppDataScope&) = delete;

    // Every usage event counted so far, by id.
    static std::map<std::string, int> Counted() {
        std::map<std::string, int> counts;
        for (const auto& [id, item] : LoadTelemetryChunk(GetTelemetryStorePath(kUsageEventStoreName)).items)
            counts[id] = item->value;
        return counts;
    }

private:
    void Clear() {
        std::error_code ignored;
        std::filesystem::remove(folder_ / "pictrix.dat", ignored);
        std::filesystem::remove(platform::WideToPath(GetTelemetryStorePath(kUsageEventStoreName)), ignored);
    }

    std::filesystem::path folder_;
    bool made_ = false;
};

}  // namespace frame_testing
