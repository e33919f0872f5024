#pragma once

// The object behind an HRGN: a set of rectangles (cairo region).

#include "platform/imaging/cairo_holders.h"
#include "platform/win/gdi_object.h"

namespace platform {

class RegionObject final : public GdiObject {
public:
    RegionObject() : GdiObject(OBJ_REGION) {}
    explicit RegionObject(const CairoRegionHolder& region) : GdiObject(OBJ_REGION), region_(region) {}

    CairoRegionHolder& Region() { return region_; }
    const CairoRegionHolder& Region() const { return region_; }

private:
    CairoRegionHolder region_;
};

}  // namespace platform
