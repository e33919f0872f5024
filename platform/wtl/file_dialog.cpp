/*
 * Implements the Windows open and save calls on top of the backend's file chooser. RunFileDialog
 * checks the caller's structure, turns it into a request, shows the chooser until a name is
 * accepted, and writes the path, filter index and offsets back. Failures leave a code for
 * CommDlgExtendedError, while a cancel leaves 0, which is how a caller tells the two apart.
 * CFileDialog wraps this around buffers of its own.
 */
#include "platform/wtl/file_dialog.h"

#include "platform/backend/backend.h"
#include "platform/controls/message_box.h"
#include "platform/win/text.h"
#include "platform/win/window.h"
#include "platform/wtl/common_dialog_owner.h"
#include "platform/wtl/dialog_manager.h"

#include <cwchar>
#include <filesystem>

namespace platform {
namespace {

// One value per thread, reset at the start of each dialog call, so it has to be read on the thread
// that showed the dialog.
thread_local DWORD lastDialogError = 0;

std::vector<FileTypeFilter> ParseFilters(LPCWSTR filter) {
    std::vector<FileTypeFilter> filters;
    if (!filter) return filters;
    // The list is a run of zero-terminated strings closed by an empty one. "Text\0*.txt\0\0" gives
    // one entry, named Text with the pattern *.txt; each step of size() + 1 also passes the
    // terminator.
    while (*filter) {
        FileTypeFilter entry;
        entry.name = filter;
        filter += entry.name.size() + 1;
        // A name without its pattern ends the list.
        if (!*filter) break;
        entry.patterns = filter;
        filter += entry.patterns.size() + 1;
        filters.push_back(std::move(entry));
    }
    return filters;
}

// Windows appends the default extension to a name that has none.
std::wstring WithDefaultExtension(std::wstring path, LPCWSTR extension) {
    if (!extension || !*extension) return path;
    std::size_t slash = path.find_last_of(L"/\\");
    std::size_t dot = path.find_last_of(L'.');
    // Only a dot after the last separator counts. In /my.dir/notes the dot is at 3 and the slash
    // at 7, so txt is still added and gives /my.dir/notes.txt.
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) return path;
    return path + L"." + extension;
}

// The overwrite question Windows asks about the name the file is written
// under, its default extension added; the chooser only saw the name typed.
bool ReplaceConfirmed(HWND owner, const std::wstring& path) {
    std::error_code error;
    // With the error_code overload a failed check doesn't throw; it counts as no existing file,
    // and nothing is asked.
    if (!std::filesystem::exists(WideToPath(path), error)) return true;
    const std::size_t slash = path.find_last_of(L"/\\");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::wstring text = name + L" already exists.\nDo you want to replace it?";
    // The dialog's owner may have gone while the dialog was up: then the question stands alone.
    const HWND shownOwner = owner && ::IsWindow(owner) ? owner : nullptr;
    return MessageBoxW(shownOwner, text.c_str(), L"Confirm Save As", MB_YESNO | MB_ICONWARNING) == IDYES;
}

FileDialogRequest MakeRequest(const OPENFILENAMEW& info, bool save) {
    FileDialogRequest request;
    request.save = save;
    request.title = info.lpstrTitle ? info.lpstrTitle : L"";
    request.filters = ParseFilters(info.lpstrFilter);
    // Callers count filters from 1 and the request from 0, so 2 becomes 1; 0, meaning no choice,
    // also selects the first. RunFileDialog adds the 1 back on return.
    request.filterIndex = info.nFilterIndex > 0 ? static_cast<int>(info.nFilterIndex) - 1 : 0;
    if (info.lpstrInitialDir) request.initialFolder = WideToPath(info.lpstrInitialDir);
    if (info.lpstrFile) request.initialName = info.lpstrFile;
    request.confirmOverwrite = (info.Flags & OFN_OVERWRITEPROMPT) != 0;
    return request;
}

void FillOffsets(OPENFILENAMEW& info, const std::wstring& path) {
    std::size_t slash = path.find_last_of(L"/\\");
    std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    std::size_t dot = path.find_last_of(L'.');
    info.nFileOffset = static_cast<WORD>(nameStart);
    // For /home/a.txt the name starts at 6 and the extension at 8, just past the dot. A name
    // without a dot gives 0.
    info.nFileExtension = static_cast<WORD>(dot != std::wstring::npos && dot >= nameStart ? dot + 1 : 0);
    if (info.lpstrFileTitle && info.nMaxFileTitle > 0) {
        std::wstring title = path.substr(nameStart);
        std::wcsncpy(info.lpstrFileTitle, title.c_str(), info.nMaxFileTitle - 1);
        // wcsncpy writes no terminator when the title fills the space, so it is set here and a
        // long title is cut.
        info.lpstrFileTitle[info.nMaxFileTitle - 1] = L'\0';
    }
}

BOOL RunFileDialog(LPOPENFILENAMEW info, bool save) {
    lastDialogError = 0;
    if (!info || info->lStructSize != sizeof(OPENFILENAMEW)) {
        lastDialogError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!info->lpstrFile || info->nMaxFile == 0) {
        lastDialogError = CDERR_INITIALIZATION;
        return FALSE;
    }
    FileDialogRequest request = MakeRequest(*info, save);
    std::optional<FileDialogAnswer> answer;
    std::wstring path;
    for (;;) {
        {
            // The inner block ends this object's life before ReplaceConfirmed can show its
            // question.
            CommonDialogOwner owner(info->hwndOwner);
            answer = CurrentBackend().Dialogs().ShowFileDialog(request, owner.Get());
        }
        if (!answer) return FALSE;
        const std::wstring chosen = PathToWide(answer->path);
        path = WithDefaultExtension(chosen, info->lpstrDefExt);
        // Asks only when the added extension changed the name, as with notes becoming notes.txt.
        // For an unchanged name the chooser was already told to confirm through confirmOverwrite.
        if (!save || !request.confirmOverwrite || path == chosen || ReplaceConfirmed(info->hwndOwner, path)) break;
        // No goes back to the dialog with the name, as on Windows.
        request.initialName = path;
    }
    // Windows leaves the needed size in the first characters; we report it
    // through the error code only, and never write past the buffer.
    if (path.size() + 1 > info->nMaxFile) {
        lastDialogError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::wcsncpy(info->lpstrFile, path.c_str(), info->nMaxFile);
    info->nFilterIndex = static_cast<DWORD>(answer->filterIndex + 1);
    FillOffsets(*info, path);
    return TRUE;
}

}  // namespace
}  // namespace platform

