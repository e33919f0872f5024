/*
 * Implements the DC itself: its target, coordinate mapping, clipping and saved states, and the
 * scoped drawing access built on them. A memory DC draws on its selected bitmap, while any other
 * DC draws on a referenced surface with an origin and a readable area. Logical points pass through
 * the window origin, scale and viewport origin to become device pixels, and DcDrawing adds the
 * DC's origin to reach surface pixels. Selection changes must keep each bitmap's link to its DC in
 * step with the state, which ReleaseSelections and RestoreState take care of.
 */
#include "platform/win/gdi_dc_object.h"

#include "platform/win/gdi_stock_objects.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// These have to equal the MM_ constants in gdi_dc.h, because SetMapMode stores those values
// unchanged; an unmatched mode would fall back to a scale of 1.
constexpr int kMapModeText = 1;
constexpr int kMapModeHiMetric = 3;
constexpr int kMapModeHiEnglish = 5;

LONG RoundToLong(double value) { return static_cast<LONG>(std::lround(value)); }

RECT Normalised(LONG x1, LONG y1, LONG x2, LONG y2) {
    return RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Leaves out the bitmap, which only memory DCs receive, in CreateMemory.
void SelectDefaults(DcState& state) {
    state.font = StockSelection(StockObjectIndex::SystemFont);
    state.brush = StockSelection(StockObjectIndex::WhiteBrush);
    state.pen = StockSelection(StockObjectIndex::BlackPen);
}

}  // namespace

std::shared_ptr<DeviceContextObject> DeviceContextObject::CreateMemory() {
    std::shared_ptr<DeviceContextObject> dc(new DeviceContextObject(OBJ_MEMDC));
    dc->caps_ = ScreenDeviceCaps();
    SelectDefaults(dc->state_);
    dc->state_.bitmap = StockSelection(StockObjectIndex::DefaultBitmap);
    return dc;
}

std::shared_ptr<DeviceContextObject> DeviceContextObject::CreateOnSurface(cairo_surface_t* surface, POINT origin,
                                                                         const RECT& clip) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    std::shared_ptr<DeviceContextObject> dc(new DeviceContextObject(OBJ_DC));
    dc->caps_ = ScreenDeviceCaps();
    SelectDefaults(dc->state_);
    dc->surface_ = CairoSurfaceHolder::Reference(surface);
    dc->origin_ = origin;
    RECT area = clip;
    // Only image surfaces report their size, so for other kinds the caller's clip is taken as
    // given.
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        area.left = std::max<LONG>(area.left, 0);
        area.top = std::max<LONG>(area.top, 0);
        area.right = std::min<LONG>(area.right, cairo_image_surface_get_width(surface));
        area.bottom = std::min<LONG>(area.bottom, cairo_image_surface_get_height(surface));
    }
    // A clip wholly outside the surface collapses to an empty area instead of a negative one: 150
    // to 200 on a surface 100 wide becomes 150 to 150.
    if (area.right < area.left) area.right = area.left;
    if (area.bottom < area.top) area.bottom = area.top;
    dc->area_ = area;
    return dc;
}

cairo_surface_t* DeviceContextObject::RawTarget() const {
    if (!IsMemory()) return surface_.Get();
    BitmapObject* bitmap = SelectedBitmap();
    return bitmap ? bitmap->Surface() : nullptr;
}

RECT DeviceContextObject::DeviceArea() const {
    if (!IsMemory()) return area_;
    BitmapObject* bitmap = SelectedBitmap();
    if (!bitmap) return RECT{};
    return RECT{0, 0, bitmap->Width(), bitmap->Height()};
}

// Works in device pixels. The area and visible_ are in surface pixels and have the origin
// subtracted, while state_.clip is intersected as it stands. An area from x 100 to 300 with origin
// 100 becomes 0 to 200.
CairoRegionHolder DeviceContextObject::EffectiveClip() const {
    const RECT area = DeviceArea();
    const cairo_rectangle_int_t box{area.left - origin_.x, area.top - origin_.y, area.right - area.left,
                                    area.bottom - area.top};
    CairoRegionHolder result(cairo_region_create_rectangle(&box));
    if (visible_) {
        CairoRegionHolder visible = *visible_;
        cairo_region_translate(visible.Get(), -origin_.x, -origin_.y);
        cairo_region_intersect(result.Get(), visible.Get());
    }
    if (state_.clip) cairo_region_intersect(result.Get(), state_.clip->Get());
    return result;
}

