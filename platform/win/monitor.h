#pragma once

// Monitors of the desktop as the backend reports them, with virtual-screen
// rectangles (negative origins where a monitor lies left of or above the
// primary one), work areas and densities. The process is per-monitor
// density aware: coordinates are physical pixels everywhere.

#include "platform/win/types.h"

constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;
constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0;
};
using LPMONITORINFO = MONITORINFO*;

struct MONITORINFOEXW : MONITORINFO {
    MONITORINFOEXW() { cbSize = sizeof(MONITORINFOEXW); }
    WCHAR szDevice[32] = {};
};

using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, LPRECT, LPARAM);

// The callback gets each monitor's rectangle (cut to the clip rectangle,
// which is in virtual-screen coordinates); monitors outside it are left out.
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND window, DWORD flags);
// Accepts MONITORINFO and MONITORINFOEXW by cbSize; FALSE for a stale
// monitor (a display change makes handles of removed monitors stale).
BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);

enum MONITOR_DPI_TYPE { MDT_EFFECTIVE_DPI = 0, MDT_ANGULAR_DPI = 1, MDT_RAW_DPI = 2, MDT_DEFAULT = MDT_EFFECTIVE_DPI };
HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* dpiX, UINT* dpiY);

// Density awareness contexts. Threads are always per-monitor aware here;
// setting a context records it and hands back the previous one.
PICTRIX_DECLARE_HANDLE(DPI_AWARENESS_CONTEXT);
inline const DPI_AWARENESS_CONTEXT DPI_AWARENESS_CONTEXT_UNAWARE = reinterpret_cast<DPI_AWARENESS_CONTEXT>(-1);
inline const DPI_AWARENESS_CONTEXT DPI_AWARENESS_CONTEXT_SYSTEM_AWARE = reinterpret_cast<DPI_AWARENESS_CONTEXT>(-2);
inline const DPI_AWARENESS_CONTEXT DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE = reinterpret_cast<DPI_AWARENESS_CONTEXT>(-3);
inline const DPI_AWARENESS_CONTEXT DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 =
    reinterpret_cast<DPI_AWARENESS_CONTEXT>(-4);
DPI_AWARENESS_CONTEXT SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT context);
DPI_AWARENESS_CONTEXT GetThreadDpiAwarenessContext();
// Physical and logical points are the same under per-monitor awareness.
BOOL LogicalToPhysicalPointForPerMonitorDPI(HWND window, LPPOINT point);
BOOL PhysicalToLogicalPointForPerMonitorDPI(HWND window, LPPOINT point);

namespace platform {
// Tells the GDI layer the primary monitor's density (for new DCs).
void SyncScreenDensity();
}  // namespace platform
