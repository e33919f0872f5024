#pragma once

// The msctls_trackbar32 class, horizontal: a channel with a round thumb
// between a minimum and a maximum. TBM_SETPOS moves the thumb without
// notifying; the user's moves notify the parent with WM_HSCROLL (the code
// in the low word, the position in the high word for TB_THUMBTRACK and
// TB_THUMBPOSITION, the trackbar in lParam): dragging the thumb sends
// TB_THUMBTRACK per step and TB_THUMBPOSITION at the release, a press
// beside the thumb pages towards it (repeating on the layer's clock while
// held), the arrow keys, Page Up/Down, Home and End move by a line, a page
// or to the ends; every gesture ends with TB_ENDTRACK. The background is
// the brush the parent's WM_CTLCOLORSTATIC answers.

#include "platform/controls/common_controls.h"
#include "platform/win/message_ids.h"

constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
constexpr DWORD TBS_HORZ = 0x0000;
constexpr DWORD TBS_TOP = 0x0004;
constexpr DWORD TBS_BOTTOM = 0x0000;
constexpr DWORD TBS_LEFT = 0x0004;
constexpr DWORD TBS_RIGHT = 0x0000;
constexpr DWORD TBS_BOTH = 0x0008;
constexpr DWORD TBS_NOTICKS = 0x0010;
constexpr DWORD TBS_ENABLESELRANGE = 0x0020;
constexpr DWORD TBS_FIXEDLENGTH = 0x0040;
constexpr DWORD TBS_NOTHUMB = 0x0080;
constexpr DWORD TBS_TOOLTIPS = 0x0100;

constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETTIC = WM_USER + 4;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;
constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;
constexpr UINT TBM_SETTHUMBLENGTH = WM_USER + 27;
constexpr UINT TBM_GETTHUMBLENGTH = WM_USER + 28;
constexpr UINT TBM_SETPOSNOTIFY = WM_USER + 34;

// WM_HSCROLL codes.
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

namespace platform {

bool RegisterTrackbarControlClass();

// How long a press beside the thumb waits before it repeats, and between
// repeats, in milliseconds.
constexpr UINT kTrackbarRepeatDelay = 400;
constexpr UINT kTrackbarRepeatInterval = 100;

}  // namespace platform
