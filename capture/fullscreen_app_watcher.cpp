/*
 * Tells whether a full-screen app or the launcher is showing, either on request or by posting a
 * message to a target window when one appears. For notices, a caller sets the target and calls
 * Advise, after which the service calls the two change handlers; a plain question needs neither.
 * The service, cookie and target are shared between threads and guarded by lock_. Without a
 * service the answers are false and registering does nothing.
 */
#include "capture/fullscreen_app_watcher.h"

#include "platform/win/com_init.h"
#include "platform/win/message.h"
#include "platform/win/monitor.h"
#include "platform/win/version.h"
#include "platform/win/window.h"

#include <vector>

namespace Screenshot {

namespace {

// Returning TRUE keeps the enumeration going to the next monitor.
BOOL CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
    return TRUE;
}

std::vector<HMONITOR> ListMonitors() {
    std::vector<HMONITOR> monitors;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

}  // namespace

bool IsWindows8OrLater() {
    OSVERSIONINFOW info;
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExW(&info)) return false;
    // Version 6.1 gives false, while 6.2 and 10.0 give true.
    return info.dwMajorVersion > 6 || (info.dwMajorVersion == 6 && info.dwMinorVersion > 1);
}

MetroModeChangeNotifier::MetroModeChangeNotifier() {
    if (!IsWindows8OrLater()) return;
    comInit_ = std::make_shared<ComInitializer>(COINIT_MULTITHREADED);
    service_ = platform::CreateAppVisibilityService();
}

std::shared_ptr<MetroModeChangeNotifier> MetroModeChangeNotifier::Create() {
    return std::shared_ptr<MetroModeChangeNotifier>(new MetroModeChangeNotifier());
}

MetroModeChangeNotifier::~MetroModeChangeNotifier() {
    // The service must not call a sink that is gone.
    Unadvise();
    CriticalSectionLock guard(lock_);
    // Dropped in the destructor's body, before the members are destroyed, so the service goes
    // while comInit_ still exists.
    service_.reset();
}

HRESULT MetroModeChangeNotifier::AppVisibilityOnMonitorChanged(HMONITOR, MONITOR_APP_VISIBILITY,
                                                               MONITOR_APP_VISIBILITY currentMode) {
    // Only appearing is reported; an app going out of sight posts nothing.
    if (currentMode == MAV_APP_VISIBLE) PostVisible();
    return S_OK;
}

HRESULT MetroModeChangeNotifier::LauncherVisibilityChange(BOOL visible) {
    if (visible) PostVisible();
    return S_OK;
}

void MetroModeChangeNotifier::PostVisible() {
    CriticalSectionLock guard(lock_);
    // Posted rather than sent, so the lock isn't held while the target window handles the message.
    if (target_ && IsWindow(target_)) PostMessageW(target_, kFullScreenAppVisibleMessage, 0, 0);
}

void MetroModeChangeNotifier::Advise() {
    CriticalSectionLock guard(lock_);
    // A cookie of 0 means not registered. A second registration would overwrite the first cookie,
    // which could then no longer be cancelled.
    if (!service_ || cookie_ != 0) return;
    DWORD cookie = 0;
    if (SUCCEEDED(service_->Advise(this, &cookie))) cookie_ = cookie;
}

void MetroModeChangeNotifier::Unadvise() {
    CriticalSectionLock guard(lock_);
    if (!service_ || cookie_ == 0) return;
    service_->Unadvise(cookie_);
    cookie_ = 0;
}

bool MetroModeChangeNotifier::IsAdvised() {
    CriticalSectionLock guard(lock_);
    return cookie_ != 0;
}

void MetroModeChangeNotifier::SetTarget(HWND window) {
    CriticalSectionLock guard(lock_);
    target_ = window;
}

bool MetroModeChangeNotifier::HasService() {
    CriticalSectionLock guard(lock_);
    return service_ != nullptr;
}

bool MetroModeChangeNotifier::IsImmersiveUiVisible() {
    CriticalSectionLock guard(lock_);
    if (!service_) return false;
    for (HMONITOR monitor : ListMonitors()) {
        MONITOR_APP_VISIBILITY mode = MAV_UNKNOWN;
        // A failed query counts as not visible, and the search goes on with the launcher and the
        // next monitor.
        if (SUCCEEDED(service_->GetAppVisibilityOnMonitor(monitor, &mode)) && mode == MAV_APP_VISIBLE) return true;
        BOOL launcher = FALSE;
        if (SUCCEEDED(service_->IsLauncherVisible(&launcher)) && launcher) return true;
    }
    // Also reached when no monitor was listed, since the launcher is asked about inside the loop.
    return false;
}

}  // namespace Screenshot
