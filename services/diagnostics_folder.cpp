/*
 * Gives the log folder as wide text ready for appending a file name; an empty folder stays empty
 * instead of becoming the root.
 */
#include "services/diagnostics_folder.h"

#include "services/log.h"

#include "platform/win/text.h"

std::wstring GetDiagnosticsFolder() {
    std::wstring folder = platform::PathToWide(GetLogFolder());
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    return folder;
}
