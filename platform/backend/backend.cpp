#include "platform/backend/backend.h"

#include "platform/backend/headless/headless_backend.h"
#include "platform/win/message_queue.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {

std::mutex installMutex;
std::unique_ptr<Backend> owned;
std::atomic<Backend*> current{nullptr};

}  // namespace

Backend& CurrentBackend() {
    if (Backend* backend = current.load()) return *backend;
    std::lock_guard lock(installMutex);
    if (!owned) {
        owned = std::make_unique<HeadlessBackend>();
        current.store(owned.get());
    }
    return *owned;
}

void InstallBackend(std::unique_ptr<Backend> backend) {
    std::lock_guard lock(installMutex);
    current.store(nullptr);
    owned = std::move(backend);
    current.store(owned.get());
    ReleaseBackendClaim();
}

Backend* InstalledBackend() { return current.load(); }

}  // namespace platform
