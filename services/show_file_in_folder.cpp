/*
 * Turns a path into a shell item list, asks the shell to show it, and reports the result through
 * the request's completion.
 */
#include "services/show_file_in_folder.h"

#include "platform/win/com_init.h"
#include "platform/win/memory.h"
#include "platform/win/shell.h"
#include "services/com_initializer.h"

#include <memory>

DWORD ShowFileInFolder(LPVOID parameter) {
    // Owned from the first line, so each return frees the request; a null request or an empty path
    // ends without calling the completion.
    std::unique_ptr<ShowFileInFolderRequest> request(static_cast<ShowFileInFolderRequest*>(parameter));
    if (!request || request->path.empty()) return 0;
    ComInitializer com(COINIT_APARTMENTTHREADED);
    PIDLIST_ABSOLUTE list = nullptr;
    HRESULT result = SHParseDisplayName(request->path.c_str(), nullptr, &list, 0, nullptr);
    if (SUCCEEDED(result)) {
        if (request->openFolderOnly) {
            result = SHOpenFolderAndSelectItems(list, 0, nullptr, 0);
        } else {
            PCUITEMID_CHILD item = ILFindLastID(list);
            result = SHOpenFolderAndSelectItems(list, 1, &item, 0);
        }
        // item points into list, so the list is freed only after the shell call.
        CoTaskMemFree(list);
    }
    if (request->completion) request->completion(result);
    return 0;
}
