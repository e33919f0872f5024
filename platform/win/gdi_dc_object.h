#pragma once

// The object behind an HDC: where it draws (a memory DC's selected bitmap,
// or a surface with an origin and a clip for window and printer DCs) and
// the GDI state that drawing calls read.
//
// Coordinates: logical units pass through the window and viewport origins
// (and the map mode's scale) to device pixels; device pixels of a surface
// DC are offset by its origin to surface pixels.

#include "platform/imaging/cairo_holders.h"
#include "platform/win/gdi_device_caps.h"
#include "platform/win/gdi_bitmap_object.h"
#include "platform/win/gdi_object.h"

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

struct DcState {
    SelectionRef bitmap;
    SelectionRef font;
    SelectionRef brush;
    SelectionRef pen;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = 2;  // OPAQUE
    POINT viewportOrg;
    POINT windowOrg;
    int mapMode = 1;      // MM_TEXT
    int stretchMode = 1;  // BLACKONWHITE
    UINT textAlign = 0;
    POINT position;
    // The clip region the program set, in device pixels; none = no clip.
    std::optional<CairoRegionHolder> clip;
};

// State that a kind of DC carries beside the GDI state (a printer DC's
// print job); destroyed with the DC.
class DcExtension {
public:
    virtual ~DcExtension() = default;
};

class DeviceContextObject final : public GdiObject {
public:
    static std::shared_ptr<DeviceContextObject> CreateMemory();
    static std::shared_ptr<DeviceContextObject> CreateOnSurface(cairo_surface_t* surface, POINT origin, const RECT& clip);

    bool IsMemory() const { return Type() == OBJ_MEMDC; }
    DcState& State() { return state_; }
    const DcState& State() const { return state_; }
    DeviceCaps& Caps() { return caps_; }
    const DeviceCaps& Caps() const { return caps_; }

    // The selected bitmap of a memory DC; null for surface DCs.
    BitmapObject* SelectedBitmap() const { return state_.bitmap.As<BitmapObject>(); }
    std::shared_ptr<BitmapObject> SelectedBitmapShared() const {
        return std::static_pointer_cast<BitmapObject>(state_.bitmap.Object());
    }
    // The surface drawing lands on, without synchronisation.
    cairo_surface_t* RawTarget() const;
    // Where device (0, 0) lies on the target surface.
    POINT Origin() const { return origin_; }
    // The part of the target the DC may draw on, in surface pixels, before
    // the program's clip region.
    RECT DeviceArea() const;
    // The effective clip in device pixels: the device area, the visible
    // region and the clip region.
    CairoRegionHolder EffectiveClip() const;
    // Limits a surface DC further, in surface pixels (the part of a window
    // that a paint may touch); none = the whole area.
    void SetVisibleRegion(std::optional<CairoRegionHolder> region) { visible_ = std::move(region); }
    // Device width and height for GetDeviceCaps.
    SIZE DeviceSize() const;

    // Logical to device coordinates and back, with the map mode.
    POINT LogicalToDevice(POINT p) const;
    POINT DeviceToLogical(POINT p) const;
    RECT LogicalToDevice(const RECT& r) const;  // normalised
    RECT DeviceToLogical(const RECT& r) const;  // normalised
    // Device pixels per logical unit in each axis (negative when y grows upwards).
    bool IsMapModeText() const { return state_.mapMode == 1; }
    double ScaleX() const;
    double ScaleY() const;

    // A surface DC draws on another surface from now on (a printer DC's next
    // document); origin and area stay.
    void ReplaceSurface(cairo_surface_t* surface) { surface_ = CairoSurfaceHolder::Reference(surface); }
    DcExtension* Extension() const { return extension_.get(); }
    void SetExtension(std::unique_ptr<DcExtension> extension) { extension_ = std::move(extension); }

    // Drops the current and every saved state, releasing their objects.
    void ReleaseSelections();

    int SaveState();
    bool RestoreState(int saved);

private:
    explicit DeviceContextObject(DWORD type) : GdiObject(type) {}

    CairoSurfaceHolder surface_;
    POINT origin_;
    RECT area_;
    std::optional<CairoRegionHolder> visible_;
    DeviceCaps caps_;
    DcState state_;
    std::vector<DcState> saved_;
    std::unique_ptr<DcExtension> extension_;
};

// A cairo context for one drawing call on a DC, set up in device pixels and
// clipped; when it ends, what was drawn reaches the bitmap's pixel memory.
class DcDrawing {
public:
    explicit DcDrawing(DeviceContextObject& dc, bool writes = true);
    ~DcDrawing();
    DcDrawing(const DcDrawing&) = delete;
    DcDrawing& operator=(const DcDrawing&) = delete;

    bool IsValid() const { return cr_ && cairo_status(cr_.get()) == CAIRO_STATUS_SUCCESS; }
    cairo_t* Cr() const { return cr_.get(); }
    cairo_surface_t* Target() const { return target_; }

private:
    std::shared_ptr<BitmapObject> bitmap_;
    cairo_surface_t* target_ = nullptr;
    ContextPtr cr_;
    bool writes_;
};

std::shared_ptr<DeviceContextObject> LookupDc(HDC dc);

// Cairo path of a region (device pixels).
void AppendRegionPath(cairo_t* cr, const cairo_region_t* region);

}  // namespace platform
