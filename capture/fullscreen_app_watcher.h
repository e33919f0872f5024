#pragma once

// Whether a full-screen app or the launcher hides the desktop, and news of
// it while the selection overlay is open: the overlay cancels when one
// appears, and an area capture that starts under one grabs the screen
// before the overlay shows. On a desktop without such apps the service
// always answers "none" and nothing is ever posted.

#include "platform/win/app_visibility.h"
#include "platform/win/types.h"
#include "services/com_initializer.h"
#include "services/sync_wrappers.h"

#include <memory>

namespace Screenshot {

// Posted to the target window (wParam 0, lParam 0): a full-screen app or
// the launcher became visible.
constexpr UINT kFullScreenAppVisibleMessage = 0x8001;

// The system is one whose full-screen apps can hide desktop windows.
bool IsWindows8OrLater();

class MetroModeChangeNotifier final : public IAppVisibilityEvents {
public:
    // Without the service (older systems, no such service) every query
    // answers false and nothing is posted.
    static std::shared_ptr<MetroModeChangeNotifier> Create();
    ~MetroModeChangeNotifier() override;
    MetroModeChangeNotifier(const MetroModeChangeNotifier&) = delete;
    MetroModeChangeNotifier& operator=(const MetroModeChangeNotifier&) = delete;

    // The service's callbacks; any thread.
    HRESULT AppVisibilityOnMonitorChanged(HMONITOR monitor, MONITOR_APP_VISIBILITY previousMode,
                                          MONITOR_APP_VISIBILITY currentMode) override;
    HRESULT LauncherVisibilityChange(BOOL visible) override;

    void Advise();
    void Unadvise();
    bool IsAdvised();
    void SetTarget(HWND window);
    // True when any monitor shows a full-screen app, or the launcher shows.
    bool IsImmersiveUiVisible();
    bool HasService();

private:
    MetroModeChangeNotifier();
    void PostVisible();

    std::shared_ptr<IAppVisibility> service_;
    DWORD cookie_ = 0;
    HWND target_ = nullptr;
    CriticalSection lock_;
    std::shared_ptr<ComInitializer> comInit_;
};

}  // namespace Screenshot
