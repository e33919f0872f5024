#pragma once

// Windows: classes, creation and destruction, the parent/child/owner tree,
// position, show state, activation, text, window data and properties, and
// lookups. Every call that takes an HWND fails with
// ERROR_INVALID_WINDOW_HANDLE on a stale or foreign handle and never
// touches freed memory. Windows belong to the thread that created them;
// only that thread may change them.

#include "platform/win/message_ids.h"
#include "platform/win/thread.h"
#include "platform/win/types.h"
#include "platform/win/window_rect.h"
#include "platform/win/window_styles.h"

#define CALLBACK

namespace platform {
// True for a name that is an atom or integer resource id, not a pointer.
inline bool IsIntegerName(const void* p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }
}  // namespace platform

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// Class names may be atoms: a value below 0x10000 in the pointer.
inline LPCWSTR MAKEINTATOM(ATOM atom) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom)); }

struct WNDCLASSEXW {
    UINT cbSize = sizeof(WNDCLASSEXW);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCWSTR lpszMenuName = nullptr;
    LPCWSTR lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};

struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCTW = CREATESTRUCTW*;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct STYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
};

struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

struct WINDOWINFO {
    DWORD cbSize = sizeof(WINDOWINFO);
    RECT rcWindow;
    RECT rcClient;
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
    DWORD dwWindowStatus = 0;
    UINT cxWindowBorders = 0;
    UINT cyWindowBorders = 0;
    ATOM atomWindowType = 0;
    WORD wCreatorVersion = 0;
};

constexpr DWORD WS_ACTIVECAPTION = 0x0001;

PICTRIX_DECLARE_HANDLE(HDWP);

// Classes. A class is found by name (case-insensitively) or atom, and by
// instance unless it is CS_GLOBALCLASS or one of the layer's system classes.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
// ERROR_CLASS_HAS_WINDOWS while windows of the class exist.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// Fills the record for superclassing; FALSE with ERROR_CLASS_DOES_NOT_EXIST.
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* windowClass);
int GetClassNameW(HWND window, LPWSTR name, int capacity);
ULONG_PTR GetClassLongPtrW(HWND window, int index);
ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value);

// Creation sends WM_GETMINMAXINFO (top-level), WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE, WM_SIZE, WM_MOVE and WM_PARENTNOTIFY, then shows the window
// when WS_VISIBLE is given. WM_NCCREATE returning FALSE or WM_CREATE
// returning -1 destroys the half-made window and returns null.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Destroys owned windows first, then sends WM_DESTROY to the window and its
// descendants (parents first) and WM_NCDESTROY (children first). Safe from
// inside the window's own handler: the window object lives until the
// handler returns, while the handle is already invalid.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);  // the window and all its ancestors
BOOL IsWindowEnabled(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);  // returns whether it was disabled before
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL IsChild(HWND parent, HWND window);

HWND GetDesktopWindow();
HWND GetParent(HWND window);  // the parent of a child, the owner of a popup
HWND SetParent(HWND window, HWND newParent);
HWND GetAncestor(HWND window, UINT flags);
HWND GetWindow(HWND window, UINT relation);
HWND GetTopWindow(HWND window);
int GetDlgCtrlID(HWND window);
HWND GetDlgItem(HWND dialog, int id);
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(HDWP info, HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL EndDeferWindowPos(HDWP info);
BOOL ShowWindow(HWND window, int command);  // whether it was visible before
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL BringWindowToTop(HWND window);
BOOL GetWindowInfo(HWND window, WINDOWINFO* info);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);

// Activation and the foreground.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
constexpr UINT LSFW_LOCK = 1;
constexpr UINT LSFW_UNLOCK = 2;
BOOL LockSetForegroundWindow(UINT lockCode);
BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL doAttach);

// Keyboard focus: WM_KILLFOCUS to the old, WM_SETFOCUS to the new window.
HWND SetFocus(HWND window);
HWND GetFocus();

BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR text, int capacity);
int GetWindowTextLengthW(HWND window);

// Window data. GWLP_WNDPROC replaces the procedure (subclassing) and
// returns the old one; the extra bytes of the class are reached at
// non-negative offsets.
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data);
HANDLE GetPropW(HWND window, LPCWSTR name);
HANDLE RemovePropW(HWND window, LPCWSTR name);

// Lookups. Top-level enumeration follows the screen's stacking order, top
// first, and includes other programs' windows as proxy handles.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM data);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM data);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);

// Geometry: window rectangles in screen coordinates, client rectangles at
// (0, 0).
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);
// Returns the offset (dx in the low word, dy in the high word); null
// windows mean the screen.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);

// Density of the monitor the window is on (96 when unknown).
UINT GetDpiForWindow(HWND window);
