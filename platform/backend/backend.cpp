/*
 * Holds the process's one window backend and supplies the default format-by-format clipboard
 * reads. The user-interface thread reaches the backend through an atomic pointer without locking,
 * while wake-ups from other threads hold a shared lock for the whole call. Installing swaps owner
 * and pointer together under the exclusive lock.
 */
#include "platform/backend/backend.h"

#include "platform/win/message_queue.h"
#include "platform/win/text.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>

namespace platform {

namespace {

// Wake-ups from other threads read the backend under the shared lock; a new
// one is installed under the exclusive lock, and the old one is destroyed
// only after that was released, so no wake-up can still be inside it.
std::shared_mutex installMutex;
std::unique_ptr<Backend> owned;
std::atomic<Backend*> current{nullptr};

[[noreturn]] void NoBackend() {
    std::fputs("pictrix: no window backend is installed (the program installs the desktop backend when it starts, "
               "every test program the headless one)\n",
               stderr);
    std::abort();
}

}  // namespace

std::optional<ForeignClipboardOffer> Backend::ForeignClipboardOffers() {
    auto contents = ReadForeignClipboard();
    if (!contents) return std::nullopt;
    ForeignClipboardOffer offer;
    offer.png = !contents->png.empty();
    offer.utf8Text = contents->utf8Text.has_value();
    offer.uriList = !contents->uriList.empty();
    // Only the names are kept, but by this default the contents were all read to learn them.
    for (const auto& [name, bytes] : contents->named) offer.named.push_back(name);
    return offer;
}

std::optional<std::vector<std::uint8_t>> Backend::ReadForeignClipboardFormat(ForeignFormat format,
                                                                             const std::wstring& name) {
    auto contents = ReadForeignClipboard();
    if (!contents) return std::nullopt;
    switch (format) {
        case ForeignFormat::Png:
            if (contents->png.empty()) return std::nullopt;
            return contents->png;
        case ForeignFormat::Utf8Text:
            // Text that is present but empty gives an empty byte list, not nullopt; an empty PNG
            // or URI list counts as absent.
            if (!contents->utf8Text) return std::nullopt;
            return std::vector<std::uint8_t>(contents->utf8Text->begin(), contents->utf8Text->end());
        case ForeignFormat::UriList: {
            if (contents->uriList.empty()) return std::nullopt;
            std::string list;
            // Each URI ends with CRLF, the last one too, as in the text/uri-list format.
            for (const std::wstring& uri : contents->uriList) list += WideToUtf8(uri) + "\r\n";
            return std::vector<std::uint8_t>(list.begin(), list.end());
        }
        case ForeignFormat::Named:
            for (const auto& [n, bytes] : contents->named) {
                if (n == name) return bytes;
            }
            return std::nullopt;
    }
    return std::nullopt;
}

Backend& CurrentBackend() {
    Backend* backend = current.load();
    if (!backend) NoBackend();
    return *backend;
}

void InstallBackend(std::unique_ptr<Backend> backend) {
    std::unique_ptr<Backend> old;
    {
        std::unique_lock lock(installMutex);
        // The old backend is moved out so that its destructor runs after the lock is released.
        // Passing nullptr stores a null pointer: wake-ups then do nothing and CurrentBackend
        // aborts.
        old = std::move(owned);
        owned = std::move(backend);
        current.store(owned.get());
    }
    ReleaseBackendClaim();
    old.reset();
}

Backend* InstalledBackend() { return current.load(); }

void WakeInstalledBackend() {
    std::shared_lock lock(installMutex);
    // The pointer is loaded under the lock, so the backend can't be replaced and destroyed before
    // Wake returns.
    if (Backend* backend = current.load()) backend->Wake();
}

}  // namespace platform
