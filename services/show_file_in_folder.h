#pragma once

// Opens the file manager on a file's folder with the file selected, or on a
// folder itself. A work-item procedure: it takes ownership of the request.
// The completion gets S_OK when the file manager showed it, S_FALSE when
// only the folder could be opened, or the error that stopped it.

#include "platform/win/types.h"

#include <functional>
#include <string>

struct ShowFileInFolderRequest {
    std::wstring path;
    std::function<void(HRESULT)> completion;  // may be empty
    bool openFolderOnly = false;
};

// `request` is a ShowFileInFolderRequest made with new.
DWORD ShowFileInFolder(LPVOID request);