SIZE DeviceContextObject::DeviceSize() const {
    // A size given by the device wins over that of the surface, but only when both dimensions are
    // positive.
    if (caps_.horzRes > 0 && caps_.vertRes > 0) return SIZE{caps_.horzRes, caps_.vertRes};
    if (IsMemory()) {
        BitmapObject* bitmap = SelectedBitmap();
        return bitmap ? SIZE{bitmap->Width(), bitmap->Height()} : SIZE{};
    }
    cairo_surface_t* surface = surface_.Get();
    if (surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
        return SIZE{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
    return SIZE{area_.right - area_.left, area_.bottom - area_.top};
}

double DeviceContextObject::ScaleX() const {
    switch (state_.mapMode) {
    // The unit is 0.01 mm, and 2540 of them make an inch: at 96 dpi, 2540 units span 96 pixels.
    case kMapModeHiMetric: return caps_.logPixelsX / 2540.0;
    case kMapModeHiEnglish: return caps_.logPixelsX / 1000.0;
    default: return 1.0;
    }
}

double DeviceContextObject::ScaleY() const {
    switch (state_.mapMode) {
    // Negative because y grows upwards in the metric and English modes but downwards on the
    // device.
    case kMapModeHiMetric: return -caps_.logPixelsY / 2540.0;
    case kMapModeHiEnglish: return -caps_.logPixelsY / 1000.0;
    default: return 1.0;
    }
}

POINT DeviceContextObject::LogicalToDevice(POINT p) const {
    if (state_.mapMode == kMapModeText)
        return POINT{p.x - state_.windowOrg.x + state_.viewportOrg.x, p.y - state_.windowOrg.y + state_.viewportOrg.y};
    // Only the scaled distance is rounded; the viewport origin is already in pixels and is added
    // afterwards. At 96 dpi in MM_HIMETRIC, with both origins zero, (2540, 2540) becomes (96,
    // -96).
    return POINT{RoundToLong((p.x - state_.windowOrg.x) * ScaleX()) + state_.viewportOrg.x,
                 RoundToLong((p.y - state_.windowOrg.y) * ScaleY()) + state_.viewportOrg.y};
}

POINT DeviceContextObject::DeviceToLogical(POINT p) const {
    if (state_.mapMode == kMapModeText)
        return POINT{p.x - state_.viewportOrg.x + state_.windowOrg.x, p.y - state_.viewportOrg.y + state_.windowOrg.y};
    return POINT{RoundToLong((p.x - state_.viewportOrg.x) / ScaleX()) + state_.windowOrg.x,
                 RoundToLong((p.y - state_.viewportOrg.y) / ScaleY()) + state_.windowOrg.y};
}

RECT DeviceContextObject::LogicalToDevice(const RECT& r) const {
    const POINT a = LogicalToDevice(POINT{r.left, r.top});
    const POINT b = LogicalToDevice(POINT{r.right, r.bottom});
    // A mode with y upwards swaps top and bottom, so the corners are sorted again.
    return Normalised(a.x, a.y, b.x, b.y);
}

RECT DeviceContextObject::DeviceToLogical(const RECT& r) const {
    const POINT a = DeviceToLogical(POINT{r.left, r.top});
    const POINT b = DeviceToLogical(POINT{r.right, r.bottom});
    return Normalised(a.x, a.y, b.x, b.y);
}

void DeviceContextObject::ReleaseSelections() {
    // The link has to be cleared first, since resetting the state drops the reference to the
    // bitmap.
    if (BitmapObject* bitmap = SelectedBitmap()) bitmap->SetSelectedInto(nullptr);
    state_ = DcState{};
    saved_.clear();
}

int DeviceContextObject::SaveState() {
    saved_.push_back(state_);
    // The new stack size serves as the level, so the first save returns 1.
    return static_cast<int>(saved_.size());
}

bool DeviceContextObject::RestoreState(int saved) {
    // Negative values count back from the newest saved state.
    const int count = static_cast<int>(saved_.size());
    // With three saved states, -1 gives level 3 and -3 gives level 1, while -4 gives 0 and is
    // rejected.
    const int level = saved < 0 ? count + 1 + saved : saved;
    if (saved == 0 || level < 1 || level > count) return false;
    DcState restored = saved_[static_cast<std::size_t>(level - 1)];
    // Drops the restored level along with all newer ones, so restoring level 2 of 3 leaves one.
    // The state was copied out beforehand because its entry disappears here.
    saved_.resize(static_cast<std::size_t>(level - 1));
    if (IsMemory()) {
        // The restored bitmap takes the place of the current one.
        if (BitmapObject* current = SelectedBitmap()) current->SetSelectedInto(nullptr);
        // Runs after the current bitmap has been released; if both are the same bitmap, the
        // reverse order would leave it marked as unselected.
        if (BitmapObject* bitmap = restored.bitmap.As<BitmapObject>()) bitmap->SetSelectedInto(this);
    }
    state_ = std::move(restored);
    return true;
}

DcDrawing::DcDrawing(DeviceContextObject& dc, bool writes) : writes_(writes) {
    if (dc.IsMemory()) {
        bitmap_ = dc.SelectedBitmapShared();
        target_ = bitmap_ ? bitmap_->BeginAccess() : nullptr;
    } else {
        target_ = dc.RawTarget();
    }
    if (!target_) return;
    cr_.reset(cairo_create(target_));
    if (!IsValid()) return;
    const POINT origin = dc.Origin();
    // Moves user space to device pixels before the clip path is added, since EffectiveClip is
    // expressed in those. An empty clip adds no rectangles, and clipping to an empty path blocks
    // all drawing.
    cairo_translate(cr_.get(), origin.x, origin.y);
    CairoRegionHolder clip = dc.EffectiveClip();
    AppendRegionPath(cr_.get(), clip.Get());
    cairo_clip(cr_.get());
}

DcDrawing::~DcDrawing() {
    // The context goes first, so that no drawing is still open when the pixels are normalised or
    // flushed.
    cr_.reset();
    if (!target_) return;
    if (bitmap_) {
        // Normalising comes before EndWrite so that it belongs to the same write. Read-only access
        // skips both.
        if (writes_ && bitmap_->IsMonochrome()) bitmap_->NormaliseMonochrome();
        if (writes_) bitmap_->EndWrite();
    } else {
        cairo_surface_flush(target_);
    }
}

std::shared_ptr<DeviceContextObject> LookupDc(HDC dc) {
    return LookupGdiObjectAs<DeviceContextObject>(dc, OBJ_DC);
}

// Only adds rectangles to the current path; the caller decides whether to clip or fill.
void AppendRegionPath(cairo_t* cr, const cairo_region_t* region) {
    const int count = cairo_region_num_rectangles(region);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t box;
        cairo_region_get_rectangle(region, i, &box);
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    }
}

}  // namespace platform
