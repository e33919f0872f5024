/*
 * Answers other programs' requests for our clipboard contents and reads theirs, with GTK calling
 * back in both directions. Going out, Offer turns a source into numbered targets and leaves a heap
 * record with GTK; Get renders bytes from that record by number, and Clear frees it when the claim
 * ends. Coming in, a read starts an asynchronous GTK request, then lets GTK's events run in
 * WaitFor until the callback has filled a shared Answer or the deadline passes. current_ joins the
 * two halves: while it is set the clipboard is ours, and the foreign reads return nothing.
 */
#include "platform/backend/gtk/gtk_clipboard.h"

#include "platform/backend/gtk/gtk_io_wait.h"
#include "platform/win/text.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// These numbers are registered with each target in Offer and come back as `info` in Get, which is
// how a request finds its contents.
constexpr guint kPngTarget = 1;
constexpr guint kTextTarget = 2;
// A named format gets this plus its index in Offered::names, so the fixed numbers above must stay
// below it.
constexpr guint kFirstNamedTarget = 100;

// Targets every selection owner answers, which name no contents.
bool IsProtocolTarget(const std::string& name) {
    static const char* const protocol[] = {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE",
                                           "INSERT_PROPERTY", "INSERT_SELECTION", "CLIPBOARD_MANAGER"};
    for (const char* p : protocol) {
        if (name == p) return true;
    }
    return false;
}

// Searching back from position 0 tests for a prefix: "text/plain;charset=utf-8" matches as well as
// "text/plain". "text/html" does not, so ForeignOffers lists it among the named formats.
bool IsTextTarget(const std::string& name) {
    return name == "UTF8_STRING" || name == "STRING" || name == "TEXT" || name == "COMPOUND_TEXT" ||
           name.rfind("text/plain", 0) == 0;
}

bool Has(const std::vector<std::string>& targets, const std::string& name) {
    return std::find(targets.begin(), targets.end(), name) != targets.end();
}

// One answer from another program, kept alive by GTK's callback when the
// wait gives up first.
struct Answer {
    bool done = false;
    // Stays empty when the owner refused; an empty vector means it answered with no bytes.
    std::optional<std::vector<std::uint8_t>> bytes;
    std::vector<std::string> targets;
};
using AnswerPtr = std::shared_ptr<Answer>;

// False means the deadline came first. The caller then drops its reference, and the callback's own
// one keeps the Answer valid for a late reply.
bool WaitFor(const AnswerPtr& answer, std::chrono::milliseconds deadline) {
    return RunGtkUntil([&] { return answer->done; }, deadline);
}

// `data` is a heap copy of the shared pointer made for this one request. It is deleted here, so
// the callback must run once per request.
void OnTargets(GtkClipboard*, GdkAtom* atoms, gint count, gpointer data) {
    auto* holder = static_cast<AnswerPtr*>(data);
    // GTK passes no atoms when the owner did not answer; the list then stays empty but the wait
    // still ends.
    for (gint i = 0; atoms && i < count; ++i) {
        gchar* name = gdk_atom_name(atoms[i]);
        if (name) (*holder)->targets.emplace_back(name);
        g_free(name);
    }
    (*holder)->done = true;
    delete holder;
}

void OnContents(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
    auto* holder = static_cast<AnswerPtr*>(data);
    // GTK reports a refused request as a negative length, which must not reach the vector's
    // constructor. Zero is a valid, empty answer.
    const gint length = selection ? gtk_selection_data_get_length(selection) : -1;
    if (length >= 0) {
        const guchar* bytes = gtk_selection_data_get_data(selection);
        (*holder)->bytes = std::vector<std::uint8_t>(bytes, bytes + length);
    }
    (*holder)->done = true;
    delete holder;
}

void OnText(GtkClipboard*, const gchar* text, gpointer data) {
    auto* holder = static_cast<AnswerPtr*>(data);
    if (text) (*holder)->bytes = std::vector<std::uint8_t>(text, text + std::strlen(text));
    (*holder)->done = true;
    delete holder;
}

