#include "platform/win/file_manager.h"

#include "platform/win/error.h"

#include <gio/gio.h>

#include <memory>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kBusName = "org.freedesktop.FileManager1";
constexpr const char* kObjectPath = "/org/freedesktop/FileManager1";
// A file manager that is started on demand needs a moment to come up.
constexpr int kCallTimeoutMilliseconds = 5000;

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GFreeRelease {
    void operator()(gchar* text) const { g_free(text); }
};
using ConnectionHolder = std::unique_ptr<GDBusConnection, GObjectRelease>;
using ErrorHolder = std::unique_ptr<GError, GErrorRelease>;
using TextHolder = std::unique_ptr<gchar, GFreeRelease>;

std::string FileUri(const std::filesystem::path& path) {
    TextHolder uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    return uri ? std::string(uri.get()) : std::string();
}

// The startup notification id lets the window manager give the file
// manager's window the focus the user's click earned; one handed to us by
// our own launcher is passed on, else a fresh id of this process.
std::string StartupId() {
    for (const char* variable : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const char* value = g_getenv(variable);
        if (value && *value) return value;
    }
    static int counter = 0;
    return "pictrix-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

bool AskFileManager(const std::string& uri, FileManagerRequest request) {
    GError* rawError = nullptr;
    ConnectionHolder bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &rawError));
    ErrorHolder error(rawError);
    if (!bus) return false;
    const char* method = request == FileManagerRequest::SelectItem ? "ShowItems" : "ShowFolders";
    const char* uris[] = {uri.c_str(), nullptr};
    rawError = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus.get(), kBusName, kObjectPath, kBusName, method,
                                                  g_variant_new("(^ass)", uris, StartupId().c_str()), nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMilliseconds, nullptr, &rawError);
    error.reset(rawError);
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
}

bool OpenWithDefaultHandler(const std::string& folderUri) {
    GError* rawError = nullptr;
    const gboolean opened = g_app_info_launch_default_for_uri(folderUri.c_str(), nullptr, &rawError);
    ErrorHolder error(rawError);
    return opened;
}

}  // namespace

HRESULT ShowInFileManager(const std::filesystem::path& item, FileManagerRequest request) {
    const std::string uri = FileUri(item);
    if (uri.empty()) return E_INVALIDARG;
    if (AskFileManager(uri, request)) return S_OK;
    // Without a file manager to select the item, its folder is the most
    // that can be shown.
    const std::filesystem::path folder = request == FileManagerRequest::SelectItem ? item.parent_path() : item;
    const std::string folderUri = FileUri(folder);
    if (!folderUri.empty() && OpenWithDefaultHandler(folderUri)) return S_FALSE;
    return HRESULT_FROM_WIN32(ERROR_NO_ASSOCIATION);
}

}  // namespace platform
