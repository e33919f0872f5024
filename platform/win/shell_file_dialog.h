#pragma once

// The shell's file dialogs (IFileOpenDialog, IFileSaveDialog), made with
// CoCreateInstance and shown through the backend's file chooser: the
// desktop shows its own, tests script the answers. Only one file is ever
// chosen.

#include "platform/win/shell_item.h"
#include "platform/win/unknown.h"

using FILEOPENDIALOGOPTIONS = DWORD;
constexpr FILEOPENDIALOGOPTIONS FOS_OVERWRITEPROMPT = 0x00000002;
constexpr FILEOPENDIALOGOPTIONS FOS_STRICTFILETYPES = 0x00000004;
constexpr FILEOPENDIALOGOPTIONS FOS_NOCHANGEDIR = 0x00000008;
constexpr FILEOPENDIALOGOPTIONS FOS_FORCEFILESYSTEM = 0x00000040;
constexpr FILEOPENDIALOGOPTIONS FOS_PATHMUSTEXIST = 0x00000800;
constexpr FILEOPENDIALOGOPTIONS FOS_FILEMUSTEXIST = 0x00001000;

struct COMDLG_FILTERSPEC {
    LPCWSTR pszName;
    LPCWSTR pszSpec;  // patterns separated by ';'
};

inline constexpr CLSID CLSID_FileOpenDialog{0xDC1C5A9C, 0xE88A, 0x4DDE, {0xA5, 0xA1, 0x60, 0xF8, 0x2A, 0x20, 0xAE, 0xF7}};
inline constexpr CLSID CLSID_FileSaveDialog{0xC0B4E2F3, 0xBA21, 0x4773, {0x8D, 0xBA, 0x33, 0x5E, 0xC9, 0x46, 0xEB, 0x8B}};
inline constexpr IID IID_IModalWindow{0xB4DB1657, 0x70D7, 0x485E, {0x8E, 0x3E, 0x6F, 0xCB, 0x5A, 0x5C, 0x18, 0x02}};
inline constexpr IID IID_IFileDialog{0x42F85136, 0xDB7E, 0x439C, {0x85, 0xF1, 0xE4, 0x07, 0x5D, 0x13, 0x5F, 0xC8}};
inline constexpr IID IID_IFileOpenDialog{0xD57C7288, 0xD4AD, 0x4768, {0xBE, 0x02, 0x9D, 0x96, 0x95, 0x32, 0xD9, 0x60}};
inline constexpr IID IID_IFileSaveDialog{0x84BCCD23, 0x5FDE, 0x4CDB, {0xAE, 0xA4, 0xAF, 0x64, 0xB8, 0x3D, 0x78, 0xAB}};

struct IModalWindow : IUnknown {
    // S_OK when a file was chosen; HRESULT_FROM_WIN32(ERROR_CANCELLED) when
    // the user cancelled, or when FOS_FILEMUSTEXIST (FOS_PATHMUSTEXIST)
    // was asked for and the chosen file (its folder) does not exist.
    virtual HRESULT Show(HWND owner) = 0;
};

struct IFileDialog : IModalWindow {
    // The filters are copied. E_INVALIDARG for none or a null list.
    virtual HRESULT SetFileTypes(UINT count, const COMDLG_FILTERSPEC* filters) = 0;
    // One-based, as the shell counts; after Show, the filter the user chose.
    virtual HRESULT SetFileTypeIndex(UINT index) = 0;
    virtual HRESULT GetFileTypeIndex(UINT* index) = 0;
    virtual HRESULT SetOptions(FILEOPENDIALOGOPTIONS options) = 0;
    virtual HRESULT GetOptions(FILEOPENDIALOGOPTIONS* options) = 0;
    // The folder shown when none was set with SetFolder.
    virtual HRESULT SetDefaultFolder(IShellItem* folder) = 0;
    virtual HRESULT SetFolder(IShellItem* folder) = 0;
    virtual HRESULT SetFileName(LPCWSTR name) = 0;
    virtual HRESULT SetTitle(LPCWSTR title) = 0;
    // Added (without its dot) to a chosen name that has no extension.
    virtual HRESULT SetDefaultExtension(LPCWSTR extension) = 0;
    // The chosen file; E_UNEXPECTED before a successful Show.
    virtual HRESULT GetResult(IShellItem** item) = 0;
};

struct IFileOpenDialog : IFileDialog {};
struct IFileSaveDialog : IFileDialog {};

namespace platform {
// A new dialog with one reference (CoCreateInstance makes these).
IUnknown* CreateShellFileDialog(bool save);
}  // namespace platform
