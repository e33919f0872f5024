/*
 * Answers questions about how windows relate to each other and moves child windows between
 * parents. Handles are first resolved to nodes, and relations are then followed through parent,
 * children and owner. Top-level windows have no parent node, so their order comes from the
 * stacking order and the desktop stands in as their parent. For windows of other programs, state
 * such as visibility is queried at the time of the call instead of being read from the node.
 */
#include "platform/win/error.h"
#include "platform/win/window_internal.h"

#include <unistd.h>

#include <algorithm>

using namespace platform;

namespace {

// The siblings of a window, top first: the children of its parent, or the
// top-level windows in stacking order.
std::vector<NodePtr> SiblingsOf(const NodePtr& node) {
    if (node->IsChild()) return node->parent->children;
    // Message-only windows count only each other as siblings, so stepping through them does not
    // lead to ordinary top-level windows.
    if (node->messageOnly) {
        std::vector<NodePtr> result;
        for (const NodePtr& n : OwnTopLevelWindows()) {
            if (n->messageOnly) result.push_back(n);
        }
        return result;
    }
    return TopLevelStackingOrder();
}

HWND HandleOf(const NodePtr& node) { return node ? node->handle : nullptr; }

HWND Neighbour(const NodePtr& node, UINT relation) {
    const auto siblings = SiblingsOf(node);
    if (siblings.empty()) return nullptr;
    if (relation == GW_HWNDFIRST) return HandleOf(siblings.front());
    if (relation == GW_HWNDLAST) return HandleOf(siblings.back());
    // First and last need only the list, but next and previous need the window's own place in it.
    // A window missing from the list has neither.
    auto it = std::find(siblings.begin(), siblings.end(), node);
    if (it == siblings.end()) return nullptr;
    if (relation == GW_HWNDNEXT) return std::next(it) == siblings.end() ? nullptr : HandleOf(*std::next(it));
    return it == siblings.begin() ? nullptr : HandleOf(*std::prev(it));
}

}  // namespace

