#pragma once

// The clipboard: an in-process store of formats and global memory blocks
// (GDI objects for CF_BITMAP), offered to other programs through the
// backend when it is closed after a change, and filled from another
// program's clipboard when one owns it. One thread at a time has it open.

#include "platform/win/types.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_SYLK = 4;
constexpr UINT CF_DIF = 5;
constexpr UINT CF_TIFF = 6;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PALETTE = 9;
constexpr UINT CF_PENDATA = 10;
constexpr UINT CF_RIFF = 11;
constexpr UINT CF_WAVE = 12;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_ENHMETAFILE = 14;
constexpr UINT CF_HDROP = 15;
constexpr UINT CF_LOCALE = 16;
constexpr UINT CF_DIBV5 = 17;

// The same name (compared without regard to ASCII case) gives the same id,
// from 0xC000 up; 0 with ERROR_INVALID_PARAMETER for an empty name.
UINT RegisterClipboardFormatW(LPCWSTR name);
int GetClipboardFormatNameW(UINT format, LPWSTR name, int capacity);

// FALSE with ERROR_ACCESS_DENIED while another thread has it open.
BOOL OpenClipboard(HWND owner);
// FALSE with ERROR_CLIPBOARD_NOT_OPEN unless this thread opened it.
BOOL CloseClipboard();
// Frees all data and makes the opener the owner.
BOOL EmptyClipboard();
// The clipboard takes the data over (a global block, or an HBITMAP for
// CF_BITMAP) and frees what the format held before. Null on failure, in
// which case the caller keeps the data.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard's own handle, valid until it is emptied; null when absent.
// CF_TEXT and CF_UNICODETEXT stand in for each other.
HANDLE GetClipboardData(UINT format);
// Needs no open clipboard.
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
