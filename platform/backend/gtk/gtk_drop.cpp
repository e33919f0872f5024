#include "platform/backend/gtk/gtk_drop.h"

#include "platform/win/drag_drop.h"
#include "platform/win/text.h"

#include <gtk/gtk.h>

#include <cstring>

namespace platform {

struct GtkDropBridge::Drag {
    std::uint64_t id = 0;
    GdkDragContext* context = nullptr;  // referenced
    NativeWindowId window = 0;
    GtkWidget* widget = nullptr;
    POINT position;
    guint time = 0;
    DWORD allowed = 0;
    DragData contents;  // the offer's flags, and what arrived
    std::string imageTarget;
    std::string textTarget;
    std::vector<std::string> toFetch;
    std::size_t fetched = 0;
    bool dropped = false;
    bool delivered = false;
    guint leaveIdle = 0;
    guint fetchTimer = 0;
};

namespace {

DWORD EffectsOf(GdkDragAction actions) {
    DWORD effects = DROPEFFECT_NONE;
    if (actions & GDK_ACTION_COPY) effects |= DROPEFFECT_COPY;
    if (actions & GDK_ACTION_MOVE) effects |= DROPEFFECT_MOVE;
    if (actions & GDK_ACTION_LINK) effects |= DROPEFFECT_LINK;
    // A source that names no action (a suggestion only) still copies.
    if (!effects && (actions & GDK_ACTION_DEFAULT)) effects = DROPEFFECT_COPY;
    return effects;
}

GdkDragAction ActionOf(DWORD effect) {
    if (effect & DROPEFFECT_COPY) return GDK_ACTION_COPY;
    if (effect & DROPEFFECT_MOVE) return GDK_ACTION_MOVE;
    if (effect & DROPEFFECT_LINK) return GDK_ACTION_LINK;
    return static_cast<GdkDragAction>(0);
}

bool IsText(const std::string& name) {
    return name == "UTF8_STRING" || name == "STRING" || name == "TEXT" || name.rfind("text/plain", 0) == 0;
}

// What the drag offers, read from its list of targets.
void ReadOffer(GdkDragContext* context, DragData& offer, std::string& image, std::string& text) {
    for (GList* item = gdk_drag_context_list_targets(context); item; item = item->next) {
        gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(item->data));
        if (!name) continue;
        const std::string target = name;
        g_free(name);
        if (target == "text/uri-list") {
            offer.offersFiles = true;
        } else if (target.rfind("image/", 0) == 0) {
            offer.offersPng = true;
            if (image.empty() || target == "image/png") image = target;
        } else if (IsText(target)) {
            offer.offersText = true;
            if (text.empty() || target == "UTF8_STRING") text = target;
        }
    }
}

std::vector<std::wstring> FilesOf(GtkSelectionData* data) {
    std::vector<std::wstring> files;
    gchar** uris = gtk_selection_data_get_uris(data);
    for (gchar** uri = uris; uri && *uri; ++uri) {
        // Only local files can be opened; other addresses are left out.
        gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
        if (path) files.push_back(Utf8ToWide(path));
        g_free(path);
    }
    g_strfreev(uris);
    return files;
}

std::vector<std::uint8_t> PngOf(const std::string& target, const guchar* bytes, gint length) {
    if (!bytes || length <= 0) return {};
    if (target == "image/png") return std::vector<std::uint8_t>(bytes, bytes + length);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    const bool read = gdk_pixbuf_loader_write(loader, bytes, static_cast<gsize>(length), nullptr);
    const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = read && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    std::vector<std::uint8_t> png;
    gchar* buffer = nullptr;
    gsize size = 0;
    if (pixbuf && gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr)) {
        png.assign(buffer, buffer + size);
    }
    g_free(buffer);
    g_object_unref(loader);
    return png;
}

gboolean Motion(GtkWidget* w, GdkDragContext* c, gint x, gint y, guint t, gpointer self) {
    return static_cast<GtkDropBridge*>(self)->OnMotion(w, c, x, y, t) ? TRUE : FALSE;
}
void Leave(GtkWidget* w, GdkDragContext* c, guint t, gpointer self) { static_cast<GtkDropBridge*>(self)->OnLeave(w, c, t); }
gboolean DropOn(GtkWidget* w, GdkDragContext* c, gint x, gint y, guint t, gpointer self) {
    return static_cast<GtkDropBridge*>(self)->OnDrop(w, c, x, y, t) ? TRUE : FALSE;
}
void Received(GtkWidget* w, GdkDragContext* c, gint, gint, GtkSelectionData* d, guint, guint t, gpointer self) {
    static_cast<GtkDropBridge*>(self)->OnData(w, c, d, t);
}

}  // namespace

