#pragma once

// Opens the file manager on a file's folder with the file selected, or on a
// folder itself. A work-item procedure: it takes ownership of the request.
// Where no file manager can be asked (this system), the completion gets
// E_NOTIMPL.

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
