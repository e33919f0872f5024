// A small clipboard manager for desktop tests. It owns CLIPBOARD_MANAGER;
// when a clipboard owner asks it to SAVE_TARGETS, it reads those targets
// (or every target the owner lists) from the owner, INCR transfers
// included, takes the clipboard over and serves the saved data to any
// program that asks, until another program takes the clipboard.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kTransferDeadline{5000};

// One target's data, kept in Xlib's client layout so that Serve can hand it back unchanged. Items
// of format 32 take sizeof(long) bytes each: three atoms are 24 bytes where long has 8.
struct Saved {
    Atom type = None;
    int format = 8;
    std::vector<unsigned char> bytes;  // as the property held them, in units of `format`
};

Display* display = nullptr;
Window window = None;
Atom clipboard, manager, saveTargets, targetsAtom, incr, multiple, timestamp, deleteAtom, transfer, atomPair;
std::map<Atom, Saved> saved;
std::vector<XEvent> deferred;

// Xlib's default handler ends the process on a protocol error. A requestor's window can vanish at
// any moment, and that must not take the manager down.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Waits for an event that `match` accepts; others are kept for later.
template <typename Match>
std::optional<XEvent> WaitFor(Match match, Clock::time_point end) {
    while (Clock::now() < end) {
        // Events may already sit in Xlib's queue, where poll can't see them, so the queue is
        // emptied before sleeping on the socket.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (match(event)) return event;
            deferred.push_back(event);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        // Time may run out between the loop test and here. A negative timeout would make poll wait
        // without limit, so at least 1 ms is passed.
        poll(&p, 1, static_cast<int>(std::max<long long>(left, 1)));
    }
    return std::nullopt;
}

// Reads a property of any type in pieces until nothing is left. A property that doesn't exist
// gives an empty result with type None, not nullopt.
std::optional<Saved> ReadProperty(Window from, Atom property, bool remove) {
    Saved result;
    long offset = 0;
    while (true) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, from, property, offset, 1 << 20, False, AnyPropertyType, &type, &format,
                               &count, &after, &data) != Success) {
            return std::nullopt;
        }
        result.type = type;
        result.format = format ? format : 8;
        // Xlib hands 32-bit items as longs.
        const size_t unit = result.format == 32 ? sizeof(long) : static_cast<size_t>(result.format / 8);
        if (data) result.bytes.insert(result.bytes.end(), data, data + count * unit);
        if (data) XFree(data);
        // The offset counts 32-bit units whatever the format. A full piece of format 8 holds
        // 4194304 bytes, and 4194304 * 8 / 32 moves on by 1048576, the length asked for.
        offset += static_cast<long>(count * static_cast<unsigned long>(result.format) / 32);
        if (after == 0) break;
    }
    if (remove) XDeleteProperty(display, from, property);
    return result;
}

// Collects an INCR transfer, in which deleting the property tells the owner to write the next
// chunk. All chunks share the deadline Convert set, and a transfer that stalls is dropped whole.
std::optional<Saved> ReadIncremental(Clock::time_point end) {
    Saved result;
    result.type = None;
    XDeleteProperty(display, window, transfer);  // asks for the first chunk
    XFlush(display);
    while (true) {
        auto event = WaitFor(
            [](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == transfer &&
                       e.xproperty.state == PropertyNewValue;
            },
            end);
        if (!event) return std::nullopt;
        // Removing the property while reading it is what requests the following chunk.
        auto chunk = ReadProperty(window, transfer, true);
        XFlush(display);
        if (!chunk) return std::nullopt;
        // A zero-length chunk marks the end of the transfer. Type and format come from the chunks
        // before it, since the INCR property's own type says nothing about the data.
        if (chunk->bytes.empty()) return result;
        result.type = chunk->type;
        result.format = chunk->format;
        result.bytes.insert(result.bytes.end(), chunk->bytes.begin(), chunk->bytes.end());
    }
}

// Asks the clipboard's owner for one target and waits for the answer. Each call uses the same
// transfer property, so conversions must run one after another, and the property is deleted before
// the next one.
std::optional<Saved> Convert(Atom target) {
    const auto end = Clock::now() + kTransferDeadline;
    XConvertSelection(display, clipboard, target, transfer, window, CurrentTime);
    XFlush(display);
    auto notify = WaitFor([](const XEvent& e) { return e.type == SelectionNotify && e.xselection.selection == clipboard; },
                          end);
    // A property of None is the owner's refusal.
    if (!notify || notify->xselection.property == None) return std::nullopt;
    // The property is left in place for now: if it announces INCR, its deletion starts the
    // transfer and belongs to ReadIncremental.
    auto first = ReadProperty(window, transfer, false);
    if (!first) return std::nullopt;
    if (first->type == incr) return ReadIncremental(end);
    XDeleteProperty(display, window, transfer);
    return first;
}

std::vector<Atom> AtomsOf(const Saved& property) {
    std::vector<Atom> atoms;
    // Atoms are 32-bit items; the bytes of another format can't be read as longs.
    if (property.format != 32) return atoms;
    const auto* values = reinterpret_cast<const long*>(property.bytes.data());
    for (size_t i = 0; i < property.bytes.size() / sizeof(long); ++i) atoms.push_back(static_cast<Atom>(values[i]));
    return atoms;
}