BOOL GetOpenFileNameW(LPOPENFILENAMEW info) { return platform::RunFileDialog(info, false); }
BOOL GetSaveFileNameW(LPOPENFILENAMEW info) { return platform::RunFileDialog(info, true); }
DWORD CommDlgExtendedError() { return platform::lastDialogError; }

namespace WTL {

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags,
                         LPCWSTR filter, HWND parent)
    : m_bOpenFileDialog(openFileDialog != FALSE) {
    if (fileName) std::wcsncpy(m_szFileName, fileName, 519);
    // m_ofn points into this object's own arrays, and it keeps the extension and filter pointers
    // without copying the text, so those strings must live until DoModal returns.
    m_ofn.hwndOwner = parent;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = 520;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = 260;
    m_ofn.lpstrDefExt = defaultExtension;
    m_ofn.lpstrFilter = filter;
    // Of these flags, MakeRequest looks only at OFN_OVERWRITEPROMPT.
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
}

INT_PTR CFileDialog::DoModal(HWND parent) {
    // The constructor's parent wins; otherwise this one is stored and stays the owner for later
    // calls too.
    if (!m_ofn.hwndOwner) m_ofn.hwndOwner = parent;
    BOOL chosen = m_bOpenFileDialog ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
    // Errors come back as IDCANCEL as well; CommDlgExtendedError is nonzero for them.
    return chosen ? IDOK : IDCANCEL;
}

}  // namespace WTL
