#pragma once

// OLE drag and drop onto our windows: drop targets registered per window,
// the data object a drag hands over, storage media and the file-list
// reader.
//
// Drags come from other programs through the backend. While one moves
// over our windows the layer finds the window under the pointer that has
// a target (the window itself or its nearest ancestor with one) and calls
// that target on the user-interface thread: DragEnter when the pointer
// reaches it, DragOver as it moves, DragLeave when it goes elsewhere or
// the drag is cancelled, Drop when it is let go. The effect the target
// leaves is what the source is told.
//
// The data object offers what the drag carries: files as a CF_HDROP
// list (paths taken whole, no length limit), PNG bytes under the
// registered "PNG" format, a packed DIB as CF_DIB and text as
// CF_UNICODETEXT, each in a global block (TYMED_HGLOBAL). Before the
// drop only the kinds on offer are known, so QueryGetData answers at once
// and GetData may fail with E_UNEXPECTED until the drop brings the
// contents; the data handed to Drop has them.

#include "platform/backend/backend.h"
#include "platform/win/clipboard.h"
#include "platform/win/unknown.h"

#include <memory>
#include <string>
#include <vector>

struct IStream;

using CLIPFORMAT = WORD;
PICTRIX_DECLARE_HANDLE(HDROP);

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;
constexpr DWORD DROPEFFECT_SCROLL = 0x80000000u;

constexpr DWORD DVASPECT_CONTENT = 1;

constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_FILE = 2;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD TYMED_ISTORAGE = 8;
constexpr DWORD TYMED_GDI = 16;

constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
constexpr HRESULT DV_E_LINDEX = static_cast<HRESULT>(0x80040068u);
constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069u);
constexpr HRESULT DV_E_DVASPECT = static_cast<HRESULT>(0x8004006Bu);
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);

struct POINTL {
    LONG x = 0;
    LONG y = 0;
};

// A target device: never used by drops, always null.
struct DVTARGETDEVICE;

struct FORMATETC {
    CLIPFORMAT cfFormat = 0;
    DVTARGETDEVICE* ptd = nullptr;
    DWORD dwAspect = DVASPECT_CONTENT;
    LONG lindex = -1;
    DWORD tymed = TYMED_HGLOBAL;
};

struct STGMEDIUM {
    DWORD tymed = TYMED_NULL;
    union {
        HBITMAP hBitmap;
        HGLOBAL hGlobal;
        LPWSTR lpszFileName;
        IStream* pstm;
    };
    // When set, releasing the medium releases this instead of the data.
    IUnknown* pUnkForRelease = nullptr;

    STGMEDIUM() : hGlobal(nullptr) {}
};

struct IDataObject : IUnknown {
    // S_OK with a medium the caller releases (ReleaseStgMedium). Fails with
    // DV_E_FORMATETC for a format not on offer, DV_E_TYMED, DV_E_DVASPECT or
    // DV_E_LINDEX for a request it can't meet, E_UNEXPECTED when the
    // contents have not arrived yet, E_FAIL when they could not be had.
    virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
    // S_OK when GetData of the format may succeed; the codes of GetData
    // otherwise.
    virtual HRESULT QueryGetData(FORMATETC* format) = 0;
};
using LPDATAOBJECT = IDataObject*;

struct IDropTarget : IUnknown {
    // effect: in, what the source allows (DROPEFFECT_*); out, what the
    // target would do.
    virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
};
using LPDROPTARGET = IDropTarget*;

inline constexpr IID IID_IDataObject{0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IDropTarget{0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The head of a CF_HDROP block; the names follow at pFiles, each ended by
// a zero, the list by another zero.
struct DROPFILES {
    DWORD pFiles = 0;  // offset of the first name from the start of the block
    POINT pt;
    BOOL fNC = FALSE;
    BOOL fWide = TRUE;  // names are WCHAR
};

// OLE per thread: pairs with OleUninitialize, counted like CoInitializeEx
// in the apartment model (S_OK first, S_FALSE after).
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();

// Registers the target of a window of the calling thread and takes a
// reference to it. E_INVALIDARG for a null target, DRAGDROP_E_INVALIDHWND
// for a window that is not ours, DRAGDROP_E_ALREADYREGISTERED when the
// window has one.
HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
// Drops the registration and its reference; a drag over the window is
// left first. Works for a window already destroyed (handles are never
// reused). DRAGDROP_E_NOTREGISTERED when there is none.
HRESULT RevokeDragDrop(HWND window);

// Frees the medium's data (or releases pUnkForRelease) and empties it.
void ReleaseStgMedium(STGMEDIUM* medium);

// With index 0xFFFFFFFF the number of files; with a null buffer the
// length of the name at index (without the zero); otherwise copies at
// most capacity - 1 characters and a zero and answers how many it copied.
// 0 for a block that is not a well-formed file list, or an index past its
// end.
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT capacity);

namespace platform {

// A data object over what a drag carries, with one reference.
IDataObject* CreateDragDataObject(std::shared_ptr<const DragData> data);

// A CF_HDROP block of the paths in order, or null when memory is short.
HGLOBAL MakeFileDropBlock(const std::vector<std::wstring>& files, POINT point = {}, bool nonClient = false);

}  // namespace platform
