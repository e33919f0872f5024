/*
 * Implements the Windows clipboard calls over one process-wide store that trades contents with
 * other programs through the backend. Opening lists what another program offers, without reading
 * it; DataOf fetches a format when it is first needed, and Synthesize makes one text format from
 * the other. Setting or emptying marks the store changed, and closing then hands the backend a
 * Snapshot of copied data. Every public call takes the store's mutex, and those that read or
 * change data also need the clipboard opened by the calling thread.
 */
#include "platform/win/clipboard.h"

#include "platform/backend/backend.h"
#include "platform/imaging/cairo_holders.h"
#include "platform/imaging/png_encoder.h"
#include "platform/win/error.h"
#include "platform/win/gdi_bitmap_object.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/global_memory.h"
#include "platform/win/text.h"
#include "platform/win/thread.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>

namespace {

// One format on the clipboard. The store owns the handle in data, which is null while pending is
// true; foreign and foreignName tell the backend what to read.
struct Entry {
    UINT format = 0;
    HANDLE data = nullptr;
    // Another program's format, read from it the first time it is asked for.
    bool pending = false;
    platform::ForeignFormat foreign = platform::ForeignFormat::Named;
    std::wstring foreignName;

    Entry() = default;
    Entry(UINT f, HANDLE d) : format(f), data(d) {}
};

struct Store {
    // Recursive, so a clipboard call made on the same thread while the lock is held does not
    // deadlock.
    std::recursive_mutex mutex;
    std::vector<std::wstring> registered;  // id 0xC000 + index
    std::vector<Entry> entries;
    // Zero while the clipboard is closed. The opening belongs to a thread, not to the window given
    // with it.
    DWORD openThread = 0;
    HWND openWindow = nullptr;
    HWND owner = nullptr;
    // Set by EmptyClipboard and SetClipboardData; without it CloseClipboard offers nothing, so
    // merely reading does not take the clipboard over.
    bool changed = false;
    bool ours = false;  // the contents are ours (not another program's)
    bool exitHookSet = false;
};

Store& TheStore() {
    // Never deleted, so it is still there for the exit handler and for calls made while statics
    // are destroyed.
    static Store* store = new Store;
    return *store;
}

constexpr UINT kFirstRegistered = 0xC000;

// These formats hold GDI objects, all others global memory blocks; the two are freed and checked
// differently.
bool IsGdiFormat(UINT format) { return format == CF_BITMAP || format == CF_PALETTE || format == CF_ENHMETAFILE; }

void FreeData(const Entry& entry) {
    if (!entry.data) return;
    if (IsGdiFormat(entry.format)) {
        DeleteObject(entry.data);
    } else {
        GlobalFree(entry.data);
    }
}

// The pointer is good only until entries next grows or shrinks.
Entry* FindEntry(Store& store, UINT format) {
    for (auto& e : store.entries) {
        if (e.format == format) return &e;
    }
    return nullptr;
}

HGLOBAL BlockWith(const void* data, std::size_t size);

// UTF-16 with its zero unit, as CF_UNICODETEXT holds text.
std::vector<std::uint8_t> UnicodeTextBytes(const std::string& utf8) {
    auto bytes = platform::WideToUtf16LeBytes(platform::Utf8ToWide(utf8));
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// The entry's data, read from the other program first when it is still
// there; null when it could not be had (the entry then goes).
HANDLE DataOf(Store& store, UINT format) {
    Entry* entry = FindEntry(store, format);
    if (!entry) return nullptr;
    if (!entry->pending) return entry->data;
    auto bytes = platform::CurrentBackend().ReadForeignClipboardFormat(entry->foreign, entry->foreignName);
    // Looked up again, because a change to entries during the read would leave the earlier pointer
    // dangling.
    entry = FindEntry(store, format);
    if (!entry) return nullptr;
    entry->pending = false;
    // Other programs give UTF-8, while the entry was listed as CF_UNICODETEXT, so it is converted
    // before it is stored.
    if (bytes && entry->foreign == platform::ForeignFormat::Utf8Text) {
        bytes = UnicodeTextBytes(std::string(bytes->begin(), bytes->end()));
    }
    if (bytes) entry->data = BlockWith(bytes->data(), bytes->size());
    if (entry->data) return entry->data;
    // A failed read removes the format, so later queries don't find it and the read is not
    // repeated for this listing.
    std::erase_if(store.entries, [format](const Entry& e) { return e.format == format; });
    return nullptr;
}

// Sets the last error itself, so callers only return their failure value.
bool OpenedHere(Store& store) {
    if (store.openThread == GetCurrentThreadId()) return true;
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
}

HGLOBAL BlockWith(const void* data, std::size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    // A block of size zero has nothing to copy, so it is neither locked nor written.
    if (size) std::memcpy(GlobalLock(block), data, size);
    if (size) GlobalUnlock(block);
    return block;
}

std::vector<std::uint8_t> BytesOf(HANDLE data) {
    if (!data) return {};
    std::vector<std::uint8_t> bytes;
    // A block that can't be read gives no bytes, as an empty one does.
    if (!platform::CopyGlobalBlock(data, bytes)) return {};
    return bytes;
}

// UTF-16 little-endian bytes up to their first zero unit.
std::wstring Utf16Text(const std::vector<std::uint8_t>& bytes) {
    // Steps by whole two-byte units, so a zero byte inside a character does not end the text: 41
    // 00 00 00 42 00 stops at 2 and gives "A". An odd last byte is left out.
    std::size_t end = 0;
    while (end + 1 < bytes.size() && (bytes[end] || bytes[end + 1])) end += 2;
    return platform::Utf16LeBytesToWide(std::span<const std::uint8_t>(bytes.data(), end));
}

std::string NarrowText(const std::vector<std::uint8_t>& bytes) {
    // Without a zero byte the whole block is the text.
    const auto zero = std::find(bytes.begin(), bytes.end(), 0);
    return std::string(bytes.begin(), zero);
}

// The store as other programs see it, taken when the clipboard closes.
class Snapshot final : public platform::ClipboardSource {
public:
    std::vector<std::uint8_t> png;
    // A copy of the bitmap when no PNG was put: other programs read
    // pictures as PNG, encoded when one of them asks.
    platform::CairoSurfaceHolder picture;
    std::optional<std::string> text;
    std::vector<std::pair<std::wstring, std::vector<std::uint8_t>>> named;

    std::vector<std::uint8_t> PngBytes() override {
        // Encoded on the first request and kept in png for the next ones. A failed encoding gives
        // no bytes.
        if (png.empty() && picture.IsValid()) png = platform::EncodePng(picture.Get()).value_or(std::vector<std::uint8_t>{});
        return png;
    }
    // Answers from the picture alone, so listing the formats costs no encoding.
    bool HasPng() override { return !png.empty() || picture.IsValid(); }
    std::optional<std::string> Utf8Text() override { return text; }
    std::vector<std::wstring> RegisteredFormatNames() override {
        std::vector<std::wstring> names;
        for (const auto& [name, bytes] : named) names.push_back(name);
        return names;
    }
    std::vector<std::uint8_t> RegisteredFormatBytes(const std::wstring& name) override {
        for (const auto& [n, bytes] : named) {
            if (platform::EqualsIgnoreAsciiCase(n, name)) return bytes;
        }
        return {};
    }
};

// A picture of a bitmap's own colours (not a monochrome mask), for other programs.
platform::CairoSurfaceHolder PictureOfBitmap(HANDLE handle) {
    auto bitmap = platform::LookupGdiObjectAs<platform::BitmapObject>(handle, OBJ_BITMAP);
    // A monochrome or stale bitmap gives an empty holder, and then no picture is offered.
    if (!bitmap || bitmap->IsMonochrome()) return {};
    return platform::CopyOfBitmap(*bitmap);
}

// Copies everything out of the entries, because their handles may be freed by a later
// EmptyClipboard while the backend still holds the snapshot.
std::shared_ptr<Snapshot> TakeSnapshot(Store& store) {
    auto snapshot = std::make_shared<Snapshot>();
    // DataOf can erase an entry, which would break a loop over entries itself, so the formats are
    // listed first and then read.
    std::vector<UINT> formats;
    for (const Entry& e : store.entries) formats.push_back(e.format);
    for (UINT format : formats) DataOf(store, format);
    for (const Entry& e : store.entries) {
        if (e.format >= kFirstRegistered && e.format - kFirstRegistered < store.registered.size()) {
            const std::wstring& name = store.registered[e.format - kFirstRegistered];
            auto bytes = BytesOf(e.data);
            if (platform::EqualsIgnoreAsciiCase(name, L"PNG")) snapshot->png = bytes;
            snapshot->named.emplace_back(name, std::move(bytes));
        } else if (e.format == CF_UNICODETEXT) {
            // CF_UNICODETEXT wins in either order: it overwrites text taken from CF_TEXT, and
            // CF_TEXT is used only while there is none.
            snapshot->text = platform::WideToUtf8(Utf16Text(BytesOf(e.data)));
        } else if (e.format == CF_TEXT && !snapshot->text) {
            snapshot->text = NarrowText(BytesOf(e.data));
        }
    }
    // A PNG the program put itself is preferred; the bitmap is copied only when there is none.
    if (snapshot->png.empty()) {
        if (const Entry* bitmap = FindEntry(store, CF_BITMAP)) snapshot->picture = PictureOfBitmap(bitmap->data);
    }
    return snapshot;
}

// The caller holds the mutex. Names match without regard to ASCII case and are only ever appended,
// so an id stays valid: the third name is 0xC002 for the rest of the run.
UINT RegisterLocked(Store& store, const std::wstring& name) {
    for (std::size_t i = 0; i < store.registered.size(); ++i) {
        if (platform::EqualsIgnoreAsciiCase(store.registered[i], name)) return kFirstRegistered + static_cast<UINT>(i);
    }
    // The last id given out is 0xC000 + 0x3FFE = 0xFFFE; after that 0 reports failure.
    if (store.registered.size() >= 0x3FFF) return 0;
    store.registered.push_back(name);
    return kFirstRegistered + static_cast<UINT>(store.registered.size() - 1);
}

void ClearEntries(Store& store) {
    // Pending entries have no data yet, and FreeData skips them.
    for (const Entry& e : store.entries) FreeData(e);
    store.entries.clear();
}

// The registered id of a name, without registering it: another
// program's targets that the program never named are of no use to it.
UINT RegisteredIdOf(const Store& store, const std::wstring& name) {
    for (std::size_t i = 0; i < store.registered.size(); ++i) {
        if (platform::EqualsIgnoreAsciiCase(store.registered[i], name)) return kFirstRegistered + static_cast<UINT>(i);
    }
    return 0;
}

void AddPending(Store& store, UINT format, platform::ForeignFormat kind, std::wstring name = {}) {
    // Format 0 is a name this program never registered. The first listing of a format wins, so a
    // PNG already added as Png is not added again from the named list.
    if (!format || FindEntry(store, format)) return;
    Entry entry;
    entry.format = format;
    entry.pending = true;
    entry.foreign = kind;
    entry.foreignName = std::move(name);
    store.entries.push_back(std::move(entry));
}

// Another program's clipboard, listed in the store so that reads are the
// same whoever wrote it; each format is read only when asked for.
void AdoptForeignClipboard(Store& store) {
    auto offer = platform::CurrentBackend().ForeignClipboardOffers();
    // Without a foreign offer the store stays as it is, and the program goes on reading its own
    // data.
    if (!offer) return;
    // A foreign offer replaces our contents, so our handles are freed here. The changed flag is
    // left alone, since these entries are not ours to offer back.
    ClearEntries(store);
    store.ours = false;
    store.owner = nullptr;
    if (offer->png) AddPending(store, RegisterLocked(store, L"PNG"), platform::ForeignFormat::Png);
    if (offer->utf8Text) AddPending(store, CF_UNICODETEXT, platform::ForeignFormat::Utf8Text);
    for (const std::wstring& name : offer->named) {
        AddPending(store, RegisteredIdOf(store, name), platform::ForeignFormat::Named, name);
    }
}

void StoreAtExit() {
    // Asks for an installed backend and does nothing when there is none at exit.
    if (platform::Backend* backend = platform::InstalledBackend()) backend->StoreClipboard();
}

// The text format that stands in for an absent one, made on demand.
HANDLE Synthesize(Store& store, UINT format) {
    if (format == CF_TEXT) {
        HANDLE unicode = DataOf(store, CF_UNICODETEXT);
        if (!unicode) return nullptr;
        std::string text = platform::WideToUtf8(Utf16Text(BytesOf(unicode)));
        // The extra byte is the closing zero that c_str provides: "hi" makes a block of 3 bytes.
        HGLOBAL block = BlockWith(text.c_str(), text.size() + 1);
        // Kept as an entry, so the store owns the block and the next request finds it instead of
        // making another.
        store.entries.push_back({CF_TEXT, block});
        return block;
    }
    if (format == CF_UNICODETEXT) {
        HANDLE narrow = DataOf(store, CF_TEXT);
        if (!narrow) return nullptr;
        auto bytes = platform::WideToUtf16LeBytes(platform::Utf8ToWide(NarrowText(BytesOf(narrow))));
        // Two zero bytes make the closing UTF-16 unit: "hi" becomes 4 + 2 = 6 bytes.
        bytes.push_back(0);
        bytes.push_back(0);
        HGLOBAL block = BlockWith(bytes.data(), bytes.size());
        store.entries.push_back({CF_UNICODETEXT, block});
        return block;
    }
    return nullptr;
}

}  // namespace

UINT RegisterClipboardFormatW(LPCWSTR name) {
    if (!name || !name[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return RegisterLocked(store, name);
}

int GetClipboardFormatNameW(UINT format, LPWSTR name, int capacity) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (!name || capacity <= 0 || format < kFirstRegistered || format - kFirstRegistered >= store.registered.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring& text = store.registered[format - kFirstRegistered];
    // One place is kept for the zero: "PNG" with a capacity of 3 is cut to "PN" and returns 2.
    const int count = std::min<int>(static_cast<int>(text.size()), capacity - 1);
    std::wmemcpy(name, text.data(), static_cast<std::size_t>(count));
    name[count] = 0;
    return count;
}

BOOL OpenClipboard(HWND owner) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // The same thread may open again; that only replaces the window.
    if (store.openThread && store.openThread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!store.exitHookSet) {
        store.exitHookSet = true;
        std::atexit(StoreAtExit);
    }
    // Only a first opening looks at other programs. Doing it on a nested one could throw away
    // entries set since the clipboard was opened.
    if (!store.openThread) AdoptForeignClipboard(store);
    store.openThread = GetCurrentThreadId();
    store.openWindow = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    Store& store = TheStore();
    std::shared_ptr<Snapshot> offer;
    {
        std::lock_guard lock(store.mutex);
        if (!OpenedHere(store)) return FALSE;
        store.openThread = 0;
        store.openWindow = nullptr;
        // Taken under the lock, so no other thread can alter the entries halfway through.
        if (store.changed) offer = TakeSnapshot(store);
        store.changed = false;
    }
    // Offered after the lock is released, so a backend that waits on a thread needing the store
    // does not deadlock.
    if (offer) platform::CurrentBackend().OfferClipboard(offer);
    return TRUE;
}

BOOL EmptyClipboard() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (!OpenedHere(store)) return FALSE;
    ClearEntries(store);
    // The owner is the window given to OpenClipboard, which may be null.
    store.owner = store.openWindow;
    store.ours = true;
    // Set even though nothing is left, so closing tells other programs of the emptied clipboard.
    store.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (!OpenedHere(store)) return nullptr;
    if (format == 0 || !data) {
        // Rendering on request is not offered: the data must be there.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // GlobalSize returns 0 for an empty block as well as for a bad handle. Clearing the last error
    // first lets the next line refuse only the bad one.
    SetLastError(ERROR_SUCCESS);
    if (!IsGdiFormat(format) && !GlobalSize(data) && GetLastError() == ERROR_INVALID_HANDLE) return nullptr;
    if (Entry* existing = FindEntry(store, format)) {
        // Putting the same handle again must not free it, as the entry goes on using it.
        if (existing->data != data) FreeData(*existing);
        existing->data = data;
    } else {
        store.entries.push_back({format, data});
    }
    store.ours = true;
    store.changed = true;
    // From here on the store owns the handle and frees it when it is replaced or cleared; after a
    // null return it is still the caller's.
    return data;
}

HANDLE GetClipboardData(UINT format) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (!OpenedHere(store)) return nullptr;
    // The handle returned still belongs to the store. A listed format that can't be read gives
    // null here and is not synthesized in the same call.
    if (FindEntry(store, format)) return DataOf(store, format);
    return Synthesize(store, format);
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // Works without opening the clipboard, so a closed one is refreshed from other programs first.
    // Nothing is read: a pending entry counts as available.
    if (!store.openThread) AdoptForeignClipboard(store);
    if (FindEntry(store, format)) return TRUE;
    // Each text format counts as present when the other is, matching what Synthesize can make.
    if (format == CF_TEXT) return FindEntry(store, CF_UNICODETEXT) ? TRUE : FALSE;
    if (format == CF_UNICODETEXT) return FindEntry(store, CF_TEXT) ? TRUE : FALSE;
    return FALSE;
}

int CountClipboardFormats() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return static_cast<int>(store.entries.size());
}

UINT EnumClipboardFormats(UINT format) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (!OpenedHere(store)) return 0;
    // Cleared so that a 0 at the end of the list can be told from a 0 because the clipboard is not
    // open.
    SetLastError(ERROR_SUCCESS);
    if (format == 0) return store.entries.empty() ? 0 : store.entries.front().format;
    // Formats come in the order they were added: with entries 13 and 1, passing 0 gives 13, 13
    // gives 1, and 1 gives 0. An unknown format also ends the walk with 0.
    for (std::size_t i = 0; i + 1 < store.entries.size(); ++i) {
        if (store.entries[i].format == format) return store.entries[i + 1].format;
    }
    return 0;
}

HWND GetClipboardOwner() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // Contents adopted from another program have no owner window here.
    return store.ours ? store.owner : nullptr;
}

HWND GetOpenClipboardWindow() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // Null can also mean that the clipboard was opened without a window.
    return store.openThread ? store.openWindow : nullptr;
}
