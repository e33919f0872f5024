#pragma once

// The shell's folder and path calls: known folders, existence tests,
// folder creation and the Explorer-style "show this file" call.
//
// Known folders: the Desktop is XDG_DESKTOP_DIR of the user's
// user-dirs.dirs, else ~/Desktop; local application data is the data home
// ($XDG_DATA_HOME or ~/.local/share); roaming application data is the
// configuration home. Paths come without a trailing separator.

#include "platform/win/guid.h"
#include "platform/win/types.h"

#include <string>

using KNOWNFOLDERID = GUID;
using REFKNOWNFOLDERID = const KNOWNFOLDERID&;
using PWSTR = WCHAR*;
using PCWSTR = const WCHAR*;

extern const KNOWNFOLDERID FOLDERID_Desktop;
extern const KNOWNFOLDERID FOLDERID_LocalAppData;
extern const KNOWNFOLDERID FOLDERID_RoamingAppData;

constexpr DWORD KF_FLAG_CREATE = 0x00008000;
constexpr DWORD KF_FLAG_NO_ALIAS = 0x00001000;

constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PERSONAL = 0x0005;  // the user's documents
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

// On success *path is a block to free with CoTaskMemFree; an unknown id
// gives E_INVALIDARG and *path null.
HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR* path);
// path receives at most 260 characters; E_INVALIDARG for an unknown CSIDL.
HRESULT SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path);

BOOL PathFileExistsW(LPCWSTR path);

// Creates the folder with every missing parent (mode 0700 for new ones);
// ERROR_SUCCESS, ERROR_ALREADY_EXISTS when it was there, ERROR_FILE_EXISTS
// when a file holds the name, or another Windows error code.
int SHCreateDirectory(HWND owner, PCWSTR path);
int SHCreateDirectoryExW(HWND owner, LPCWSTR path, const void* securityAttributes);

// An item id list holds one parsed path here.
struct ITEMIDLIST;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using PCUITEMID_CHILD = const ITEMIDLIST*;
using PCUITEMID_CHILD_ARRAY = const PCUITEMID_CHILD*;
using SFGAOF = ULONG;

// A path that exists parses into a list to free with CoTaskMemFree.
HRESULT SHParseDisplayName(PCWSTR name, void* bindContext, PIDLIST_ABSOLUTE* list, SFGAOF query, SFGAOF* attributes);
PCUITEMID_CHILD ILFindLastID(PCIDLIST_ABSOLUTE list);
// With no items the parsed path is opened as a folder; with items (the
// path's own last id) its folder is opened with the path selected. S_OK
// when the desktop's file manager took it, S_FALSE when only the folder
// could be opened without a selection, an error when nothing showed it.
HRESULT SHOpenFolderAndSelectItems(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY items, DWORD flags);

namespace platform {

// XDG_DESKTOP_DIR (XDG_DOCUMENTS_DIR) of user-dirs.dirs, else ~/Desktop (~/Documents).
std::wstring DesktopFolderPath();
std::wstring DocumentsFolderPath();
}
