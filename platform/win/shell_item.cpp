/*
 * Wraps one file-system path in a reference-counted shell item that can give its name and its
 * parent folder. SHCreateItemFromParsingName checks a caller's path before making an item, while
 * CreateShellItem takes the path as it is. The path doesn't change after construction, and names
 * go out as task-memory blocks that the caller frees.
 */
#include "platform/win/shell_item.h"

#include "platform/win/error.h"
#include "platform/win/memory.h"
#include "platform/win/text.h"

#include <atomic>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

HRESULT CopyToTaskMemory(const std::wstring& text, LPWSTR* out) {
    // The extra character is the terminating zero, so a name of 4 takes 5. On failure the output
    // keeps the null that GetDisplayName stored.
    auto* block = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
    if (!block) return E_OUTOFMEMORY;
    std::memcpy(block, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    *out = block;
    return S_OK;
}

class ShellItem final : public IShellItem {
public:
    explicit ShellItem(std::wstring path) : path_(std::move(path)) {}

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IShellItem)) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IShellItem*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT GetDisplayName(SIGDN form, LPWSTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        switch (form) {
            case SIGDN_FILESYSPATH:
            case SIGDN_DESKTOPABSOLUTEPARSING: return CopyToTaskMemory(path_, name);
            case SIGDN_NORMALDISPLAY:
            case SIGDN_PARENTRELATIVEPARSING: return CopyToTaskMemory(LastPart(), name);
        }
        return E_INVALIDARG;
    }

    HRESULT GetParent(IShellItem** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        const std::filesystem::path path = WideToPath(path_);
        // /home/a gives /home, but / has nothing after its root and so no parent.
        if (!path.has_relative_path()) return E_FAIL;
        *parent = CreateShellItem(PathToWide(path.parent_path()));
        return S_OK;
    }

private:
    ~ShellItem() override = default;

    std::wstring LastPart() const {
        const std::filesystem::path path = WideToPath(path_);
        // A root has no last part, so / is shown as / and not as empty text.
        return path.has_relative_path() ? PathToWide(path.filename()) : path_;
    }

    std::atomic<ULONG> references_{1};
    std::wstring path_;
};

}  // namespace

IShellItem* CreateShellItem(std::wstring path) { return new ShellItem(std::move(path)); }

}  // namespace platform

HRESULT SHCreateItemFromParsingName(LPCWSTR path, IBindCtx*, REFIID interfaceId, void** item) {
    if (!item) return E_POINTER;
    *item = nullptr;
    if (!path || !*path) return E_INVALIDARG;
    std::filesystem::path parsed = platform::WideToPath(path);
    if (!parsed.is_absolute()) return E_INVALIDARG;
    std::error_code error;
    if (!std::filesystem::exists(parsed, error)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    // A trailing separator names the same folder.
    if (!parsed.has_filename() && parsed.has_relative_path()) parsed = parsed.parent_path();
    // /home/a/ has become /home/a by now; with the separator its last part would be empty.
    IShellItem* made = platform::CreateShellItem(platform::PathToWide(parsed));
    // QueryInterface adds the caller's reference and Release gives up the one from creation, so an
    // unsupported interface id leaves none and the item is deleted.
    const HRESULT result = made->QueryInterface(interfaceId, item);
    made->Release();
    return result;
}