GtkDropBridge::GtkDropBridge(Push push, ToScreen toScreen) : push_(std::move(push)), toScreen_(std::move(toScreen)) {}

GtkDropBridge::~GtkDropBridge() {
    EndDrag();
    for (auto& [window, target] : targets_) {
        for (gulong handler : target.handlers) g_signal_handler_disconnect(target.widget, handler);
    }
}

void GtkDropBridge::SetAccepts(NativeWindowId window, GtkWidget* widget, bool accept) {
    auto found = targets_.find(window);
    if (!accept) {
        if (found == targets_.end()) return;
        for (gulong handler : found->second.handlers) g_signal_handler_disconnect(found->second.widget, handler);
        gtk_drag_dest_unset(found->second.widget);
        targets_.erase(found);
        if (drag_ && drag_->window == window) Forget(window);
        return;
    }
    if (!widget || found != targets_.end()) return;
    gtk_drag_dest_set(widget, static_cast<GtkDestDefaults>(0), nullptr, 0,
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(list, 0);
    gtk_target_list_add_image_targets(list, 0, FALSE);
    gtk_target_list_add_text_targets(list, 0);
    gtk_drag_dest_set_target_list(widget, list);
    gtk_target_list_unref(list);
    Target target;
    target.widget = widget;
    target.handlers = {g_signal_connect(widget, "drag-motion", G_CALLBACK(Motion), this),
                       g_signal_connect(widget, "drag-leave", G_CALLBACK(Leave), this),
                       g_signal_connect(widget, "drag-drop", G_CALLBACK(DropOn), this),
                       g_signal_connect(widget, "drag-data-received", G_CALLBACK(Received), this)};
    targets_.emplace(window, std::move(target));
}

void GtkDropBridge::Forget(NativeWindowId window) {
    if (drag_ && drag_->window == window) {
        if (drag_->dropped) gtk_drag_finish(drag_->context, FALSE, FALSE, drag_->time);
        EndDrag();
    }
    targets_.erase(window);
}

NativeWindowId GtkDropBridge::WindowOf(GtkWidget* widget) const {
    for (const auto& [window, target] : targets_) {
        if (target.widget == widget) return window;
    }
    return 0;
}

BackendEvent GtkDropBridge::EventFor(EventKind kind, const Drag& drag) const {
    BackendEvent event;
    event.kind = kind;
    event.window = drag.window;
    event.position = drag.position;
    event.dragId = drag.id;
    event.dropEffects = drag.allowed;
    event.drag = std::make_shared<const DragData>(drag.contents);
    return event;
}

bool GtkDropBridge::OnMotion(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time) {
    const NativeWindowId window = WindowOf(widget);
    if (!window) return false;
    EventKind kind = EventKind::DragOver;
    if (!drag_ || drag_->context != context || drag_->window != window || drag_->dropped) {
        if (drag_ && !drag_->dropped) push_(EventFor(EventKind::DragLeave, *drag_));
        EndDrag();
        drag_ = std::make_unique<Drag>();
        drag_->id = nextDragId_++;
        drag_->context = GDK_DRAG_CONTEXT(g_object_ref(context));
        drag_->window = window;
        drag_->widget = widget;
        ReadOffer(context, drag_->contents, drag_->imageTarget, drag_->textTarget);
        kind = EventKind::DragEnter;
    }
    if (drag_->leaveIdle) g_source_remove(drag_->leaveIdle);
    drag_->leaveIdle = 0;
    drag_->position = toScreen_(widget, x, y);
    drag_->time = time;
    drag_->allowed = EffectsOf(gdk_drag_context_get_actions(context));
    push_(EventFor(kind, *drag_));
    return true;  // answered once the layer's target has spoken
}

void GtkDropBridge::OnLeave(GtkWidget*, GdkDragContext* context, unsigned) {
    if (!drag_ || drag_->context != context || drag_->dropped || drag_->leaveIdle) return;
    // GTK leaves a widget just before it drops on it: the leave counts
    // only when no drop follows at once.
    drag_->leaveIdle = g_idle_add([](gpointer self) -> gboolean {
        static_cast<GtkDropBridge*>(self)->OnLeaveIdle();
        return G_SOURCE_REMOVE;
    }, this);
}

void GtkDropBridge::OnLeaveIdle() {
    if (!drag_) return;
    drag_->leaveIdle = 0;
    if (drag_->dropped) return;
    push_(EventFor(EventKind::DragLeave, *drag_));
    EndDrag();
}

bool GtkDropBridge::OnDrop(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time) {
    if (!drag_ || drag_->context != context) {
        if (!OnMotion(widget, context, x, y, time)) return false;
    }
    if (drag_->leaveIdle) g_source_remove(drag_->leaveIdle);
    drag_->leaveIdle = 0;
    drag_->dropped = true;
    drag_->position = toScreen_(widget, x, y);
    drag_->time = time;
    if (drag_->contents.offersFiles) drag_->toFetch.push_back("text/uri-list");
    if (drag_->contents.offersPng) drag_->toFetch.push_back(drag_->imageTarget);
    if (drag_->contents.offersText) drag_->toFetch.push_back(drag_->textTarget);
    drag_->fetchTimer = g_timeout_add(static_cast<guint>(fetchDeadline_.count()), [](gpointer self) -> gboolean {
        static_cast<GtkDropBridge*>(self)->OnFetchTimeout();
        return G_SOURCE_REMOVE;
    }, this);
    FetchNext();
    return true;
}

void GtkDropBridge::FetchNext() {
    if (!drag_ || drag_->delivered) return;
    if (drag_->fetched >= drag_->toFetch.size()) {
        Deliver();
        return;
    }
    const std::string& target = drag_->toFetch[drag_->fetched];
    gtk_drag_get_data(drag_->widget, drag_->context, gdk_atom_intern(target.c_str(), FALSE), drag_->time);
}

void GtkDropBridge::OnData(GtkWidget*, GdkDragContext* context, GtkSelectionData* data, unsigned) {
    if (!drag_ || drag_->context != context || !drag_->dropped || drag_->delivered) return;
    if (drag_->fetched >= drag_->toFetch.size()) return;
    const std::string& target = drag_->toFetch[drag_->fetched++];
    const gint length = data ? gtk_selection_data_get_length(data) : -1;
    if (length >= 0) {
        if (target == "text/uri-list") {
            drag_->contents.files = FilesOf(data);
        } else if (target.rfind("image/", 0) == 0) {
            drag_->contents.png = PngOf(target, gtk_selection_data_get_data(data), length);
        } else if (guchar* text = gtk_selection_data_get_text(data)) {
            drag_->contents.text = Utf8ToWide(reinterpret_cast<const char*>(text));
            g_free(text);
        }
    }
    FetchNext();
}

void GtkDropBridge::OnFetchTimeout() {
    if (!drag_) return;
    drag_->fetchTimer = 0;
    Deliver();
}

void GtkDropBridge::Deliver() {
    if (!drag_ || drag_->delivered) return;
    drag_->delivered = true;
    if (drag_->fetchTimer) g_source_remove(drag_->fetchTimer);
    drag_->fetchTimer = 0;
    drag_->contents.complete = true;
    push_(EventFor(EventKind::Drop, *drag_));
}

void GtkDropBridge::Answer(std::uint64_t dragId, DWORD effect) {
    if (!drag_ || drag_->id != dragId) return;
    if (!drag_->dropped) {
        gdk_drag_status(drag_->context, ActionOf(effect), drag_->time);
        return;
    }
    if (!drag_->delivered) return;  // an answer to a move before the drop
    const bool moved = (effect & DROPEFFECT_MOVE) && !(effect & DROPEFFECT_COPY);
    gtk_drag_finish(drag_->context, effect != DROPEFFECT_NONE, moved, drag_->time);
    EndDrag();
}

void GtkDropBridge::EndDrag() {
    if (!drag_) return;
    if (drag_->leaveIdle) g_source_remove(drag_->leaveIdle);
    if (drag_->fetchTimer) g_source_remove(drag_->fetchTimer);
    if (drag_->context) g_object_unref(drag_->context);
    drag_.reset();
}

}  // namespace platform
