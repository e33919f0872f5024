/*
 * Supplies the scalar types, handle types, small structs and packing helpers that Win32-style code
 * expects. Fixed-width integers keep LONG and DWORD at 32 bits even where the native long has 64.
 * The helpers are constexpr, so they also work in constant expressions.
 */
#pragma once

// The basic Win32 type names with their Windows sizes and meanings.

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD64 = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = ULONG_PTR;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = LONG;
using ATOM = WORD;
using COLORREF = DWORD;
using WCHAR = wchar_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using HANDLE = void*;

constexpr DWORD MAXDWORD = 0xFFFFFFFFu;

// Macros, as on Windows, so that they agree with GLib's definitions.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles of distinct kinds are distinct pointer types, as with STRICT.
#define PICTRIX_DECLARE_HANDLE(name) \
    struct name##__ { int unused; };  \
    using name = name##__*

// Each use declares its own struct, so passing an HWND where an HDC is expected does not compile.
// All of them still convert implicitly to void*, and so to HANDLE.
PICTRIX_DECLARE_HANDLE(HWND);
PICTRIX_DECLARE_HANDLE(HINSTANCE);
PICTRIX_DECLARE_HANDLE(HDC);
// The name with the underscore leaves HGDIOBJ free to be a plain void* below, which accepts pens,
// brushes, fonts and bitmaps without a cast.
PICTRIX_DECLARE_HANDLE(HGDIOBJ_);
PICTRIX_DECLARE_HANDLE(HBITMAP);
PICTRIX_DECLARE_HANDLE(HBRUSH);
PICTRIX_DECLARE_HANDLE(HPEN);
PICTRIX_DECLARE_HANDLE(HFONT);
PICTRIX_DECLARE_HANDLE(HRGN);
PICTRIX_DECLARE_HANDLE(HICON);
PICTRIX_DECLARE_HANDLE(HMENU);
PICTRIX_DECLARE_HANDLE(HMONITOR);
PICTRIX_DECLARE_HANDLE(HHOOK);
PICTRIX_DECLARE_HANDLE(HACCEL);
PICTRIX_DECLARE_HANDLE(HKEY);
PICTRIX_DECLARE_HANDLE(HGLOBAL_);
PICTRIX_DECLARE_HANDLE(HIMAGELIST);

using HGDIOBJ = void*;
using HCURSOR = HICON;
using HMODULE = HINSTANCE;
using HGLOBAL = HANDLE;

// Not constexpr, because reinterpret_cast is not allowed in a constant expression. It differs from
// nullptr, so a test for one does not catch the other.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

using LPINT = int*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

constexpr WORD LOWORD(DWORD_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// Red is in the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
// The cast to short restores the sign: a low word of 0xFFFF is -1, not 65535. Coordinates left of
// or above the origin depend on this.
constexpr LONG GET_X_LPARAM(LPARAM lp) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lp))); }
constexpr LONG GET_Y_LPARAM(LPARAM lp) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lp))); }
// Cutting low to a WORD keeps its sign bits out of the high half: MAKELPARAM(-1, 2) is 0x0002FFFF.
// Going through DWORD leaves the upper half of a 64-bit LPARAM zero, even for a negative high.
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(static_cast<DWORD>((static_cast<WORD>(low)) | (static_cast<DWORD>(static_cast<WORD>(high)) << 16)));
}
// Packs like MAKELPARAM, but the result is a signed 32-bit value, negative when the top bit of
// high is set.
constexpr LONG MAKELONG(int low, int high) {
    return static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(low)) | (static_cast<DWORD>(static_cast<WORD>(high)) << 16));
}

// Tests the sign only, so S_FALSE, which is 1, counts as success.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// Failure codes have the top bit set and become negative in the signed HRESULT, as FAILED expects.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
