/*
 * Builds descriptions of top-level windows over the xcb connection beneath the Xlib display. List
 * reads the root's children and the window manager's client list, pairs clients with their
 * ancestors just below the root, and gives the pairs to Describe topmost first; Query does the
 * same for one window. Describe sends its requests for all windows before it waits for a reply, so
 * the wait hardly grows with their number. Windows can vanish at any point, so a missing reply
 * leaves a window out or ends the query quietly. Both callers then filter what Describe returns.
 */
#include "platform/backend/gtk/x_window_list.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace platform::gtk {

namespace {

// Owns one xcb reply, which comes from malloc and so goes back through free. A copy would free the
// same reply twice.
template <typename T>
struct Reply {
    T* value = nullptr;
    ~Reply() { std::free(value); }
    explicit operator bool() const { return value != nullptr; }
    T* operator->() const { return value; }
};

// The 0 has the server create the atom if the name is new to it. Each call waits for its own
// reply, a cost AtomsOf pays once per object.
xcb_atom_t AtomOf(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(c, cookie, nullptr)};
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

struct XWindowList::Atoms {
    xcb_atom_t clientList, netName, utf8, netState, hidden, maxVert, maxHorz, above, pid, frameExtents, gtkExtents;
    explicit Atoms(xcb_connection_t* c)
        : clientList(AtomOf(c, "_NET_CLIENT_LIST_STACKING")),
          netName(AtomOf(c, "_NET_WM_NAME")),
          utf8(AtomOf(c, "UTF8_STRING")),
          netState(AtomOf(c, "_NET_WM_STATE")),
          hidden(AtomOf(c, "_NET_WM_STATE_HIDDEN")),
          maxVert(AtomOf(c, "_NET_WM_STATE_MAXIMIZED_VERT")),
          maxHorz(AtomOf(c, "_NET_WM_STATE_MAXIMIZED_HORZ")),
          above(AtomOf(c, "_NET_WM_STATE_ABOVE")),
          pid(AtomOf(c, "_NET_WM_PID")),
          frameExtents(AtomOf(c, "_NET_FRAME_EXTENTS")),
          gtkExtents(AtomOf(c, "_GTK_FRAME_EXTENTS")) {}
};

namespace {

// The limit counts four-byte units, so the default reads up to 4096 bytes and a longer value is
// cut there.
xcb_get_property_cookie_t AskProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                      uint32_t longs = 1024) {
    return xcb_get_property(c, 0, w, property, type, 0, longs);
}

// With a null error pointer xcb discards the error, so a vanished window looks the same as an
// absent property: empty text.
std::string TextOf(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    Reply<xcb_get_property_reply_t> reply{xcb_get_property_reply(c, cookie, nullptr)};
    if (!reply || reply->format != 8) return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.value));
    return std::string(data, static_cast<size_t>(xcb_get_property_value_length(reply.value)));
}

// Unlike Xlib, xcb packs 32-bit items in four bytes each. The value length is in bytes, so 16
// bytes of frame extents give four items.
std::vector<uint32_t> LongsOf(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    Reply<xcb_get_property_reply_t> reply{xcb_get_property_reply(c, cookie, nullptr)};
    if (!reply || reply->format != 32) return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.value));
    return std::vector<uint32_t>(data, data + xcb_get_property_value_length(reply.value) / 4);
}

struct Asked {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    xcb_get_property_cookie_t netName, name, wmClass, state, pid, frame, gtkFrame;
};

}  // namespace

XWindowList::XWindowList(Display* display) : display_(display) {}

XWindowList::~XWindowList() = default;

// Atoms hold for as long as the server runs, so the set is looked up on first use and then kept.
const XWindowList::Atoms& XWindowList::AtomsOf() {
    if (!atoms_) atoms_ = std::make_unique<Atoms>(XGetXCBConnection(display_));
    return *atoms_;
}

