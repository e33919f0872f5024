/*
 * Represents other programs' windows by proxy WindowNodes, kept in one table by native id. Listing
 * or looking up windows asks the backend for their present state, then creates, refreshes or drops
 * proxies to match. A proxy is reused for as long as its window is found, so callers keep getting
 * the same node. The table's mutex is released before a dropped proxy is unregistered.
 */
#include "platform/win/window_internal.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform {

namespace {

struct ProxyTable {
    std::mutex mutex;
    std::map<NativeWindowId, NodePtr> proxies;
};

// Never deleted, so the table and its mutex stay usable while static objects are destroyed at
// exit.
ProxyTable& Proxies() {
    static ProxyTable* table = new ProxyTable;
    return *table;
}

void RefreshProxy(WindowNode& node, const ScreenWindow& info) {
    node.rect = info.rect;
    // The whole window counts as client area, relative to its own corner: a rect from 100,50 to
    // 500,350 gives 0,0,400,300.
    node.clientInWindow = RECT{0, 0, info.rect.right - info.rect.left, info.rect.bottom - info.rect.top};
    node.style = WS_OVERLAPPEDWINDOW | (info.visible ? WS_VISIBLE : 0) | (info.minimized ? WS_MINIMIZE : 0) |
                 (info.maximized ? WS_MAXIMIZE : 0);
    node.exStyle = info.topmost ? WS_EX_TOPMOST : 0;
    node.text = info.title;
    if (node.windowClass->name != info.className) node.windowClass->name = info.className;
}

NodePtr ProxyFor(const ScreenWindow& info) {
    auto& table = Proxies();
    std::lock_guard lock(table.mutex);
    auto it = table.proxies.find(info.id);
    if (it != table.proxies.end()) {
        RefreshProxy(*it->second, info);
        return it->second;
    }
    auto node = std::make_shared<WindowNode>();
    node->foreign = true;
    node->foreignId = info.id;
    node->created = true;
    node->windowClass = std::make_shared<WindowClass>();
    node->windowClass->name = info.className;
    RefreshProxy(*node, info);
    RegisterWindowNode(node);
    table.proxies[info.id] = node;
    return node;
}

void DropProxy(NativeWindowId id) {
    // Keeps the node alive after the erase, until it has been marked and unregistered outside the
    // lock.
    NodePtr gone;
    {
        auto& table = Proxies();
        std::lock_guard lock(table.mutex);
        auto it = table.proxies.find(id);
        if (it == table.proxies.end()) return;
        gone = it->second;
        table.proxies.erase(it);
    }
    gone->destroyed = true;
    UnregisterWindowNode(gone->handle);
}

}  // namespace

std::vector<NodePtr> TopLevelStackingOrder() {
    std::vector<NodePtr> order;
    std::vector<NativeWindowId> seen;
    for (const ScreenWindow& window : CurrentBackend().ScreenWindows()) {
        if (window.own) {
            if (NodePtr node = TopLevelForNative(window.id)) order.push_back(node);
            continue;
        }
        order.push_back(ProxyFor(window));
        seen.push_back(window.id);
    }
    // Proxies of windows that left the screen become stale handles.
    std::sort(seen.begin(), seen.end());
    // Collected first and dropped after the unlock, because DropProxy takes the same mutex and
    // erases from the map walked here.
    std::vector<NativeWindowId> stale;
    {
        auto& table = Proxies();
        std::lock_guard lock(table.mutex);
        for (const auto& [id, node] : table.proxies) {
            if (!std::binary_search(seen.begin(), seen.end(), id)) stale.push_back(id);
        }
    }
    for (NativeWindowId id : stale) DropProxy(id);
    return order;
}

// One window looked up, not the whole list: queries about other programs'
// windows come one window at a time, often for every window in turn.
NodePtr ProxyForForeign(NativeWindowId id) {
    ScreenWindow window;
    if (CurrentBackend().ScreenWindowOf(id, window) && !window.own) return ProxyFor(window);
    DropProxy(id);
    return nullptr;
}

// Writes out only on success; a window that is gone also loses its proxy.
bool QueryForeignWindow(const WindowNode& node, ScreenWindow& out) {
    if (!node.foreign) return false;
    ScreenWindow window;
    if (CurrentBackend().ScreenWindowOf(node.foreignId, window) && !window.own) {
        out = std::move(window);
        return true;
    }
    DropProxy(node.foreignId);
    return false;
}

}  // namespace platform
