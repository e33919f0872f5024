// The clipboard and drops of the desktop backend, through GTK's selections
// and XDND. The bridges are made on first use, so a program that never
// touches either registers nothing with GTK.

#include "platform/backend/gtk/gtk_backend.h"

#include "platform/backend/gtk/gtk_clipboard.h"
#include "platform/backend/gtk/gtk_drop.h"
#include "platform/backend/gtk/gtk_own_window.h"

namespace platform::gtk {

namespace {

GtkClipboardBridge& ClipboardOf(std::unique_ptr<GtkClipboardBridge>& bridge) {
    if (!bridge) bridge = std::make_unique<GtkClipboardBridge>();
    return *bridge;
}

}  // namespace

void GtkBackend::OfferClipboard(std::shared_ptr<ClipboardSource> source) { ClipboardOf(clipboard_).Offer(std::move(source)); }

void GtkBackend::StoreClipboard() {
    if (clipboard_) clipboard_->Store();
}

std::optional<ForeignClipboard> GtkBackend::ReadForeignClipboard() { return ClipboardOf(clipboard_).ReadForeign(); }

std::optional<ForeignClipboardOffer> GtkBackend::ForeignClipboardOffers() { return ClipboardOf(clipboard_).ForeignOffers(); }

std::optional<std::vector<std::uint8_t>> GtkBackend::ReadForeignClipboardFormat(ForeignFormat format,
                                                                                const std::wstring& name) {
    return ClipboardOf(clipboard_).ReadForeignFormat(format, name);
}

void GtkBackend::SetNativeWindowAcceptsDrops(NativeWindowId window, bool accept) {
    Own* own = Find(window);
    if (!own) return;
    if (!drops_) {
        drops_ = std::make_unique<GtkDropBridge>([this](BackendEvent event) { Push(std::move(event)); },
                                                 [this](GtkWidget* widget, int x, int y) {
                                                     // Widget units are GDK's; the layer's are screen pixels.
                                                     int originX = 0, originY = 0;
                                                     gdk_window_get_origin(gtk_widget_get_window(widget), &originX, &originY);
                                                     return FromRoot(originX + x, originY + y);
                                                 });
    }
    drops_->SetAccepts(window, own->widget, accept);
}

void GtkBackend::AnswerDrag(std::uint64_t dragId, DWORD effect) {
    if (drops_) drops_->Answer(dragId, effect);
}

}  // namespace platform::gtk
