#pragma once

// The standard controls of the layer: their class names and the one entry
// that registers them. The classes are global and exist from the first
// class lookup on; InitCommonControlsEx is kept for the programs that call
// it and answers whether the classes are there.

#include "platform/win/types.h"

inline constexpr const wchar_t* WC_BUTTONW = L"Button";
inline constexpr const wchar_t* WC_STATICW = L"Static";
inline constexpr const wchar_t* TOOLBARCLASSNAMEW = L"ToolbarWindow32";
inline constexpr const wchar_t* TRACKBAR_CLASSW = L"msctls_trackbar32";
inline constexpr const wchar_t* TOOLTIPS_CLASSW = L"tooltips_class32";

struct INITCOMMONCONTROLSEX {
    DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
    DWORD dwICC = 0;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;

constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;
constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
constexpr DWORD ICC_TAB_CLASSES = 0x00000008;
constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
constexpr DWORD ICC_STANDARD_CLASSES = 0x00004000;

// FALSE with ERROR_INVALID_PARAMETER for a record of the wrong size.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);
void InitCommonControls();

// The common notification codes that several controls send.
constexpr UINT NM_FIRST = 0;
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;

namespace platform {

// Registers every standard control class once; true when they all exist.
// Safe to call any number of times.
bool RegisterStandardControlClasses();

}  // namespace platform
