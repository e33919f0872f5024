#pragma once

// The tooltips_class32 class: a small top-level popup that shows the text
// of the tool under the pointer. Tools are windows or rectangles of a
// window; their owner relays its mouse messages (TTM_RELAYEVENT, or
// TTF_SUBCLASS does it for them). The tip shows after the initial delay
// of the layer's clock, below the pointer, and hides after the pop delay,
// on a click, or when the pointer leaves the tool. A tool whose text is
// LPSTR_TEXTCALLBACKW is asked for it with WM_NOTIFY TTN_GETDISPINFOW,
// sent to the tool's window.

#include "platform/controls/common_controls.h"
#include "platform/win/message.h"
#include "platform/win/message_ids.h"
#include "platform/win/notify.h"

constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRACK = 0x0020;
constexpr UINT TTF_ABSOLUTE = 0x0080;
constexpr UINT TTF_TRANSPARENT = 0x0100;

constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

inline const LPWSTR LPSTR_TEXTCALLBACKW = reinterpret_cast<LPWSTR>(static_cast<INT_PTR>(-1));

struct TTTOOLINFOW {
    UINT cbSize = sizeof(TTTOOLINFOW);
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    LPWSTR lpszText = nullptr;
    LPARAM lParam = 0;
    void* lpReserved = nullptr;
};
using TOOLINFOW = TTTOOLINFOW;
using LPTOOLINFOW = TTTOOLINFOW*;

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_TRACKACTIVATE = WM_USER + 17;
constexpr UINT TTM_TRACKPOSITION = WM_USER + 18;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_POP = WM_USER + 28;
constexpr UINT TTM_UPDATE = WM_USER + 29;
constexpr UINT TTM_ADDTOOLW = WM_USER + 50;
constexpr UINT TTM_DELTOOLW = WM_USER + 51;
constexpr UINT TTM_NEWTOOLRECTW = WM_USER + 52;
constexpr UINT TTM_GETTOOLINFOW = WM_USER + 53;
constexpr UINT TTM_SETTOOLINFOW = WM_USER + 54;
constexpr UINT TTM_GETTEXTW = WM_USER + 56;
constexpr UINT TTM_UPDATETIPTEXTW = WM_USER + 57;
constexpr UINT TTM_ADDTOOL = TTM_ADDTOOLW;

constexpr UINT TTN_FIRST = static_cast<UINT>(-520);
constexpr UINT TTN_SHOW = TTN_FIRST - 1;
constexpr UINT TTN_POP = TTN_FIRST - 2;
constexpr UINT TTN_GETDISPINFOW = TTN_FIRST - 10;
constexpr UINT TTN_GETDISPINFO = TTN_GETDISPINFOW;
constexpr UINT TTN_NEEDTEXTW = TTN_GETDISPINFOW;

struct NMTTDISPINFOW {
    NMHDR hdr;
    LPWSTR lpszText = nullptr;
    WCHAR szText[80] = {};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
using LPNMTTDISPINFOW = NMTTDISPINFOW*;
using TOOLTIPTEXTW = NMTTDISPINFOW;

namespace platform {

bool RegisterTooltipControlClass();

// The delays a new tooltip starts with, in milliseconds.
constexpr UINT kTooltipInitialDelay = 500;
constexpr UINT kTooltipPopDelay = 5000;

}  // namespace platform