// Leaves out targets that describe or steer a transfer instead of holding content. DELETE would
// even ask the owner to remove its selection.
bool Worth(Atom target) {
    return target != targetsAtom && target != multiple && target != timestamp && target != saveTargets &&
           target != deleteAtom && target != None;
}

// Tells the requestor the outcome. The property must be written before this is sent, because the
// requestor reads it on receipt; None means refused.
void Reply(const XSelectionRequestEvent& request, Atom property) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// Runs while the client still owns the clipboard and waits for the reply. Events that arrive
// during the conversions go to `deferred` and are handled once this returns.
void Save(const XSelectionRequestEvent& request) {
    // Obsolete clients name no property: the target stands for it.
    const Atom property = request.property != None ? request.property : request.target;
    std::vector<Atom> targets;
    if (request.property != None) {
        if (auto list = ReadProperty(request.requestor, request.property, false)) targets = AtomsOf(*list);
    }
    if (targets.empty()) {
        if (auto list = Convert(targetsAtom)) targets = AtomsOf(*list);
    }
    std::map<Atom, Saved> fresh;
    for (Atom target : targets) {
        if (!Worth(target)) continue;
        // A target that can't be converted is skipped, and the others are still saved.
        if (auto data = Convert(target)) fresh[target] = std::move(*data);
    }
    // Nothing could be read, so the earlier data and the clipboard's owner stay as they are.
    if (fresh.empty()) {
        Reply(request, None);
        return;
    }
    // The data is in place before ownership is taken, and the reply comes last, since the client
    // may exit as soon as it gets it.
    saved = std::move(fresh);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    // SAVE_TARGETS has no data to return; an empty property of type NULL signals success.
    XChangeProperty(display, request.requestor, property, XInternAtom(display, "NULL", False), 32, PropModeReplace,
                    nullptr, 0);
    Reply(request, property);
    std::fprintf(stderr, "saved %zu targets\n", saved.size());
}

void Serve(const XSelectionRequestEvent& request) {
    const Atom property = request.property != None ? request.property : request.target;
    if (request.target == targetsAtom) {
        std::vector<long> list{static_cast<long>(targetsAtom), static_cast<long>(timestamp)};
        // The map's keys are the saved targets, so what is offered here is what the lookup below
        // finds.
        for (const auto& entry : saved) list.push_back(static_cast<long>(entry.first));
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
        Reply(request, property);
        return;
    }
    auto found = saved.find(request.target);
    if (found == saved.end()) {
        Reply(request, None);
        return;
    }
    const Saved& data = found->second;
    const size_t unit = data.format == 32 ? sizeof(long) : static_cast<size_t>(data.format / 8);
    // XChangeProperty counts items, not bytes: 24 bytes of format 32 with 8-byte longs are 3
    // items.
    XChangeProperty(display, request.requestor, property, data.type, data.format, PropModeReplace, data.bytes.data(),
                    static_cast<int>(data.bytes.size() / unit));
    Reply(request, property);
}

void Handle(const XEvent& event) {
    // Another program has taken the clipboard, so the saved data is out of date.
    if (event.type == SelectionClear && event.xselectionclear.selection == clipboard) {
        saved.clear();
        return;
    }
    // Property events nobody waits for any more end here, among them those deferred during a
    // transfer.
    if (event.type != SelectionRequest) return;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    if (request.selection == manager && request.target == saveTargets) {
        Save(request);
    } else if (request.selection == manager && request.target == targetsAtom) {
        // Requests to the manager selection are answered apart from the clipboard's: this list
        // names what the manager can do, not what it has saved.
        long list[] = {static_cast<long>(targetsAtom), static_cast<long>(saveTargets)};
        XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(list), 2);
        Reply(request, request.property);
    } else if (request.selection == clipboard) {
        Serve(request);
    } else {
        // A refusal still needs a reply, or the requestor would wait until its own timeout.
        Reply(request, None);
    }
}

Atom Intern(const char* name) { return XInternAtom(display, name, False); }

}  // namespace

int main() {
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    clipboard = Intern("CLIPBOARD");
    manager = Intern("CLIPBOARD_MANAGER");
    saveTargets = Intern("SAVE_TARGETS");
    targetsAtom = Intern("TARGETS");
    incr = Intern("INCR");
    multiple = Intern("MULTIPLE");
    timestamp = Intern("TIMESTAMP");
    deleteAtom = Intern("DELETE");
    atomPair = Intern("ATOM_PAIR");
    transfer = Intern("PICTRIX_TEST_TRANSFER");
    // The window is never mapped. It exists to own the selections, make the requests and receive
    // the transfer property.
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    // Without this mask no PropertyNotify would arrive, and INCR transfers would run into their
    // deadline.
    XSelectInput(display, window, PropertyChangeMask);
    XSetSelectionOwner(display, manager, window, CurrentTime);
    if (XGetSelectionOwner(display, manager) != window) {
        std::fprintf(stderr, "another clipboard manager runs\n");
        return 1;
    }
    XFlush(display);
    while (true) {
        // Deferred events go first, as XNextEvent may block while they wait.
        while (!deferred.empty()) {
            // The event is copied and removed before it is handled, because Handle can reach
            // WaitFor, which appends to this vector and may move its elements.
            XEvent event = deferred.front();
            deferred.erase(deferred.begin());
            Handle(event);
        }
        XEvent event;
        XNextEvent(display, &event);
        Handle(event);
    }
}
