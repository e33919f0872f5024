#include "platform/win/drag_drop.h"

#include "platform/win/com_init.h"
#include "platform/win/drag_drop_data_object.h"
#include "platform/win/drag_drop_router.h"
#include "platform/win/error.h"
#include "platform/win/input.h"
#include "platform/win/window_node.h"

#include <map>

namespace platform {

NodePtr OwnWindowAtScreenPoint(const NodePtr& root, POINT screen);  // window_lookup.cpp

namespace {

// A reference held for as long as the holder lives.
class TargetRef {
public:
    TargetRef() = default;
    explicit TargetRef(IDropTarget* target) : target_(target) {
        if (target_) target_->AddRef();
    }
    TargetRef(const TargetRef& other) : TargetRef(other.target_) {}
    TargetRef& operator=(TargetRef other) {
        std::swap(target_, other.target_);
        return *this;
    }
    ~TargetRef() {
        if (target_) target_->Release();
    }
    IDropTarget* get() const { return target_; }
    explicit operator bool() const { return target_ != nullptr; }

private:
    IDropTarget* target_ = nullptr;
};

// One drag of another program while it is over our windows.
struct DragSession {
    std::uint64_t id = 0;
    HWND window = nullptr;  // the registered window it is over
    TargetRef target;
    DragDataObject* data = nullptr;
    DWORD effect = DROPEFFECT_NONE;  // the target's last answer
};

struct Registry {
    std::map<HWND, TargetRef> targets;
    DragSession drag;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

void SetRootAcceptsDrops(const WindowNode* root) {
    if (!root || !root->native) return;
    bool accepts = false;
    for (const auto& [handle, target] : TheRegistry().targets) {
        NodePtr node = FindWindowNode(handle);
        if (node && RootOf(node.get()) == root) accepts = true;
    }
    CurrentBackend().SetNativeWindowAcceptsDrops(root->native, accepts);
}

// The window under the point that has a target: the window itself or its
// nearest ancestor with one. None over a disabled window, so nothing is
// dropped behind a modal dialog.
HWND RegisteredWindowAt(const BackendEvent& event) {
    NodePtr root = TopLevelForNative(event.window);
    if (!root || !root->IsVisible() || root->destroying) return nullptr;
    NodePtr under = OwnWindowAtScreenPoint(root, event.position);
    const auto& targets = TheRegistry().targets;
    for (WindowNode* node = under.get(); node; node = node->parent) {
        if (!targets.contains(node->handle)) continue;
        return IsEffectivelyEnabled(node) ? node->handle : nullptr;
    }
    return nullptr;
}

DWORD KeyState() {
    Backend& backend = CurrentBackend();
    DWORD state = MK_LBUTTON;
    if (backend.IsKeyPhysicallyDown(VK_SHIFT)) state |= MK_SHIFT;
    if (backend.IsKeyPhysicallyDown(VK_CONTROL)) state |= MK_CONTROL;
    if (backend.IsKeyPhysicallyDown(VK_MENU)) state |= 0x20;  // MK_ALT of drags
    return state;
}

POINTL PointOf(const BackendEvent& event) { return POINTL{event.position.x, event.position.y}; }

// Never more than the source allows.
DWORD Allowed(DWORD effect, const BackendEvent& event) { return effect & event.dropEffects & ~DROPEFFECT_SCROLL; }

void LeaveTarget(DragSession& drag) {
    TargetRef target = drag.target;
    drag.target = TargetRef();
    drag.window = nullptr;
    if (target) target.get()->DragLeave();
}

void EndSession(DragSession& drag) {
    LeaveTarget(drag);
    if (drag.data) drag.data->Release();
    drag.data = nullptr;
    drag.id = 0;
    drag.effect = DROPEFFECT_NONE;
}

void StartSessionFor(DragSession& drag, const BackendEvent& event) {
    if (drag.id == event.dragId && drag.data) {
        if (event.drag) drag.data->Replace(event.drag);
        return;
    }
    EndSession(drag);
    drag.id = event.dragId;
    drag.data = DragDataObject::Create(event.drag);
}

// Follows the pointer to the target under it; the effect of the enter or
// over, none where no target is.
DWORD MoveTo(DragSession& drag, const BackendEvent& event) {
    const HWND under = RegisteredWindowAt(event);
    if (under != drag.window) {
        LeaveTarget(drag);
        if (!under) return DROPEFFECT_NONE;
        TargetRef target = TheRegistry().targets[under];
        drag.window = under;
        drag.target = target;
        DWORD effect = event.dropEffects;
        if (FAILED(target.get()->DragEnter(drag.data, KeyState(), PointOf(event), &effect))) return DROPEFFECT_NONE;
        return Allowed(effect, event);
    }
    if (!drag.target) return DROPEFFECT_NONE;
    TargetRef target = drag.target;
    DWORD effect = event.dropEffects;
    if (FAILED(target.get()->DragOver(KeyState(), PointOf(event), &effect))) return DROPEFFECT_NONE;
    return Allowed(effect, event);
}

// The drop goes where the drag was last seen; a target that answered none
// there is left instead, as a refusal.
DWORD DropAt(DragSession& drag, const BackendEvent& event) {
    if (RegisteredWindowAt(event) != drag.window) drag.effect = MoveTo(drag, event);
    if (drag.effect == DROPEFFECT_NONE) return DROPEFFECT_NONE;
    TargetRef target = drag.target;
    drag.target = TargetRef();
    drag.window = nullptr;
    DWORD effect = event.dropEffects;
    if (FAILED(target.get()->Drop(drag.data, KeyState(), PointOf(event), &effect))) return DROPEFFECT_NONE;
    return Allowed(effect, event);
}

}  // namespace

void HandleDragEvent(const BackendEvent& event) {
    DragSession& drag = TheRegistry().drag;
    switch (event.kind) {
        case EventKind::DragEnter:
        case EventKind::DragOver: {
            StartSessionFor(drag, event);
            drag.effect = MoveTo(drag, event);
            CurrentBackend().AnswerDrag(event.dragId, drag.effect);
            return;
        }
        case EventKind::Drop: {
            StartSessionFor(drag, event);
            const DWORD effect = DropAt(drag, event);
            EndSession(drag);
            CurrentBackend().AnswerDrag(event.dragId, effect);
            return;
        }
        case EventKind::DragLeave:
            if (drag.id == event.dragId) EndSession(drag);
            return;
        default: return;
    }
}

}  // namespace platform

using namespace platform;

HRESULT OleInitialize(LPVOID) { return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

void OleUninitialize() { CoUninitialize(); }

HRESULT RegisterDragDrop(HWND window, IDropTarget* target) {
    if (!target) return E_INVALIDARG;
    NodePtr node = LookupOwnWindow(window);
    if (!node || node->messageOnly) return DRAGDROP_E_INVALIDHWND;
    auto& targets = TheRegistry().targets;
    if (targets.contains(window)) return DRAGDROP_E_ALREADYREGISTERED;
    targets.emplace(window, TargetRef(target));
    SetRootAcceptsDrops(RootOf(node.get()));
    return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
    Registry& registry = TheRegistry();
    auto found = registry.targets.find(window);
    if (found == registry.targets.end()) return DRAGDROP_E_NOTREGISTERED;
    if (registry.drag.window == window) LeaveTarget(registry.drag);
    // The target's last reference may go here, so it leaves the table first.
    TargetRef target = found->second;
    registry.targets.erase(found);
    if (NodePtr node = FindWindowNode(window)) SetRootAcceptsDrops(RootOf(node.get()));
    return S_OK;
}