BOOL IsWindow(HWND window) {
    NodePtr node = FindWindowNode(window);
    if (!node) return FALSE;
    if (!node->foreign) return TRUE;
    ScreenWindow info;
    // A node for another program's window may outlive that window, so having the node is not
    // enough proof.
    return QueryForeignWindow(*node, info) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    NodePtr node = FindWindowNode(window);
    if (!node) return FALSE;
    if (node->foreign) {
        ScreenWindow info;
        return QueryForeignWindow(*node, info) && info.visible ? TRUE : FALSE;
    }
    return IsEffectivelyVisible(node.get()) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    NodePtr node = FindWindowNode(window);
    if (!node) return FALSE;
    if (node->foreign) {
        ScreenWindow info;
        return QueryForeignWindow(*node, info) && info.minimized ? TRUE : FALSE;
    }
    return (node->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    NodePtr node = FindWindowNode(window);
    if (!node) return FALSE;
    if (node->foreign) {
        ScreenWindow info;
        return QueryForeignWindow(*node, info) && info.maximized ? TRUE : FALSE;
    }
    return (node->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND window) {
    NodePtr p = FindWindowNode(parent);
    NodePtr c = FindWindowNode(window);
    if (!p || !c) return FALSE;
    // Climbs from the window towards its root, so grandchildren count too. The test looks at the
    // parent first, hence a window is not its own child.
    for (const WindowNode* n = c.get(); n->IsChild(); n = n->parent) {
        if (n->parent == p.get()) return TRUE;
    }
    return FALSE;
}

HWND GetDesktopWindow() { return DesktopNode()->handle; }

HWND GetParent(HWND window) {
    NodePtr node = LookupWindow(window);
    if (!node) return nullptr;
    if (node->IsChild()) return node->parent->handle;
    // For a popup the answer is its owner, which may be null; other top-level windows yield null
    // even when they have an owner.
    if (node->style & WS_POPUP) return node->owner;
    return nullptr;
}

HWND SetParent(HWND window, HWND newParent) {
    NodePtr node = LookupOwnWindow(window);
    if (!node) return nullptr;
    NodePtr parent = newParent ? LookupOwnWindow(newParent) : nullptr;
    if (newParent && !parent) return nullptr;
    // Putting a window under itself or one of its descendants would close a loop, and upward walks
    // such as the one in IsChild would not end.
    if (parent && (parent == node || IsAncestorOf(node.get(), parent.get()))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HWND old = node->IsChild() ? node->parent->handle : GetDesktopWindow();
    if (!node->IsChild() || !parent) return old;  // only child windows move between parents here
    // Must come before the parent pointer changes, because it removes the window from the old
    // parent's list. The local node reference keeps the window alive while it is in neither list.
    std::erase(node->parent->children, node);
    node->parent = parent.get();
    // The front of the list is the top, so the window arrives above its new siblings.
    parent->children.insert(parent->children.begin(), node);
    InvalidateNode(node, nullptr, true, true);
    return old;
}

HWND GetAncestor(HWND window, UINT flags) {
    NodePtr node = LookupWindow(window);
    if (!node || node.get() == DesktopNode().get()) return nullptr;
    switch (flags) {
        case GA_PARENT: return node->IsChild() ? node->parent->handle : GetDesktopWindow();
        case GA_ROOT: return RootOf(node.get())->handle;
        case GA_ROOTOWNER: {
            HWND root = RootOf(node.get())->handle;
            // Follows owners from the root upwards: for a dialog owned by a tool window that is
            // owned by the main window, the result is the main window.
            for (NodePtr n = FindWindowNode(root); n && n->owner;) {
                root = n->owner;
                n = FindWindowNode(root);
            }
            return root;
        }
        default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetWindow(HWND window, UINT relation) {
    NodePtr node = LookupWindow(window);
    if (!node) return nullptr;
    switch (relation) {
        case GW_CHILD:
            // The desktop's children are the top-level windows, taken from the stacking order and
            // not from the node's own list.
            if (node.get() == DesktopNode().get()) {
                auto order = TopLevelStackingOrder();
                return order.empty() ? nullptr : order.front()->handle;
            }
            return node->children.empty() ? nullptr : node->children.front()->handle;
        case GW_OWNER: return node->IsChild() ? nullptr : node->owner;
        case GW_HWNDFIRST:
        case GW_HWNDLAST:
        case GW_HWNDNEXT:
        case GW_HWNDPREV:
            if (node.get() == DesktopNode().get()) return nullptr;
            return Neighbour(node, relation);
        case GW_ENABLEDPOPUP: return nullptr;
        default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// Null stands for the desktop, which gives the topmost top-level window.
HWND GetTopWindow(HWND window) { return GetWindow(window ? window : GetDesktopWindow(), GW_CHILD); }

int GetDlgCtrlID(HWND window) {
    NodePtr node = LookupWindow(window);
    // The 0 for a failed lookup or a top-level window looks the same as a child whose id is 0.
    if (!node || !node->IsChild()) return 0;
    return static_cast<int>(node->id);
}

HWND GetDlgItem(HWND dialog, int id) {
    NodePtr node = LookupWindow(dialog);
    if (!node) return nullptr;
    // Searches direct children only, top first, so the uppermost one wins when ids repeat.
    for (const NodePtr& child : node->children) {
        if (child->id == id) return child->handle;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
    NodePtr node = LookupWindow(window);
    if (!node) return 0;
    if (node->foreign) {
        ScreenWindow info;
        // On failure the caller's processId is left unwritten, so the return value must be checked
        // first.
        if (!QueryForeignWindow(*node, info)) return 0;
        if (processId) *processId = info.processId;
        // Another program's thread: a number that is not one of ours.
        return info.processId ? info.processId : 1;
    }
    if (processId) *processId = static_cast<DWORD>(::getpid());
    // A node without a recorded thread reports the calling thread, which keeps 0 reserved for
    // failure.
    return node->threadId ? node->threadId : CurrentThreadId();
}
