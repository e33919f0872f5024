#pragma once

// The drop target the system calls for a window. It lives inside its owner:
// the reference count only answers the system, and the last release does
// not delete it. Only copying is offered: a source that allows only moving
// or linking gets no drop.

#include "app/view/drop_target_callback.h"

#include <atomic>

class CDropTarget : public IDropTarget {
public:
    CDropTarget() = default;
    CDropTarget(const CDropTarget&) = delete;
    CDropTarget& operator=(const CDropTarget&) = delete;
    ~CDropTarget() override = default;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }

    // The answer for the whole drag is decided here, once.
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override { return S_OK; }
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

    void SetWindow(HWND window) { targetWindow = window; }
    HWND GetWindow() const { return targetWindow; }
    // Not owned.
    void SetCallback(CDropTargetCallback* value) { callback = value; }
    bool IsAccepted() const { return accepted; }
    ULONG GetReferenceCount() const { return references; }

private:
    std::atomic<ULONG> references{0};
    HWND targetWindow = nullptr;
    bool accepted = false;
    CDropTargetCallback* callback = nullptr;
};
