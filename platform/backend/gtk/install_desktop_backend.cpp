#include "platform/backend/backend.h"
#include "platform/backend/gtk/gtk_backend.h"

namespace platform {

std::string InstallDesktopBackend() {
    std::string error;
    auto backend = gtk::GtkBackend::Create(error);
    if (!backend) return error.empty() ? "the desktop backend could not start" : error;
    InstallBackend(std::move(backend));
    return {};
}

}  // namespace platform
