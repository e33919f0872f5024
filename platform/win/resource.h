#pragma once

// Resources compiled into the program (see resource_table.h): lookup by
// integer type and name, string tables and accelerator tables, in the
// Windows shape. Only integer names (MAKEINTRESOURCEW) exist; a string name
// is never found. The module may be null or the program's own module; other
// modules have no resources.

#include "platform/win/language_ids.h"
#include "platform/win/error.h"
#include "platform/win/types.h"

PICTRIX_DECLARE_HANDLE(HRSRC);

inline LPWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(id)); }
#define MAKEINTRESOURCE(id) MAKEINTRESOURCEW(static_cast<WORD>(id))
inline bool IS_INTRESOURCE(LPCWSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)



// A language-neutral request takes the resource in any language, US
// English first; another language takes that language or a neutral
// resource. Null with ERROR_RESOURCE_TYPE_NOT_FOUND, _NAME_NOT_FOUND or
// _LANG_NOT_FOUND.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// The resource's data handle; null (ERROR_INVALID_HANDLE) for a stale HRSRC.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// Read-only bytes of a loaded resource; null for anything else.
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Resources are never freed; FALSE, as on Windows.
BOOL FreeResource(HGLOBAL data);

// Copies string resource id into buffer (size counts the terminator; longer
// texts are cut) and returns its length; 0 when there is none. With size 0,
// buffer receives a read-only pointer to the text (not terminated) instead.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);

struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};
using LPACCEL = ACCEL*;

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// The accelerator table resource; the same handle for every load of one
// table, as on Windows. Null with the lookup's error.
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
// Copies up to count entries (all when entries is null: returns the count).
int CopyAcceleratorTableW(HACCEL table, LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
