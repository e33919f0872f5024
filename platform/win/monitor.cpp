/*
 * Implements the Win32 monitor and DPI calls on top of the backend's list of monitors. The list is
 * fetched afresh for each query, and a handle is a number made from a position in it, so it names
 * the same monitor only while the order stays the same. MonitorFromPoint and MonitorFromRect look
 * for a direct hit and leave the rest to Fallback, which follows the caller's flag. The DPI
 * awareness value is kept per thread and doesn't affect the other results here.
 */
#include "platform/win/monitor.h"

#include "platform/backend/backend.h"
#include "platform/win/error.h"
#include "platform/win/gdi_device_caps.h"
#include "platform/win/window.h"

#include <algorithm>
#include <climits>
#include <cwchar>

namespace {

using platform::MonitorDescription;

constexpr ULONG_PTR kMonitorBase = 0x10000;

std::vector<MonitorDescription> Monitors() { return platform::CurrentBackend().Monitors(); }

// Index 0 becomes 0x10010 and index 1 becomes 0x10020, so no monitor gets a null handle.
HMONITOR HandleOf(std::size_t index) { return reinterpret_cast<HMONITOR>(kMonitorBase + (index + 1) * 16); }

bool IndexOf(HMONITOR monitor, std::size_t count, std::size_t& index) {
    const auto value = reinterpret_cast<ULONG_PTR>(monitor);
    // The base itself is refused, or the index below would wrap round; 0x10018 is refused because
    // it lies between two handles.
    if (value <= kMonitorBase || (value - kMonitorBase) % 16 != 0) return false;
    index = (value - kMonitorBase) / 16 - 1;
    return index < count;
}

std::size_t PrimaryIndex(const std::vector<MonitorDescription>& monitors) {
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (monitors[i].primary) return i;
    }
    // With no primary marked, the first one counts. Callers rule out an empty list beforehand.
    return 0;
}

long long DistanceSquared(const RECT& r, POINT p) {
    // right is the first column outside, hence the + 1: with right at 1920, x = 1919 has distance
    // 0 and x = 1920 has 1.
    const long long dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
    const long long dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
    return dx * dx + dy * dy;
}

HMONITOR Fallback(const std::vector<MonitorDescription>& monitors, DWORD flags, POINT nearTo) {
    if (monitors.empty() || flags == MONITOR_DEFAULTTONULL) return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(PrimaryIndex(monitors));
    // Reached for MONITOR_DEFAULTTONEAREST and for unknown flags. On a tie the monitor listed
    // first wins.
    std::size_t best = 0;
    long long bestDistance = LLONG_MAX;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const long long d = DistanceSquared(monitors[i].rect, nearTo);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return HandleOf(best);
}

thread_local LONG_PTR threadContext = -4;  // per-monitor aware, version 2

}  // namespace

namespace platform {

void SyncScreenDensity() {
    const auto monitors = Monitors();
    if (monitors.empty()) return;
    const UINT dpi = monitors[PrimaryIndex(monitors)].dpi;
    SetScreenDensity(static_cast<int>(dpi), static_cast<int>(dpi));
}

}  // namespace platform

BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data) {
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::SyncScreenDensity();
    const auto monitors = Monitors();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        RECT r = monitors[i].rect;
        // Monitors outside the clip are passed over, and the callback gets the part inside it, not
        // the whole monitor.
        if (clip && !IntersectRect(&r, &r, clip)) continue;
        if (!callback(HandleOf(i), dc, &r, data)) return TRUE;
    }
    return TRUE;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    const auto monitors = Monitors();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (PtInRect(&monitors[i].rect, point)) return HandleOf(i);
    }
    return Fallback(monitors, flags, point);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto monitors = Monitors();
    long long bestArea = 0;
    HMONITOR best = nullptr;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        RECT overlap;
        if (!IntersectRect(&overlap, &monitors[i].rect, rect)) continue;
        const long long area = static_cast<long long>(overlap.right - overlap.left) * (overlap.bottom - overlap.top);
        if (area > bestArea) {
            bestArea = area;
            best = HandleOf(i);
        }
    }
    if (best) return best;
    // Reached when the rectangle is empty or overlaps no monitor. Left 100 and right 301 give 200.
    const POINT centre{rect->left + (rect->right - rect->left) / 2, rect->top + (rect->bottom - rect->top) / 2};
    return Fallback(monitors, flags, centre);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
    RECT r;
    if (!GetWindowRect(window, &r)) return Fallback(Monitors(), flags == MONITOR_DEFAULTTONULL ? flags : flags, POINT{});
    // IntersectRect reports no overlap for an empty rectangle, so MonitorFromRect would find no
    // direct hit; the top-left corner is tested instead.
    if (IsRectEmpty(&r)) {
        const auto monitors = Monitors();
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            if (PtInRect(&monitors[i].rect, POINT{r.left, r.top})) return HandleOf(i);
        }
        return Fallback(monitors, flags, POINT{r.left, r.top});
    }
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
    // cbSize tells which of the two structures the caller passed, so it must be set beforehand;
    // the cast below depends on it.
    if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto monitors = Monitors();
    std::size_t index = 0;
    if (!IndexOf(monitor, monitors.size(), index)) {
        SetLastError(ERROR_INVALID_MONITOR_HANDLE);
        return FALSE;
    }
    const MonitorDescription& m = monitors[index];
    info->rcMonitor = m.rect;
    info->rcWork = m.work;
    info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXW)) {
        auto* extended = static_cast<MONITORINFOEXW*>(info);
        const std::wstring name = m.name.empty() ? L"\\\\.\\DISPLAY" + std::to_wstring(index + 1) : m.name;
        // szDevice holds 32 units: at most 31 of the name, then the NUL.
        const std::size_t count = std::min<std::size_t>(name.size(), 31);
        std::wmemcpy(extended->szDevice, name.data(), count);
        extended->szDevice[count] = 0;
    }
    return TRUE;
}

// The DPI type is ignored and both axes get the same value; a monitor whose dpi is 0 is reported
// as 96.
HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE, UINT* dpiX, UINT* dpiY) {
    if (!dpiX || !dpiY) return E_INVALIDARG;
    const auto monitors = Monitors();
    std::size_t index = 0;
    if (!IndexOf(monitor, monitors.size(), index)) return E_INVALIDARG;
    *dpiX = *dpiY = monitors[index].dpi ? monitors[index].dpi : 96;
    return S_OK;
}

DPI_AWARENESS_CONTEXT SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT context) {
    const auto value = reinterpret_cast<LONG_PTR>(context);
    // Values from -5 to -1 are accepted; a refused one leaves the thread's setting alone. A
    // thread's first call with -2 returns the initial -4, which the caller can pass back later to
    // restore it.
    if (value > -1 || value < -5) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const LONG_PTR previous = threadContext;
    threadContext = value;
    return reinterpret_cast<DPI_AWARENESS_CONTEXT>(previous);
}

DPI_AWARENESS_CONTEXT GetThreadDpiAwarenessContext() { return reinterpret_cast<DPI_AWARENESS_CONTEXT>(threadContext); }

// Converts nothing: the point keeps its coordinates, and the result only says that there are a
// point and a window.
BOOL LogicalToPhysicalPointForPerMonitorDPI(HWND window, LPPOINT point) { return point && IsWindow(window) ? TRUE : FALSE; }

BOOL PhysicalToLogicalPointForPerMonitorDPI(HWND window, LPPOINT point) { return point && IsWindow(window) ? TRUE : FALSE; }
