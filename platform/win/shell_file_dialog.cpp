/*
 * Implements the open and save dialogs as one reference-counted COM object whose setters collect a
 * request that Show hands to the backend's chooser. The answer gets the default extension, is
 * tested against the options and, if it passes, is kept for GetResult to wrap in a shell item.
 * Setters therefore have to come before Show, and GetResult after a Show that returned S_OK.
 * Folders come in as shell items but are stored as paths, so the caller's items aren't held.
 */
#include "platform/win/shell_file_dialog.h"

#include "platform/backend/backend.h"
#include "platform/win/error.h"
#include "platform/win/memory.h"
#include "platform/win/text.h"
#include "platform/wtl/common_dialog_owner.h"

#include <atomic>
#include <filesystem>
#include <optional>

namespace platform {

namespace {

// The whole path an item stands for, or nothing.
std::optional<std::wstring> PathOf(IShellItem* item) {
    // The name is a task-memory block, so its text is copied before the block is freed. A null
    // item, a failed call and a null name all give nothing.
    if (!item) return std::nullopt;
    LPWSTR name = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) || !name) return std::nullopt;
    std::wstring path = name;
    CoTaskMemFree(name);
    return path;
}

// The shell adds the default extension to a name without one.
std::wstring WithExtension(std::wstring path, const std::wstring& extension) {
    if (extension.empty()) return path;
    // Only the last part of the path counts: with png, /a.b/photo becomes /a.b/photo.png, while
    // /a/photo.v2 has an extension and stays as it is.
    const std::filesystem::path parsed = WideToPath(path);
    if (parsed.has_extension()) return path;
    return path + L"." + extension;
}

// With the error_code overload a failed lookup counts as not existing instead of throwing.
bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The save flag has to match Interface, since QueryInterface picks the dialog's own interface id
// by that flag.
template <typename Interface>
class ShellFileDialog final : public Interface {
public:
    explicit ShellFileDialog(bool save) { request_.save = save; }

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        const IID& own = request_.save ? IID_IFileSaveDialog : IID_IFileOpenDialog;
        if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IModalWindow) &&
            !IsEqualGUID(riid, IID_IFileDialog) && !IsEqualGUID(riid, own))
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<Interface*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        // The count is kept in a local because the members are gone after delete.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT Show(HWND owner) override {
        // An earlier choice is dropped first, so after a cancelled Show GetResult gives
        // E_UNEXPECTED and not the old file.
        result_.reset();
        // The default folder goes into a copy only, so a later SetDefaultFolder still takes
        // effect.
        FileDialogRequest request = request_;
        if (request.initialFolder.empty()) request.initialFolder = defaultFolder_;
        // Modal to its owner as on Windows: the owner is disabled while the
        // chooser stands above it, and the thread's messages keep coming.
        std::optional<FileDialogAnswer> answer;
        {
            CommonDialogOwner modal(owner);
            answer = CurrentBackend().Dialogs().ShowFileDialog(request, modal.Get());
        }
        if (!answer || answer->path.empty()) return HRESULT_FROM_WIN32(ERROR_CANCELLED);
        // The extension is added before the test, so FOS_FILEMUSTEXIST looks for the very name
        // that GetResult will give.
        const std::wstring path = WithExtension(PathToWide(answer->path), extension_);
        if (!Acceptable(WideToPath(path))) return HRESULT_FROM_WIN32(ERROR_CANCELLED);
        result_ = path;
        request_.filterIndex = answer->filterIndex;
        return S_OK;
    }

    HRESULT SetFileTypes(UINT count, const COMDLG_FILTERSPEC* filters) override {
        if (count == 0 || !filters) return E_INVALIDARG;
        request_.filters.clear();
        for (UINT i = 0; i < count; ++i) {
            request_.filters.push_back({filters[i].pszName ? filters[i].pszName : L"",
                                        filters[i].pszSpec ? filters[i].pszSpec : L""});
        }
        return S_OK;
    }
    HRESULT SetFileTypeIndex(UINT index) override {
        // The request counts filters from zero: 3 is stored as 2 and read back as 3, while 0
        // selects the first filter and reads back as 1.
        request_.filterIndex = index > 0 ? static_cast<int>(index) - 1 : 0;
        return S_OK;
    }
    HRESULT GetFileTypeIndex(UINT* index) override {
        if (!index) return E_POINTER;
        *index = static_cast<UINT>(request_.filterIndex + 1);
        return S_OK;
    }
    HRESULT SetOptions(FILEOPENDIALOGOPTIONS options) override {
        options_ = options;
        request_.confirmOverwrite = (options & FOS_OVERWRITEPROMPT) != 0;
        return S_OK;
    }
    HRESULT GetOptions(FILEOPENDIALOGOPTIONS* options) override {
        if (!options) return E_POINTER;
        *options = options_;
        return S_OK;
    }
    HRESULT SetDefaultFolder(IShellItem* folder) override { return TakeFolder(folder, defaultFolder_); }
    HRESULT SetFolder(IShellItem* folder) override { return TakeFolder(folder, request_.initialFolder); }
    HRESULT SetFileName(LPCWSTR name) override {
        request_.initialName = name ? name : L"";
        return S_OK;
    }
    HRESULT SetTitle(LPCWSTR title) override {
        request_.title = title ? title : L"";
        return S_OK;
    }
    HRESULT SetDefaultExtension(LPCWSTR extension) override {
        extension_ = extension ? extension : L"";
        // WithExtension adds its own dot, so .png is stored as png.
        if (!extension_.empty() && extension_.front() == L'.') extension_.erase(0, 1);
        return S_OK;
    }
    HRESULT GetResult(IShellItem** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        if (!result_) return E_UNEXPECTED;
        *item = CreateShellItem(*result_);
        return S_OK;
    }

private:
    // Private, so that the object ends only through Release.
    ~ShellFileDialog() override = default;

    static HRESULT TakeFolder(IShellItem* folder, std::filesystem::path& into) {
        const std::optional<std::wstring> path = PathOf(folder);
        // A folder without a path leaves the former setting in place.
        if (!path) return E_INVALIDARG;
        into = WideToPath(*path);
        return S_OK;
    }

    // What the options promise the caller about the chosen path.
    bool Acceptable(const std::filesystem::path& path) const {
        if (!path.is_absolute()) return false;
        if ((options_ & FOS_FILEMUSTEXIST) && !Exists(path)) return false;
        // A new file /a/b.png passes here as long as /a exists.
        if ((options_ & FOS_PATHMUSTEXIST) && !Exists(path.parent_path())) return false;
        return true;
    }

    std::atomic<ULONG> references_{1};
    FileDialogRequest request_;
    std::filesystem::path defaultFolder_;
    std::wstring extension_;
    FILEOPENDIALOGOPTIONS options_ = 0;
    std::optional<std::wstring> result_;
};

}  // namespace

IUnknown* CreateShellFileDialog(bool save) {
    if (save) return new ShellFileDialog<IFileSaveDialog>(true);
    return new ShellFileDialog<IFileOpenDialog>(false);
}

}  // namespace platform
