/*
 * Names, claims, renames and deletes the picture files in the temporary folder. Names are checked
 * to be plain file names before they are joined to a folder, so a name can't lead out of it.
 * Failures come back as an empty path, the unchanged path or false.
 */
#include "app/frame/temporary_picture.h"

#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/handle.h"
#include "services/file_helpers.h"
#include "services/known_folders.h"
#include "services/localization.h"
#include "services/log.h"
#include "services/path_text.h"
#include "services/registry_values.h"

#include <exception>

namespace {

constexpr int kScreenshotStringId = 4463;
// Enough for any folder; the bound keeps a full folder from looping for ever.
constexpr unsigned kMaxNumber = 100000;

std::wstring FallbackPictureName() {
    std::wstring name = GetLocalizedString(kScreenshotStringId);
    // A translation may hold characters that a file name can't, so the fixed English word stands
    // in.
    if (!IsPlainFileName(name)) name = L"Screenshot";
    return name + (ReadScreenshotTypeSetting() == 1 ? L".jpg" : L".png");
}

// True when this call made the file; false when it exists or can't be made.
bool CreateNewEmptyFile(const std::wstring& path) {
    // CREATE_NEW tests and creates in one step, so of two processes trying the same name only one
    // succeeds.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

}  // namespace

std::wstring NameCapturedPicture(const std::function<std::wstring()>& makeName) {
    // Catches what derives from std::exception; anything else thrown by makeName passes through to
    // the caller.
    try {
        std::wstring name = makeName();
        if (IsPlainFileName(name)) return name;
        Log("ERROR: the capture's file name is not a plain file name");
    } catch (const std::exception& error) {
        Log(std::string("ERROR: MakeDefaultFileName exception=") + error.what());
    }
    return FallbackPictureName();
}

std::wstring ReserveTemporaryPicture(const std::wstring& name) {
    const std::wstring folder = GetTempDirectory();
    if (folder.empty() || !IsPlainFileName(name)) return {};
    std::wstring path = JoinPath(folder, name);
    // The first round tries the bare name, and the number is used for the next one: after "a.png"
    // comes "a (2).png".
    for (unsigned number = 2; number < kMaxNumber; ++number) {
        if (CreateNewEmptyFile(path)) return path;
        // Reads the error left by CreateFileW, so no other system call may come between. Only a
        // taken name is worth another number; a missing folder or denied access would fail each
        // time.
        if (GetLastError() != ERROR_FILE_EXISTS) return {};
        path = JoinPath(folder, NumberedFileName(name, number));
    }
    return {};
}

std::wstring RenamePreparedPicture(const std::wstring& path, const std::wstring& newName) {
    if (newName.empty() || !IsPlainFileName(newName) || !IsInTemporaryFolder(path)) return path;
    std::wstring moved;
    if (!MoveFileWithUniqueName(path, newName, moved)) return path;
    return moved;
}

bool DiscardPreparedPicture(const std::wstring& path) { return DeleteFileInTemporaryFolder(path); }
