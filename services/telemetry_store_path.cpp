/*
 * Appends the file name to the application-data folder, adding no separator.
 */
#include "services/telemetry_store.h"

#include "services/app_paths.h"

std::wstring GetTelemetryStorePath(const std::wstring& fileName) { return GetAppPaths().appDataDir + fileName; }
