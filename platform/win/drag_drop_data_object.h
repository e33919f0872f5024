#pragma once

// The data object the layer hands to drop targets: what one drag carries,
// replaced by its contents when the drop brings them.

#include "platform/win/drag_drop.h"

#include <atomic>
#include <memory>

namespace platform {

class DragDataObject final : public IDataObject {
public:
    // With one reference; a null drag offers nothing.
    static DragDataObject* Create(std::shared_ptr<const DragData> data);
    void Replace(std::shared_ptr<const DragData> data);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(FORMATETC* format) override;

private:
    explicit DragDataObject(std::shared_ptr<const DragData> data) : data_(std::move(data)) {}
    ~DragDataObject() override = default;

    HRESULT CheckRequest(const FORMATETC* format) const;
    HGLOBAL MakeBlock(CLIPFORMAT format) const;

    std::atomic<ULONG> references_{1};
    std::shared_ptr<const DragData> data_;
};

}  // namespace platform
