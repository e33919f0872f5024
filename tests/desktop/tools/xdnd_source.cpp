// Another program dragging files onto a window, for desktop tests: it
// speaks the source side of XDND to the window given, at a root position,
// offers the files as text/uri-list, lets go, serves the data and waits
// for the target's answer. It prints "status <accepted> <action>" for the
// target's first status and "finished <accepted> <action>", and exits 0
// when the drop was accepted, 1 when refused, 2 on a time-out or error.
//
// pictrix_test_xdnd_source WINDOW X Y FILE...

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Plays the source of a drag without any real pointer movement: it takes the drag selection,
// announces itself to the target, sends one position and then reacts to what comes back. The
// connection and the two windows are shared by the helpers, so main must set them before it sends
// a message. While waiting, the event loop hands out the file list whenever it is requested, drops
// on the first status and ends on the finished message. One deadline covers the whole exchange.
Display* display = nullptr;
Window source = None;
Window target = None;

Atom Intern(const char* name) { return XInternAtom(display, name, False); }

std::string UriOf(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // The bytes are taken as unsigned because a negative char would make c >> 4 a negative index
    // into hex.
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri.push_back(static_cast<char>(c));
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Each XDND message from the source carries its own window in the first slot, so callers pass only
// the other four. With an empty event mask, the server delivers the message to the client that
// created the target window.
void Send(Atom type, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Waits for an event until the deadline and returns false once it has passed. XPending comes
// before poll because Xlib may already have read events into its own queue; polling the socket
// alone could sleep while they wait. XPending also flushes requests not sent yet.
bool NextEvent(XEvent& event, Clock::time_point end) {
    while (!XPending(display)) {
        // The remaining time is worked out anew each round, so an early return from poll does not
        // extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
    XNextEvent(display, &event);
    return true;
}

// Answers one conversion request. The data must be in the requestor's property before the
// SelectionNotify goes out, because that event tells the requestor to read it.
void Serve(const XSelectionRequestEvent& request, Atom uriList, Atom targets, const std::string& data) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // Old clients may leave the property as None; the convention is then to use the target atom as
    // the property name.
    reply.xselection.property = request.property ? request.property : request.target;
    if (request.target == uriList) {
        XChangeProperty(display, request.requestor, reply.xselection.property, uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    } else if (request.target == targets) {
        Atom list[] = {targets, uriList};
        XChangeProperty(display, request.requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(list), 2);
    } else {
        // A property of None tells the requestor that the conversion was refused, so it does not
        // wait for data.
        reply.xselection.property = None;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s WINDOW X Y FILE...\n", argv[0]);
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (!display) return 2;
    // Base 0 takes the window id in decimal or, with a 0x prefix, in hexadecimal.
    target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const long x = std::strtol(argv[2], nullptr, 10);
    const long y = std::strtol(argv[3], nullptr, 10);
    std::string data;
    // Every URI ends in CRLF, the last one too, as the text/uri-list format wants.
    for (int i = 4; i < argc; ++i) data += UriOf(argv[i]) + "\r\n";

    const Atom aware = Intern("XdndAware"), selection = Intern("XdndSelection"), enter = Intern("XdndEnter"),
               position = Intern("XdndPosition"), status = Intern("XdndStatus"), drop = Intern("XdndDrop"),
               finished = Intern("XdndFinished"), copy = Intern("XdndActionCopy"), uriList = Intern("text/uri-list"),
               targets = Intern("TARGETS");
    // This window is never mapped. It exists to own the selection and to receive the target's
    // replies.
    source = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    // Ownership comes before the first message, since the target may ask for the data as soon as
    // it knows of the drag.
    XSetSelectionOwner(display, selection, source, CurrentTime);

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    long version = 5;
    if (XGetWindowProperty(display, target, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &value) ==
            Success &&
        value && count == 1) {
        // The property holds the version the target supports, and the lower of the two is used: a
        // target at 4 gets 4, one at 6 gets 5.
        version = std::min<long>(5, static_cast<long>(*reinterpret_cast<Atom*>(value)));
    }
    if (value) XFree(value);
    // A missing property, or one of another type, gives a count of 0.
    if (!count) {
        std::printf("not aware\n");
        return 2;
    }

    const auto end = Clock::now() + std::chrono::seconds(10);
    // The version sits in the top byte, so 5 gives 0x05000000. The lowest bit stays 0, which says
    // that the types fit in this message; only one is offered.
    Send(enter, version << 24, static_cast<long>(uriList), 0, 0);
    // Root coordinates share one value, x in the high half: 300,200 becomes 0x012C00C8. The mask
    // keeps the sign bits of a negative y out of x.
    Send(position, 0, (x << 16) | (y & 0xFFFF), CurrentTime, static_cast<long>(copy));
    bool dropped = false;
    XEvent event;
    while (NextEvent(event, end)) {
        // Requests are served at any stage, as a target may look at the data before the drop as
        // well as after it.
        if (event.type == SelectionRequest) {
            Serve(event.xselectionrequest, uriList, targets, data);
            continue;
        }
        if (event.type != ClientMessage) continue;
        const long* l = event.xclient.data.l;
        // Later status messages are passed over, so the drop is sent once.
        if (event.xclient.message_type == status && !dropped) {
            char* action = l[4] ? XGetAtomName(display, static_cast<Atom>(l[4])) : nullptr;
            std::printf("status %ld %s\n", l[1] & 1, action ? action : "none");
            // Flushed at once so that a test reading through a pipe sees the line while the
            // exchange is still going on.
            std::fflush(stdout);
            if (action) XFree(action);
            dropped = true;
            Send(drop, 0, CurrentTime, 0, 0);
        } else if (event.xclient.message_type == finished) {
            char* action = l[2] ? XGetAtomName(display, static_cast<Atom>(l[2])) : nullptr;
            std::printf("finished %ld %s\n", l[1] & 1, action ? action : "none");
            std::fflush(stdout);
            if (action) XFree(action);
            // The exit code comes from this message alone; the accept bit in the status is only
            // printed.
            return (l[1] & 1) ? 0 : 1;
        }
    }
    std::printf("timed out\n");
    return 2;
}
