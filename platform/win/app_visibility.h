#pragma once

// The system's app-visibility service in the shape of IAppVisibility: it
// tells whether a full-screen app or the launcher covers a monitor and
// notifies an advised sink when that changes. The Linux desktop has no
// full-screen apps that hide desktop windows, so the layer's service
// answers "no app visible, launcher hidden" and never notifies. Tests may
// install a scripted service in its place.

#include "platform/win/types.h"

#include <functional>
#include <memory>

enum MONITOR_APP_VISIBILITY { MAV_UNKNOWN = 0, MAV_NO_APP_VISIBLE = 1, MAV_APP_VISIBLE = 2 };

// What the service calls back, possibly on another thread.
class IAppVisibilityEvents {
public:
    virtual ~IAppVisibilityEvents() = default;
    virtual HRESULT AppVisibilityOnMonitorChanged(HMONITOR monitor, MONITOR_APP_VISIBILITY previousMode,
                                                  MONITOR_APP_VISIBILITY currentMode) = 0;
    virtual HRESULT LauncherVisibilityChange(BOOL visible) = 0;
};

class IAppVisibility {
public:
    virtual ~IAppVisibility() = default;
    virtual HRESULT GetAppVisibilityOnMonitor(HMONITOR monitor, MONITOR_APP_VISIBILITY* mode) = 0;
    virtual HRESULT IsLauncherVisible(BOOL* visible) = 0;
    // The sink is not owned; it must be unadvised before it goes.
    virtual HRESULT Advise(IAppVisibilityEvents* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
};

namespace platform {

using AppVisibilityFactory = std::function<std::shared_ptr<IAppVisibility>()>;

// The service, or null when the system offers none (the factory may say so).
std::shared_ptr<IAppVisibility> CreateAppVisibilityService();
// Replaces the service's maker (tests); an empty function restores the layer's own.
void SetAppVisibilityFactory(AppVisibilityFactory factory);

}  // namespace platform
