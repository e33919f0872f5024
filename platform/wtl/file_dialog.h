#pragma once

// The common file dialogs over the backend's dialog service: the desktop
// shows its own chooser, tests script the answers. Filters are pairs of
// NUL-terminated texts ("PNG\0*.png\0All files\0*\0\0").

#include "platform/win/window.h"

#include <string>

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// CommDlgExtendedError values.
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

struct OPENFILENAMEW {
    DWORD lStructSize = sizeof(OPENFILENAMEW);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    LPCWSTR lpstrFilter = nullptr;
    LPWSTR lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0;  // one-based; 0 means the first
    LPWSTR lpstrFile = nullptr;  // in: initial name; out: the chosen path
    DWORD nMaxFile = 0;
    LPWSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPCWSTR lpstrInitialDir = nullptr;
    LPCWSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    LPCWSTR lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    LPCWSTR lpTemplateName = nullptr;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;

// FALSE when cancelled (CommDlgExtendedError 0) or failed (its code).
BOOL GetOpenFileNameW(LPOPENFILENAMEW info);
BOOL GetSaveFileNameW(LPOPENFILENAMEW info);
DWORD CommDlgExtendedError();

namespace WTL {

class CFileDialog {
public:
    OPENFILENAMEW m_ofn{};
    WCHAR m_szFileName[520] = {};
    WCHAR m_szFileTitle[260] = {};
    bool m_bOpenFileDialog;

    CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension = nullptr, LPCWSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
                HWND parent = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with the chosen path in m_szFileName, or IDCANCEL.
    INT_PTR DoModal(HWND parent = ::GetActiveWindow());
};

}  // namespace WTL

using WTL::CFileDialog;