// PNG bytes of a picture in any format GDK can read; none when it can't.
std::optional<std::vector<std::uint8_t>> ToPng(const std::vector<std::uint8_t>& picture) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    // Closing tells the loader that the data is complete, so a truncated picture can still fail
    // here after every write succeeded.
    const bool read = gdk_pixbuf_loader_write(loader, picture.data(), picture.size(), nullptr) &&
                      gdk_pixbuf_loader_close(loader, nullptr);
    // The pixbuf belongs to the loader, so it has to be saved before the loader is released below.
    GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    std::optional<std::vector<std::uint8_t>> png;
    gchar* buffer = nullptr;
    gsize size = 0;
    if (pixbuf && gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr)) {
        png = std::vector<std::uint8_t>(buffer, buffer + size);
    }
    g_free(buffer);
    // A failed write skips the close in the condition above, and a loader must be closed before
    // its last reference goes.
    if (!read) gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    return png;
}

}  // namespace

// What one successful Offer leaves with GTK. It can outlive the bridge, so Get works from `source`
// and `names` alone and Clear checks `bridge` first.
struct GtkClipboardBridge::Offered {
    GtkClipboardBridge* bridge = nullptr;
    std::shared_ptr<ClipboardSource> source;
    // Position matters: the entry at index 2 is the target numbered 102.
    std::vector<std::wstring> names;
    bool stored = false;
};