// Each pair is a client and its ancestor just below the root, or the same window twice when there
// is no frame. The result keeps the order given but leaves out vanished windows, so its indexes
// need not match the input's.
std::vector<XWindowEntry> XWindowList::Describe(const std::vector<std::pair<Window, Window>>& windows) {
    xcb_connection_t* c = XGetXCBConnection(display_);
    const Atoms& atoms = AtomsOf();
    const xcb_window_t root = static_cast<xcb_window_t>(DefaultRootWindow(display_));
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    for (const auto& [client, top] : windows) {
        const auto w = static_cast<xcb_window_t>(client);
        // Map state and override-redirect are asked of the top-level window, everything else of
        // the client, which carries the properties. Geometry is relative to the parent, so the
        // client's (0, 0) is translated to get its place on the root.
        asked.push_back(Asked{xcb_get_window_attributes(c, static_cast<xcb_window_t>(top)), xcb_get_geometry(c, w),
                              xcb_translate_coordinates(c, w, root, 0, 0),
                              AskProperty(c, w, atoms.netName, atoms.utf8),
                              AskProperty(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY),
                              AskProperty(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING),
                              AskProperty(c, w, atoms.netState, XCB_ATOM_ATOM),
                              AskProperty(c, w, atoms.pid, XCB_ATOM_CARDINAL, 1),
                              AskProperty(c, w, atoms.frameExtents, XCB_ATOM_CARDINAL, 4),
                              AskProperty(c, w, atoms.gtkExtents, XCB_ATOM_CARDINAL, 4)});
    }
    std::vector<XWindowEntry> entries;
    for (size_t i = 0; i < windows.size(); ++i) {
        const Asked& a = asked[i];
        // Every reply is collected before the test for a vanished window; skipping earlier would
        // leave unclaimed replies piling up in the connection.
        Reply<xcb_get_window_attributes_reply_t> attributes{xcb_get_window_attributes_reply(c, a.attributes, nullptr)};
        Reply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, a.geometry, nullptr)};
        Reply<xcb_translate_coordinates_reply_t> position{xcb_translate_coordinates_reply(c, a.position, nullptr)};
        std::string netName = TextOf(c, a.netName), name = TextOf(c, a.name), wmClass = TextOf(c, a.wmClass);
        const auto state = LongsOf(c, a.state), pid = LongsOf(c, a.pid);
        const auto frame = LongsOf(c, a.frame), gtkFrame = LongsOf(c, a.gtkFrame);
        // Gone in the meantime: left out.
        if (!attributes || !geometry || !position) continue;
        XWindowEntry e;
        e.client = windows[i].first;
        e.topLevel = windows[i].second;
        e.overrideRedirect = attributes->override_redirect != 0;
        e.visible = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        const RECT client{position->dst_x, position->dst_y, position->dst_x + geometry->width,
                          position->dst_y + geometry->height};
        e.rect = client;
        // The extents come as left, right, top, bottom. A client from (100, 100) to (500, 400)
        // with 2, 2, 30, 2 gives (98, 70) to (502, 402).
        if (frame.size() == 4) {
            e.rect = RECT{client.left - static_cast<LONG>(frame[0]), client.top - static_cast<LONG>(frame[2]),
                          client.right + static_cast<LONG>(frame[1]), client.bottom + static_cast<LONG>(frame[3])};
        }
        e.frameBounds = e.rect;
        // Client-side decorations draw shadows inside the window; they are not the frame.
        if (gtkFrame.size() == 4) {
            e.frameBounds = RECT{client.left + static_cast<LONG>(gtkFrame[0]), client.top + static_cast<LONG>(gtkFrame[2]),
                                 client.right - static_cast<LONG>(gtkFrame[1]), client.bottom - static_cast<LONG>(gtkFrame[3])};
            // Margins wider than the window would turn the rectangle inside out; the client area
            // stands in then.
            if (e.frameBounds.right < e.frameBounds.left || e.frameBounds.bottom < e.frameBounds.top) e.frameBounds = client;
        }
        e.title = !netName.empty() ? netName : name;
        const size_t split = wmClass.find('\0');
        // WM_CLASS holds the instance and then the class, each ended by a null byte. For xterm and
        // XTerm, split is 5 and the next null is at 11, so 11 - 5 - 1 = 5 characters from 6 give
        // XTerm. If the last null is missing, substr runs to the end.
        if (split != std::string::npos) e.className = wmClass.substr(split + 1, wmClass.find('\0', split + 1) - split - 1);
        bool maxVert = false, maxHorz = false;
        for (uint32_t atom : state) {
            if (atom == atoms.hidden) e.minimized = true;
            if (atom == atoms.maxVert) maxVert = true;
            if (atom == atoms.maxHorz) maxHorz = true;
            if (atom == atoms.above) e.topmost = true;
        }
        // A window maximized in one direction only doesn't count.
        e.maximized = maxVert && maxHorz;
        // A window manager may leave a minimized window mapped, so the hidden state overrides the
        // map state.
        if (e.minimized) e.visible = false;
        if (!pid.empty()) e.processId = pid[0];
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<XWindowEntry> XWindowList::List() {
    xcb_connection_t* c = XGetXCBConnection(display_);
    const auto root = static_cast<xcb_window_t>(DefaultRootWindow(display_));
    const Atoms& atoms = AtomsOf();
    // Both requests go out before either reply is awaited, and both replies are taken before the
    // test of the tree.
    auto treeCookie = xcb_query_tree(c, root);
    auto clientsCookie = AskProperty(c, root, atoms.clientList, XCB_ATOM_WINDOW, 65536);
    Reply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, treeCookie, nullptr)};
    const auto clients = LongsOf(c, clientsCookie);
    if (!tree) return {};
    const auto* children = xcb_query_tree_children(tree.value);
    const int count = xcb_query_tree_children_length(tree.value);
    std::set<xcb_window_t> rootChildren(children, children + count);

    // Each client's ancestor just below the root, one batched level at a time.
    std::map<xcb_window_t, xcb_window_t> topOf;  // root child -> client
    std::map<xcb_window_t, xcb_window_t> walking;  // client -> current ancestor
    for (uint32_t client : clients) {
        if (rootChildren.count(client)) topOf[client] = client;
        else walking[client] = client;
    }
    // For a client inside one frame, the first pass finds the frame as its parent; the second
    // finds the root as the frame's parent and records topOf[frame] = client. A client whose chain
    // breaks, or needs more than eight passes, gets no entry.
    for (int depth = 0; depth < 8 && !walking.empty(); ++depth) {
        std::vector<std::pair<xcb_window_t, xcb_query_tree_cookie_t>> cookies;
        for (const auto& [client, at] : walking) cookies.emplace_back(client, xcb_query_tree(c, at));
        std::map<xcb_window_t, xcb_window_t> next;
        for (const auto& [client, cookie] : cookies) {
            Reply<xcb_query_tree_reply_t> up{xcb_query_tree_reply(c, cookie, nullptr)};
            if (!up) continue;
            if (up->parent == root) topOf[walking[client]] = client;
            else if (up->parent != XCB_WINDOW_NONE) next[client] = up->parent;
        }
        walking = std::move(next);
    }
    // Root children top first: managed frames stand for their clients;
    // override-redirect windows stand for themselves.
    std::vector<std::pair<Window, Window>> ordered;
    std::vector<xcb_window_t> unmanaged;
    // The server lists children from bottom to top, so the walk runs backwards.
    for (int i = count - 1; i >= 0; --i) {
        auto found = topOf.find(children[i]);
        if (found != topOf.end()) ordered.emplace_back(found->second, children[i]);
        else ordered.emplace_back(children[i], children[i]);
    }
    std::vector<XWindowEntry> described = Describe(ordered);
    std::vector<XWindowEntry> result;
    const std::set<uint32_t> clientSet(clients.begin(), clients.end());
    for (auto& e : described) {
        // Unmanaged windows count when they are override-redirect and shown.
        const bool managed = clientSet.count(static_cast<uint32_t>(e.client)) != 0;
        // Frames for which no client was found are judged here as unmanaged windows. Without a
        // client list, only override-redirect windows that are shown remain.
        if (!managed && !(e.overrideRedirect && e.visible)) continue;
        result.push_back(std::move(e));
    }
    return result;
}

