#include "platform/backend/backend.h"

#include "platform/backend/headless/headless_backend.h"
#include "platform/win/message_queue.h"
#include "platform/win/text.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {

std::mutex installMutex;
std::unique_ptr<Backend> owned;
std::atomic<Backend*> current{nullptr};

}  // namespace

std::optional<ForeignClipboardOffer> Backend::ForeignClipboardOffers() {
    auto contents = ReadForeignClipboard();
    if (!contents) return std::nullopt;
    ForeignClipboardOffer offer;
    offer.png = !contents->png.empty();
    offer.utf8Text = contents->utf8Text.has_value();
    offer.uriList = !contents->uriList.empty();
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
            if (!contents->utf8Text) return std::nullopt;
            return std::vector<std::uint8_t>(contents->utf8Text->begin(), contents->utf8Text->end());
        case ForeignFormat::UriList: {
            if (contents->uriList.empty()) return std::nullopt;
            std::string list;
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
