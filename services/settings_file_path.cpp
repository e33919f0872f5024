/*
 * Binds the record's path-less Load, LoadFromFile and Save to one file in the application-data
 * folder; the path is built inside each try block, so a failed folder lookup is swallowed like a
 * failed read or write.
 */
#include "services/persistent_data.h"

#include "services/app_paths.h"

#include "platform/win/text.h"

// The record's own file, in the application-data folder.

std::wstring GetSettingsFilePath() { return GetAppPaths().appDataDir + L"pictrix.dat"; }

void PersistentData::Load() {
    try {
        Load(platform::WideToPath(GetSettingsFilePath()));
    } catch (...) {
    }
}

bool PersistentData::LoadFromFile() {
    try {
        return LoadFromFile(platform::WideToPath(GetSettingsFilePath()));
    } catch (...) {
        return false;
    }
}

bool PersistentData::Save() const {
    try {
        return Save(platform::WideToPath(GetSettingsFilePath()));
    } catch (...) {
        return false;
    }
}
