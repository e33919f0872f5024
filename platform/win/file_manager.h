#pragma once

// Asking the desktop's file manager to show a file or a folder: through
// the org.freedesktop.FileManager1 D-Bus interface when a file manager
// answers on the session bus, else by opening the folder with the
// desktop's default handler for folders (without a selection).

#include "platform/win/types.h"

#include <filesystem>

namespace platform {

enum class FileManagerRequest {
    SelectItem,   // open the item's folder with the item selected
    OpenFolder,   // open the item itself as a folder
};

// S_OK when a file manager took the request; S_FALSE when only the
// fallback could open the folder (no selection); an error code when
// nothing could show it. Blocks for at most a few seconds.
HRESULT ShowInFileManager(const std::filesystem::path& item, FileManagerRequest request);

}  // namespace platform
