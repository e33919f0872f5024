/*
 * Hands out a visibility service with fixed answers unless a replacement factory is installed. The
 * factory is shared by the whole process and guarded by a mutex, and each request without a
 * replacement makes a new service.
 */
#include "platform/win/app_visibility.h"

#include <mutex>

namespace {

// No desktop window is ever hidden by a full-screen app here.
class DesktopAppVisibility final : public IAppVisibility {
public:
    HRESULT GetAppVisibilityOnMonitor(HMONITOR, MONITOR_APP_VISIBILITY* mode) override {
        if (!mode) return E_INVALIDARG;
        *mode = MAV_NO_APP_VISIBLE;
        return S_OK;
    }
    HRESULT IsLauncherVisible(BOOL* visible) override {
        if (!visible) return E_INVALIDARG;
        *visible = FALSE;
        return S_OK;
    }
    HRESULT Advise(IAppVisibilityEvents* sink, DWORD* cookie) override {
        if (!sink || !cookie) return E_INVALIDARG;
        *cookie = ++lastCookie_;
        return S_OK;
    }
    HRESULT Unadvise(DWORD) override { return S_OK; }

private:
    DWORD lastCookie_ = 0;
};

std::mutex factoryMutex;
platform::AppVisibilityFactory& Factory() {
    static platform::AppVisibilityFactory factory;
    return factory;
}

}  // namespace

namespace platform {

std::shared_ptr<IAppVisibility> CreateAppVisibilityService() {
    AppVisibilityFactory factory;
    {
        std::lock_guard lock(factoryMutex);
        // Copied so that it runs after the lock is released; a factory that itself calls
        // SetAppVisibilityFactory would otherwise deadlock.
        factory = Factory();
    }
    if (factory) return factory();
    return std::make_shared<DesktopAppVisibility>();
}

void SetAppVisibilityFactory(AppVisibilityFactory factory) {
    std::lock_guard lock(factoryMutex);
    Factory() = std::move(factory);
}

}  // namespace platform
