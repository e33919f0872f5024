#pragma once

// The page-setup and print dialogs over the backend's dialog service. Both
// take the printer's DEVMODE and DEVNAMES as movable blocks and hand back
// new blocks that the caller frees; the blocks passed in are freed.

#include "platform/wtl/printer.h"

constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
constexpr DWORD PSD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PSD_ENABLEPAGESETUPHOOK = 0x00002000;
constexpr DWORD PSD_ENABLEPAGEPAINTHOOK = 0x00040000;

constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_NOCURRENTPAGE = 0x00800000;

constexpr DWORD PD_RESULT_CANCEL = 0;
constexpr DWORD PD_RESULT_PRINT = 1;
constexpr DWORD PD_RESULT_APPLY = 2;
constexpr DWORD START_PAGE_GENERAL = 0xFFFFFFFF;


struct PAGESETUPDLGW {
    DWORD lStructSize = sizeof(PAGESETUPDLGW);
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
    DWORD Flags = 0;
    POINT ptPaperSize{};
    RECT rtMinMargin{};
    RECT rtMargin{};  // in the units of the flags; thousandths of an inch by default
    HINSTANCE hInstance = nullptr;
    LPARAM lCustData = 0;
    void* lpfnPageSetupHook = nullptr;
    void* lpfnPagePaintHook = nullptr;
    LPCWSTR lpPageSetupTemplateName = nullptr;
    HGLOBAL hPageSetupTemplate = nullptr;
};
using LPPAGESETUPDLGW = PAGESETUPDLGW*;

struct PRINTPAGERANGE {
    DWORD nFromPage = 0;
    DWORD nToPage = 0;
};

struct PRINTDLGEXW {
    DWORD lStructSize = sizeof(PRINTDLGEXW);
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
    HDC hDC = nullptr;
    DWORD Flags = 0;
    DWORD Flags2 = 0;
    DWORD ExclusionFlags = 0;
    DWORD nPageRanges = 0;
    DWORD nMaxPageRanges = 0;
    PRINTPAGERANGE* lpPageRanges = nullptr;
    DWORD nMinPage = 0;
    DWORD nMaxPage = 0;
    DWORD nCopies = 0;
    HINSTANCE hInstance = nullptr;
    LPCWSTR lpPrintTemplateName = nullptr;
    void* lpCallback = nullptr;
    DWORD nPropertyPages = 0;
    void* lphPropertyPages = nullptr;
    DWORD nStartPage = 0;
    DWORD dwResultAction = 0;
};
using LPPRINTDLGEXW = PRINTDLGEXW*;

// FALSE when cancelled; the blocks then stay as they were.
BOOL PageSetupDlgW(LPPAGESETUPDLGW setup);
// S_OK with dwResultAction PD_RESULT_PRINT, PD_RESULT_APPLY (new blocks,
// no DC) when the settings were applied without printing, or
// PD_RESULT_CANCEL when cancelled; E_INVALIDARG for a wrong structure size.
// PD_PRINTTOFILE is set on Print when the chosen printer writes a file.
HRESULT PrintDlgExW(LPPRINTDLGEXW print);
