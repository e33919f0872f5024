#include "platform/backend/backend.h"
#include "platform/backend/gtk/gtk_backend.h"
#include "platform/win/monitor.h"

namespace platform {

std::string InstallDesktopBackend() {
    std::string error;
    auto backend = gtk::GtkBackend::Create(error);
    if (!backend) return error.empty() ? "the desktop backend could not start" : error;
    InstallBackend(std::move(backend));
    // The screen's density from the start: a dialog made before any other
    // window (a message box at start-up) sizes its font from it.
    SyncScreenDensity();
    return {};
}

}  // namespace platform
