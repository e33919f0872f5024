/*
 * Maps window handles to their nodes and answers questions about the chain of parents above a
 * node. One mutex guards the handle map and the list of top-level windows; it is held only inside
 * the short functions here, which hand out shared pointers or copies, so callers work on without
 * it. Being in the map and being in the top-level list are separate steps, each with its own add
 * and remove. Positions are found by adding up offsets from a child towards its top-level window.
 */
#include "platform/win/window_node.h"

#include "platform/win/error.h"
#include "platform/win/thread.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace platform {

bool RegisterWindowLayerExports();  // window_exports.cpp

namespace {

struct WindowTable {
    std::mutex mutex;
    std::unordered_map<ULONG_PTR, NodePtr> nodes;
    ULONG_PTR nextHandle = 0x10010;
    std::vector<NodePtr> topLevel;  // UI thread only
};

bool RegisterWindowLayerExportsOnce();
// Setting this constant runs the registration while statics are initialised.
const bool exportsRegistered = RegisterWindowLayerExportsOnce();

WindowTable& Table() {
    static WindowTable* table = new WindowTable;  // lives until exit, windows may outlive statics
    return *table;
}

bool RegisterWindowLayerExportsOnce() { return RegisterWindowLayerExports(); }

}  // namespace

WindowNode::~WindowNode() {
    if (invalid) cairo_region_destroy(invalid);
    if (damage) cairo_region_destroy(damage);
    // Before backingOwner goes: the surface may use the owner's memory.
    if (backing) cairo_surface_destroy(backing);
}

HWND RegisterWindowNode(const NodePtr& node) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // Steps of 4 keep the low bits clear, as Windows handles are.
    const ULONG_PTR value = table.nextHandle;
    table.nextHandle += 4;
    node->handle = reinterpret_cast<HWND>(value);
    table.nodes[value] = node;
    return node->handle;
}

void UnregisterWindowNode(HWND handle) {
    auto& table = Table();
    NodePtr keep;  // released outside the lock: its destructor may be long
    // Has to come after `keep`: locals are destroyed in reverse order, so the mutex is free before
    // the node can go.
    std::lock_guard lock(table.mutex);
    auto it = table.nodes.find(reinterpret_cast<ULONG_PTR>(handle));
    if (it == table.nodes.end()) return;
    keep = std::move(it->second);
    table.nodes.erase(it);
}

NodePtr FindWindowNode(HWND handle) {
    if (!handle) return nullptr;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.nodes.find(reinterpret_cast<ULONG_PTR>(handle));
    return it == table.nodes.end() ? nullptr : it->second;
}

NodePtr LookupWindow(HWND handle) {
    NodePtr node = FindWindowNode(handle);
    if (!node) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return node;
}

NodePtr LookupOwnWindow(HWND handle) {
    NodePtr node = LookupWindow(handle);
    if (!node) return nullptr;
    // DesktopNode sets no thread id, so the desktop must be turned away before the thread test,
    // which would report a different error.
    if (node->foreign || node.get() == DesktopNode().get()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (node->threadId != CurrentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return nullptr;
    }
    return node;
}

// Built on first use, which takes the table's lock through RegisterWindowNode; making that first
// call with the lock held would deadlock. With no procedure set, the desktop's messages go to
// DefWindowProcW.
const NodePtr& DesktopNode() {
    static NodePtr desktop = [] {
        auto node = std::make_shared<WindowNode>();
        node->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        node->created = true;
        auto windowClass = std::make_shared<WindowClass>();
        windowClass->name = L"#32769";
        node->windowClass = windowClass;
        RegisterWindowNode(node);
        return node;
    }();
    return desktop;
}

std::vector<NodePtr> OwnTopLevelWindows() {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // A copy, so callers may run handlers that add or remove windows while they walk it.
    return table.topLevel;
}

void AddTopLevelWindow(const NodePtr& node) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    table.topLevel.insert(table.topLevel.begin(), node);
}

void RemoveTopLevelWindow(const WindowNode* node) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    std::erase_if(table.topLevel, [node](const NodePtr& n) { return n.get() == node; });
}

NodePtr TopLevelForNative(NativeWindowId native) {
    // Nodes without a native window hold 0 as well, so 0 would match one of those.
    if (native == 0) return nullptr;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    for (const auto& node : table.topLevel) {
        if (node->native == native && !node->destroyed) return node;
    }
    return nullptr;
}

WindowNode* RootOf(WindowNode* node) {
    while (node && node->IsChild()) node = node->parent;
    return node;
}

POINT ClientOriginInRoot(const WindowNode* node) {
    // Each step adds the child's place in its parent's client area and that area's place in the
    // parent: client offset 2, left 30 and a parent offset of 5 make 37.
    POINT p{node->clientInWindow.left, node->clientInWindow.top};
    while (node->IsChild()) {
        p.x += node->rect.left;
        p.y += node->rect.top;
        node = node->parent;
        p.x += node->clientInWindow.left;
        p.y += node->clientInWindow.top;
    }
    return p;
}

POINT ClientOriginOnScreen(const WindowNode* node) {
    POINT p = ClientOriginInRoot(node);
    const WindowNode* root = node;
    while (root->IsChild()) root = root->parent;
    if (root == DesktopNode().get()) return p;
    p.x += root->rect.left;
    p.y += root->rect.top;
    return p;
}

bool IsAncestorOf(const WindowNode* ancestor, const WindowNode* node) {
    for (const WindowNode* n = node ? node->parent : nullptr; n; n = n->parent) {
        if (n == ancestor) return true;
    }
    return false;
}

// One hidden window on the way up to the top-level one is enough for false; a null node gives
// true.
bool IsEffectivelyVisible(const WindowNode* node) {
    for (; node; node = node->IsChild() ? node->parent : nullptr) {
        if (!node->IsVisible()) return false;
    }
    return true;
}

bool IsEffectivelyEnabled(const WindowNode* node) {
    for (; node; node = node->IsChild() ? node->parent : nullptr) {
        if (node->style & WS_DISABLED) return false;
    }
    return true;
}

LRESULT CallWindowNode(const NodePtr& node, UINT message, WPARAM wParam, LPARAM lParam) {
    // `node` may refer to an entry in a list that the handler changes; the copy holds the window
    // whatever becomes of that entry.
    NodePtr keep = node;  // the handler may destroy the window
    WNDPROC procedure = keep->procedure;
    if (!procedure) return DefWindowProcW(keep->handle, message, wParam, lParam);
    return procedure(keep->handle, message, wParam, lParam);
}

DWORD CurrentThreadId() { return GetCurrentThreadId(); }

}  // namespace platform
