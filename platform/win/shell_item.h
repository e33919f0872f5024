#pragma once

// The shell's item shape over one file-system path: what file dialogs
// take as a folder and hand back as their result.

#include "platform/win/unknown.h"

#include <string>

enum SIGDN : DWORD {
    SIGDN_NORMALDISPLAY = 0x00000000,
    SIGDN_PARENTRELATIVEPARSING = 0x80018001,
    SIGDN_DESKTOPABSOLUTEPARSING = 0x80028000,
    SIGDN_FILESYSPATH = 0x80058000,
};

struct IBindCtx;

inline constexpr IID IID_IShellItem{0x43826D1E, 0xE718, 0x42EE, {0xBC, 0x55, 0xA1, 0xE2, 0x61, 0xC3, 0x7B, 0xFE}};

struct IShellItem : IUnknown {
    // *name: a block to free with CoTaskMemFree. SIGDN_FILESYSPATH and the
    // parsing forms give the whole path, SIGDN_NORMALDISPLAY and
    // SIGDN_PARENTRELATIVEPARSING its last part. E_INVALIDARG for another form.
    virtual HRESULT GetDisplayName(SIGDN form, LPWSTR* name) = 0;
    // The folder holding the item; E_FAIL for a root.
    virtual HRESULT GetParent(IShellItem** parent) = 0;
};

// An item for a path that exists (file or folder): S_OK, or
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a missing one and
// E_INVALIDARG for an empty or relative path. Also found by name in
// "shell32".
HRESULT SHCreateItemFromParsingName(LPCWSTR path, IBindCtx* context, REFIID interfaceId, void** item);

namespace platform {
// An item for any absolute path, existing or not (a save dialog's answer);
// one reference.
IShellItem* CreateShellItem(std::wstring path);
}  // namespace platform