GtkClipboardBridge::GtkClipboardBridge() { clipboard_ = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

GtkClipboardBridge::~GtkClipboardBridge() {
    // GTK may still hold the record and call Get or Clear later; without this Clear would write to
    // a destroyed bridge.
    if (current_) current_->bridge = nullptr;
}

void GtkClipboardBridge::Get(GtkClipboard*, GtkSelectionData* target, unsigned info, void* data) {
    auto* offered = static_cast<Offered*>(data);
    if (info == kTextTarget) {
        const auto text = offered->source->Utf8Text();
        // GTK converts the UTF-8 text to the encoding of the text target that was asked for, which
        // is why all text targets can share one number.
        if (text) gtk_selection_data_set_text(target, text->data(), static_cast<gint>(text->size()));
        return;
    }
    std::vector<std::uint8_t> bytes;
    if (info == kPngTarget) {
        bytes = offered->source->PngBytes();
    } else if (info >= kFirstNamedTarget && info - kFirstNamedTarget < offered->names.size()) {
        bytes = offered->source->RegisteredFormatBytes(offered->names[info - kFirstNamedTarget]);
    }
    // Nothing set refuses the request, as for a target we can't render.
    if (bytes.empty() && info == kPngTarget) return;
    gtk_selection_data_set(target, gtk_selection_data_get_target(target), 8, bytes.data(),
                           static_cast<gint>(bytes.size()));
}

void GtkClipboardBridge::Clear(GtkClipboard*, void* data) {
    auto* offered = static_cast<Offered*>(data);
    // Replacing one offer by another runs this for the old record. The comparison keeps it from
    // resetting a current_ that points to a different record.
    if (offered->bridge && offered->bridge->current_ == offered) offered->bridge->current_ = nullptr;
    delete offered;
}

void GtkClipboardBridge::Offer(std::shared_ptr<ClipboardSource> source) {
    // A missing source leaves the clipboard as it is; giving it up takes a source that has no
    // formats.
    if (!clipboard_ || !source) return;
    auto offered = std::make_unique<Offered>();
    offered->bridge = this;
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    // The targets a clipboard manager is asked to keep. They carry the same numbers as in `list`,
    // so Get serves both, but text appears once, as UTF8_STRING, instead of under every alias.
    GtkTargetList* storable = gtk_target_list_new(nullptr, 0);
    bool png = false;
    for (const std::wstring& name : source->RegisteredFormatNames()) {
        // PNG goes out under its MIME type, which other programs look for.
        if (EqualsIgnoreAsciiCase(name, L"PNG")) {
            png = true;
            continue;
        }
        const std::string utf8 = WideToUtf8(name);
        // Taken before the name is appended, so the number matches the index it is about to get.
        // PNG was skipped above and uses up no index.
        const guint info = kFirstNamedTarget + static_cast<guint>(offered->names.size());
        offered->names.push_back(name);
        gtk_target_list_add(list, gdk_atom_intern(utf8.c_str(), FALSE), 0, info);
        gtk_target_list_add(storable, gdk_atom_intern(utf8.c_str(), FALSE), 0, info);
    }
    png = png || source->HasPng();
    if (png) {
        gtk_target_list_add(list, gdk_atom_intern_static_string("image/png"), 0, kPngTarget);
        gtk_target_list_add(storable, gdk_atom_intern_static_string("image/png"), 0, kPngTarget);
    }
    // The source is questioned here for the last time before it is moved into the record below.
    if (source->Utf8Text()) {
        gtk_target_list_add_text_targets(list, kTextTarget);
        gtk_target_list_add(storable, gdk_atom_intern_static_string("UTF8_STRING"), 0, kTextTarget);
    }
    offered->source = std::move(source);
    gint count = 0;
    GtkTargetEntry* table = gtk_target_table_new_from_list(list, &count);
    gint storeCount = 0;
    GtkTargetEntry* storeTable = gtk_target_table_new_from_list(storable, &storeCount);
    gtk_target_list_unref(list);
    gtk_target_list_unref(storable);
    if (count == 0) {
        // Clears only a clipboard that is ours, so an empty source can't wipe another program's
        // contents. GTK calls Clear for the old record during this call.
        if (current_) gtk_clipboard_clear(clipboard_);
        current_ = nullptr;
    } else {
        // From here GTK owns the record through Clear. While the claim is made GTK also clears our
        // previous record, so current_ may be set only afterwards.
        Offered* raw = offered.release();
        if (gtk_clipboard_set_with_data(clipboard_, table, static_cast<guint>(count),
                                        &GtkClipboardBridge::Get, &GtkClipboardBridge::Clear, raw)) {
            current_ = raw;
            gtk_clipboard_set_can_store(clipboard_, storeTable, storeCount);
        } else {
            // A refused claim never reaches Clear, so the record is freed by hand.
            delete raw;
            current_ = nullptr;
        }
    }
    gtk_target_table_free(table, count);
    gtk_target_table_free(storeTable, storeCount);
}

void GtkClipboardBridge::Store() {
    if (!clipboard_ || !current_ || current_->stored) return;
    // Set before the call because gtk_clipboard_store runs a loop of its own, in which Store could
    // be entered again. A new offer starts with the flag unset.
    current_->stored = true;
    gtk_clipboard_store(clipboard_);
}

std::vector<std::string> GtkClipboardBridge::ForeignTargets() {
    auto answer = std::make_shared<Answer>();
    gtk_clipboard_request_targets(clipboard_, OnTargets, new AnswerPtr(answer));
    // A timeout looks the same to callers as an owner with no targets.
    if (!WaitFor(answer, deadline_)) return {};
    return answer->targets;
}

std::optional<std::vector<std::uint8_t>> GtkClipboardBridge::ReadTarget(const std::string& target, bool asText) {
    auto answer = std::make_shared<Answer>();
    // For text `target` is ignored: GTK tries the usual text targets itself and hands over UTF-8.
    if (asText) {
        gtk_clipboard_request_text(clipboard_, OnText, new AnswerPtr(answer));
    } else {
        gtk_clipboard_request_contents(clipboard_, gdk_atom_intern(target.c_str(), FALSE), OnContents,
                                       new AnswerPtr(answer));
    }
    if (!WaitFor(answer, deadline_)) return std::nullopt;
    return answer->bytes;
}

std::optional<std::vector<std::uint8_t>> GtkClipboardBridge::ReadPicture(const std::vector<std::string>& targets) {
    if (Has(targets, "image/png")) {
        auto png = ReadTarget("image/png", false);
        if (png && !png->empty()) return png;
    }
    // Reached when PNG is not listed or came back empty. The other pictures are tried in the
    // owner's order until one converts, so an unreadable format costs a wait but does not end the
    // search.
    for (const std::string& target : targets) {
        if (target.rfind("image/", 0) != 0 || target == "image/png") continue;
        auto picture = ReadTarget(target, false);
        if (!picture || picture->empty()) continue;
        if (auto png = ToPng(*picture)) return png;
    }
    return std::nullopt;
}

std::optional<ForeignClipboardOffer> GtkClipboardBridge::ForeignOffers() {
    if (!clipboard_ || current_) return std::nullopt;
    ForeignClipboardOffer offer;
    for (const std::string& target : ForeignTargets()) {
        if (IsProtocolTarget(target)) continue;
        if (target.rfind("image/", 0) == 0) {
            // Any image type counts as PNG, since ReadPicture converts on demand. The flag
            // therefore promises an attempt, not a result.
            offer.png = true;
        } else if (IsTextTarget(target)) {
            offer.utf8Text = true;
        } else if (target == "text/uri-list") {
            offer.uriList = true;
        } else {
            offer.named.push_back(Utf8ToWide(target));
        }
    }
    return offer;
}

std::optional<std::vector<std::uint8_t>> GtkClipboardBridge::ReadForeignFormat(ForeignFormat format,
                                                                               const std::wstring& name) {
    if (!clipboard_ || current_) return std::nullopt;
    switch (format) {
        case ForeignFormat::Png: return ReadPicture(ForeignTargets());
        case ForeignFormat::Utf8Text: return ReadTarget({}, true);
        case ForeignFormat::UriList:
        case ForeignFormat::Named: {
            // Only what the owner lists is asked for: some answer any target.
            const std::string target = format == ForeignFormat::UriList ? "text/uri-list" : WideToUtf8(name);
            if (!Has(ForeignTargets(), target)) return std::nullopt;
            return ReadTarget(target, false);
        }
    }
    return std::nullopt;
}

std::optional<ForeignClipboard> GtkClipboardBridge::ReadForeign() {
    // One round for the target list, then one or more per format, each with its own deadline. At
    // 2000 ms, an owner that lists only text and then stalls holds this up for about 4 seconds,
    // not 2.
    auto offer = ForeignOffers();
    if (!offer) return std::nullopt;
    ForeignClipboard contents;
    if (offer->png) contents.png = ReadForeignFormat(ForeignFormat::Png, {}).value_or(std::vector<std::uint8_t>{});
    if (offer->utf8Text) {
        if (auto text = ReadForeignFormat(ForeignFormat::Utf8Text, {})) contents.utf8Text = std::string(text->begin(), text->end());
    }
    if (offer->uriList) {
        if (auto list = ReadForeignFormat(ForeignFormat::UriList, {})) {
            const std::string text(list->begin(), list->end());
            std::size_t start = 0;
            while (start < text.size()) {
                // Either character ends a line, so "\r\n" yields an extra empty line that is
                // dropped. For "a\r\nb", start goes 0, 2, 3, 5 and gives "a", "", "b". Lines
                // starting with '#' are comments in a URI list.
                std::size_t end = text.find_first_of("\r\n", start);
                if (end == std::string::npos) end = text.size();
                const std::string line = text.substr(start, end - start);
                if (!line.empty() && line[0] != '#') contents.uriList.push_back(Utf8ToWide(line));
                start = end + 1;
            }
        }
    }
    for (const std::wstring& name : offer->named) {
        // Formats that fail to arrive are left out, so `named` can be shorter than the offer.
        if (auto bytes = ReadForeignFormat(ForeignFormat::Named, name)) contents.named.emplace_back(name, std::move(*bytes));
    }
    return contents;
}

}  // namespace platform
