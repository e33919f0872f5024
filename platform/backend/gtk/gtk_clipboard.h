#pragma once

// The clipboard on the desktop, through GTK's CLIPBOARD selection.
//
// Our store is offered under our own targets: image/png, each registered
// format by its name and the text targets (UTF8_STRING,
// text/plain;charset=utf-8 and the older ones GTK adds); the bytes are
// made only when another program asks for a target. Store hands the same
// targets to the desktop's clipboard manager (SAVE_TARGETS), so that a
// copy outlives the program; it waits for the manager at most as long as
// GTK allows and does nothing once the clipboard is no longer ours.
//
// Another program's clipboard is read target by target: the list of
// targets first, then one target when it is asked for, each waiting at
// most the read deadline while GTK's events go on (large transfers come
// in INCR pieces). Pictures in another format than PNG are converted to
// PNG bytes.
//
// Everything runs on the user-interface thread, with GTK initialised.

#include "platform/backend/backend.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _GtkClipboard GtkClipboard;
typedef struct _GtkSelectionData GtkSelectionData;

namespace platform {

class GtkClipboardBridge {
public:
    GtkClipboardBridge();
    ~GtkClipboardBridge();
    GtkClipboardBridge(const GtkClipboardBridge&) = delete;
    GtkClipboardBridge& operator=(const GtkClipboardBridge&) = delete;

    // Takes the clipboard with the source's targets; an empty source
    // gives the clipboard up.
    void Offer(std::shared_ptr<ClipboardSource> source);
    void Store();
    // True while the clipboard holds what we offered last.
    bool Owned() const { return current_ != nullptr; }

    // None while the clipboard is ours; an empty offer when no program
    // has it or it did not answer in time.
    std::optional<ForeignClipboardOffer> ForeignOffers();
    // None when the target is not offered or did not arrive in time.
    std::optional<std::vector<std::uint8_t>> ReadForeignFormat(ForeignFormat format, const std::wstring& name);
    // Everything at once, for callers that want it so.
    std::optional<ForeignClipboard> ReadForeign();

    void SetReadDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }

private:
    struct Offered;
    static void Get(GtkClipboard* clipboard, GtkSelectionData* selection, unsigned info, void* data);
    static void Clear(GtkClipboard* clipboard, void* data);

    std::vector<std::string> ForeignTargets();
    std::optional<std::vector<std::uint8_t>> ReadTarget(const std::string& target, bool asText);
    std::optional<std::vector<std::uint8_t>> ReadPicture(const std::vector<std::string>& targets);

    GtkClipboard* clipboard_ = nullptr;
    Offered* current_ = nullptr;  // owned by GTK's clear callback
    std::chrono::milliseconds deadline_{2000};
};

}  // namespace platform