// The same rules as the list for one window: a managed client stands with
// its ancestor just below the root (found within as many levels), any
// other window only as an override-redirect root child that is shown.
std::optional<XWindowEntry> XWindowList::Query(Window window) {
    if (window == None) return std::nullopt;
    xcb_connection_t* c = XGetXCBConnection(display_);
    const auto root = static_cast<xcb_window_t>(DefaultRootWindow(display_));
    const auto asked = static_cast<xcb_window_t>(window);
    auto clientsCookie = AskProperty(c, root, AtomsOf().clientList, XCB_ATOM_WINDOW, 65536);
    auto treeCookie = xcb_query_tree(c, asked);
    const auto clients = LongsOf(c, clientsCookie);
    Reply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, treeCookie, nullptr)};
    if (!tree) return std::nullopt;
    const bool managed = std::find(clients.begin(), clients.end(), asked) != clients.end();
    xcb_window_t top = asked;
    xcb_window_t parent = tree->parent;
    // The lookup of the window itself was the first level, so starting at 1 allows the same eight
    // lookups as List. Each step waits for its reply, since that names the next window to ask
    // about. An unmanaged window skips the loop, so its direct parent is what the next test sees.
    for (int depth = 1; managed && parent != root && depth < 8; ++depth) {
        if (parent == XCB_WINDOW_NONE) return std::nullopt;
        top = parent;
        Reply<xcb_query_tree_reply_t> up{xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr)};
        if (!up) return std::nullopt;
        parent = up->parent;
    }
    // Turns away unmanaged windows that lie deeper, the root itself, whose parent is none, and
    // walks that ran out of levels.
    if (parent != root) return std::nullopt;
    std::vector<XWindowEntry> described = Describe({{window, static_cast<Window>(top)}});
    // The window can still vanish between the walk and Describe.
    if (described.empty()) return std::nullopt;
    if (!managed && !(described.front().overrideRedirect && described.front().visible)) return std::nullopt;
    return std::move(described.front());
}

}  // namespace platform::gtk
