/*
 * Answers the system's drag calls for one window and leaves the decision to a callback. Entering
 * asks the callback once and stores the answer; moving repeats it, and dropping hands over the
 * data only if it was yes and a copy is still allowed.
 */
#include "app/view/drop_target.h"

#include "platform/win/window.h"

namespace {

// A move or link request is reduced to a copy, or refused.
void OfferCopyOnly(bool accepted, DWORD* effect) {
    // An offer of copy and move, 1 | 2 = 3, becomes 3 & 1 = 1; move alone, 2, becomes 0.
    if (!effect) return;
    *effect = accepted ? (*effect & DROPEFFECT_COPY) : DROPEFFECT_NONE;
}

}  // namespace

HRESULT CDropTarget::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (riid != IID_IUnknown && riid != IID_IDropTarget) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
}

HRESULT CDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    accepted = callback && targetWindow && data && callback->CanAccept(data);
    OfferCopyOnly(accepted, effect);
    // Focus moves only when a copy can really happen.
    if (accepted && effect && *effect != DROPEFFECT_NONE) ::SetFocus(targetWindow);
    return S_OK;
}

HRESULT CDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
    OfferCopyOnly(accepted, effect);
    return S_OK;
}

HRESULT CDropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
    const bool take = accepted && callback && data && effect && (*effect & DROPEFFECT_COPY) != 0;
    OfferCopyOnly(take, effect);
    if (take) callback->Drop(data, point);
    return S_OK;
}
