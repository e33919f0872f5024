/*
 * Draws fills, text and images through a cairo context made on an image's surface or for a device
 * context. Rectangles end in Fill, other shapes build a path for FillCurrentPath, and the
 * DrawImage overloads end in Paint; these keep their colour, clip and scale changes between a
 * cairo save and restore. Failures pass through SetStatus and wait there for GetLastStatus.
 * Drawing on a bitmap over the caller's memory is written back by Flush, which the destructor also
 * calls, so the bitmap must outlive its Graphics.
 */
#include "platform/imaging/gdiplus_graphics.h"

#include "platform/imaging/dc_drawing.h"
#include "platform/imaging/gdiplus_bitmap.h"
#include "platform/imaging/gdiplus_text.h"
#include "platform/imaging/image_limits.h"
#include "platform/imaging/pixel_access.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus {
namespace {

// SetInterpolationMode resolves the default, low and high quality aliases before storing a mode;
// whatever has no case here is drawn bilinear.
cairo_filter_t FilterFor(InterpolationMode mode) {
    switch (mode) {
    case InterpolationModeNearestNeighbor: return CAIRO_FILTER_NEAREST;
    case InterpolationModeHighQualityBilinear: return CAIRO_FILTER_GOOD;
    case InterpolationModeHighQualityBicubic: return CAIRO_FILTER_BEST;
    default: return CAIRO_FILTER_BILINEAR;
    }
}

// A copy of the source with every pixel's straight colour, as the row
// [r g b a 1], multiplied by the matrix.
platform::SurfacePtr ApplyColorMatrix(cairo_surface_t* source, const ColorMatrix& m) {
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    platform::SurfacePtr result = platform::CreateImageSurface(width, height);
    if (!result) return {};
    // CAIRO_FORMAT_RGB24 leaves the top byte of a pixel undefined, so alpha is forced to 255
    // before the pixel is read.
    const bool opaque = cairo_image_surface_get_format(source) == CAIRO_FORMAT_RGB24;
    // Pending drawing must reach memory before the rows are read directly; the mark_dirty call at
    // the end tells cairo that the result was written behind its back.
    cairo_surface_flush(source);
    cairo_surface_flush(result.get());
    for (int y = 0; y < height; ++y) {
        const auto in = platform::SurfaceRow(source, y);
        auto out = platform::SurfaceRow(result.get(), y);
        for (int x = 0; x < width; ++x) {
            // The matrix applies to straight colour while surfaces hold it premultiplied:
            // half-transparent red, stored as 0x80800000, becomes 0x80FF0000 first.
            const std::uint32_t straight = platform::UnpremultiplyArgb(opaque ? in[x] | 0xFF000000 : in[x]);
            const float c[5] = {((straight >> 16) & 0xFF) / 255.0f, ((straight >> 8) & 0xFF) / 255.0f,
                                (straight & 0xFF) / 255.0f, (straight >> 24) / 255.0f, 1.0f};
            std::uint32_t channel[4];
            for (int j = 0; j < 4; ++j) {
                float v = 0;
                // The fifth input is always 1, so the last matrix row is an offset: on top of an
                // identity matrix, 0.2 in m[4][0] adds 51 to red, and a red of 240 then stops at
                // 255 through the clamp below.
                for (int i = 0; i < 5; ++i) v += c[i] * m.m[i][j];
                channel[j] = static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            }
            // The channels were computed in the order r, g, b, a, but alpha is passed first here.
            out[x] = platform::PremultiplyArgb(channel[3], channel[0], channel[1], channel[2]);
        }
    }
    cairo_surface_mark_dirty(result.get());
    return result;
}

}  // namespace

Graphics::Graphics(Image* image) {
    if (!image || !image->PixelSurface()) {
        SetStatus(InvalidParameter);
        return;
    }
    target_ = platform::ShareSurface(image->PixelSurface());
    cr_.reset(cairo_create(target_.get()));
    // Null for an image that is not a Bitmap, and Flush then has nothing to write back.
    bitmap_ = dynamic_cast<Bitmap*>(image);
}

Graphics::Graphics(HDC dc) {
    cr_ = platform::CreateContextForDC(dc);
    if (!cr_) {
        SetStatus(InvalidParameter);
        return;
    }
    // cairo_get_target only lends the surface, which belongs to the context, so it goes through
    // ShareSurface before target_ keeps it.
    target_ = platform::ShareSurface(cairo_get_target(cr_.get()));
}

// Neither factory reports failure with a null pointer: the caller gets an object to delete and
// must ask GetLastStatus whether it is usable.
Graphics* Graphics::FromImage(Image* image) { return new Graphics(image); }
Graphics* Graphics::FromHDC(HDC dc) { return new Graphics(dc); }

Graphics::~Graphics() { Flush(); }

// A cairo context stays in error once it has failed, so after one such failure every later call
// that checks this is refused.
bool Graphics::Ready() const { return cr_ && cairo_status(cr_.get()) == CAIRO_STATUS_SUCCESS; }

// Ok is not recorded, so a success does not hide an earlier failure that nobody has read yet.
Status Graphics::SetStatus(Status status) const {
    if (status != Ok) lastStatus_ = status;
    return status;
}

// Reading clears the status: a second call straight after a failure returns Ok.
Status Graphics::GetLastStatus() const {
    const Status status = lastStatus_;
    lastStatus_ = Ok;
    return status;
}

void Graphics::Flush() {
    if (!target_) return;
    // Cairo must finish its drawing before the bitmap copies the pixels out, or the caller's
    // memory could miss the latest of it.
    cairo_surface_flush(target_.get());
    if (bitmap_) bitmap_->CommitToExternalMemory();
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
    if (mode == InterpolationModeInvalid || mode > InterpolationModeHighQualityBicubic) return SetStatus(InvalidParameter);
    // The aliases are replaced by concrete modes here, so FilterFor needs no cases for them.
    if (mode == InterpolationModeDefault || mode == InterpolationModeLowQuality) mode = InterpolationModeBilinear;
    if (mode == InterpolationModeHighQuality) mode = InterpolationModeHighQualityBicubic;
    interpolation_ = mode;
    return Ok;
}

// The mode is only checked, not stored, so drawing is the same for every accepted value.
Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
    return mode == PixelOffsetModeInvalid || mode > PixelOffsetModeHalf ? SetStatus(InvalidParameter) : Ok;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    if (mode == SmoothingModeInvalid || mode > SmoothingModeAntiAlias) return SetStatus(InvalidParameter);
    if (!Ready()) return SetStatus(InvalidParameter);
    const bool smooth = mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality;
    // Set on the context outside any save and restore, so it holds for all later shapes. Text goes
    // by textHint_ instead.
    cairo_set_antialias(cr_.get(), smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    return Ok;
}

Status Graphics::SetPageUnit(Unit unit) {
    // Only pixel units are drawn in; the others would need the device's density.
    if (unit != UnitPixel && unit != UnitDisplay) return SetStatus(NotImplemented);
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit) return SetStatus(InvalidParameter);
    textHint_ = hint;
    return Ok;
}

Status Graphics::Clear(const Color& color) {
    if (!Ready()) return SetStatus(InvalidParameter);
    cairo_save(cr_.get());
    // SOURCE replaces the pixels, alpha included; under cairo's default operator, clearing to a
    // transparent colour would change nothing.
    cairo_set_operator(cr_.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_.get(), color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0,
                          color.GetA() / 255.0);
    cairo_paint(cr_.get());
    cairo_restore(cr_.get());
    return Ok;
}

Status Graphics::Fill(const Brush* brush, double x, double y, double width, double height) {
    // The cast also yields null for a null brush, so one test refuses both a missing brush and one
    // that is not solid.
    const auto* solid = dynamic_cast<const SolidBrush*>(brush);
    if (!solid || !Ready()) return SetStatus(InvalidParameter);
    Color color;
    solid->GetColor(&color);
    cairo_save(cr_.get());
    cairo_set_source_rgba(cr_.get(), color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0,
                          color.GetA() / 255.0);
    cairo_rectangle(cr_.get(), x, y, width, height);
    cairo_fill(cr_.get());
    cairo_restore(cr_.get());
    return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
    return Fill(brush, x, y, width, height);
}
Status Graphics::FillRectangle(const Brush* brush, const Rect& r) { return Fill(brush, r.X, r.Y, r.Width, r.Height); }
Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
    return Fill(brush, x, y, width, height);
}
Status Graphics::FillRectangle(const Brush* brush, const RectF& r) { return Fill(brush, r.X, r.Y, r.Width, r.Height); }

// Fills the path already on the context and leaves none behind. Callers must have checked Ready,
// since even the refusal below uses the context.
Status Graphics::FillCurrentPath(const Brush* brush, bool winding) {
    const auto* solid = dynamic_cast<const SolidBrush*>(brush);
    if (!solid || !Ready()) {
        // The path is not part of what cairo saves and restores, so one left here would be filled
        // along with the next rectangle.
        cairo_new_path(cr_.get());
        return SetStatus(InvalidParameter);
    }
    Color color;
    solid->GetColor(&color);
    cairo_save(cr_.get());
    cairo_set_fill_rule(cr_.get(), winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cr_.get(), color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0,
                          color.GetA() / 255.0);
    cairo_fill(cr_.get());
    cairo_restore(cr_.get());
    return Ok;
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
    if (!path || !Ready()) return SetStatus(InvalidParameter);
    // Drops any leftover path, so that only the caller's figures are filled.
    cairo_new_path(cr_.get());
    path->AppendTo(cr_.get());
    return FillCurrentPath(brush, path->GetFillMode() == FillModeWinding);
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                         REAL sweepAngle) {
    // Unlike FillRectangle, an empty or negative box is an error here.
    if (!Ready() || width <= 0 || height <= 0) return SetStatus(InvalidParameter);
    cairo_new_path(cr_.get());
    // The wedge starts from the middle of the box: x 10 and width 100 put it at 60.
    cairo_move_to(cr_.get(), x + width / 2.0, y + height / 2.0);
    AppendArc(cr_.get(), x, y, width, height, startAngle, sweepAngle);
    cairo_close_path(cr_.get());
    return FillCurrentPath(brush, false);
}

Status Graphics::FillPie(const Brush* brush, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
    // The casts select the REAL overload; with plain INT arguments this function would call itself
    // without end.
    return FillPie(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                   static_cast<REAL>(height), startAngle, sweepAngle);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
    if (!Ready() || width <= 0 || height <= 0) return SetStatus(InvalidParameter);
    cairo_new_path(cr_.get());
    // A full turn with no centre point, unlike FillPie, gives the whole outline.
    AppendArc(cr_.get(), x, y, width, height, 0, 360);
    cairo_close_path(cr_.get());
    return FillCurrentPath(brush, false);
}

namespace {

// A length of -1 means the text ends at its terminator. Any other length is taken as given, so 0
// is valid empty text, while null text or a length below -1 gives nullopt.
std::optional<std::wstring_view> TextOf(const WCHAR* text, INT length) {
    if (!text || length < -1) return std::nullopt;
    return length == -1 ? std::wstring_view(text) : std::wstring_view(text, static_cast<std::size_t>(length));
}

// Only the two single-bit hints turn smoothing off; the system default counts as smooth.
bool Antialiased(TextRenderingHint hint) {
    return hint != TextRenderingHintSingleBitPerPixel && hint != TextRenderingHintSingleBitPerPixelGridFit;
}

}  // namespace

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
    const auto view = TextOf(text, length);
    const auto* solid = dynamic_cast<const SolidBrush*>(brush);
    if (!view || !font || !font->IsAvailable() || !solid || !Ready()) return SetStatus(InvalidParameter);
    Color color;
    solid->GetColor(&color);
    cairo_save(cr_.get());
    cairo_set_source_rgba(cr_.get(), color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0,
                          color.GetA() / 255.0);
    // A null format means the padded default, and MeasureString picks format and smoothing the
    // same way, so measured and drawn text agree.
    DrawText(cr_.get(), *view, *font, format ? *format : *StringFormat::GenericDefault(), origin, Antialiased(textHint_));
    cairo_restore(cr_.get());
    return Ok;
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush) {
    return DrawString(text, length, font, origin, nullptr, brush);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* bounds) const {
    const auto view = TextOf(text, length);
    // Ready is not asked for, as measuring does not touch the context.
    if (!view || !font || !font->IsAvailable() || !bounds) return SetStatus(InvalidParameter);
    *bounds = MeasureText(*view, *font, format ? *format : *StringFormat::GenericDefault(), origin,
                          Antialiased(textHint_));
    return Ok;
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               RectF* bounds) const {
    return MeasureString(text, length, font, origin, nullptr, bounds);
}

// Scales sourceRect of an image surface onto destination, both in pixels. Every DrawImage overload
// comes through here.
Status Graphics::Paint(cairo_surface_t* source, const RectF& destination, const RectF& sourceRect) {
    if (!Ready() || !source) return SetStatus(InvalidParameter);
    if (sourceRect.Width <= 0 || sourceRect.Height <= 0) return SetStatus(InvalidParameter);
    // Must come before the scaling: a factor of zero would put the context into a lasting error
    // and block all later drawing.
    if (destination.Width == 0 || destination.Height == 0) return Ok;
    const double fullWidth = cairo_image_surface_get_width(source);
    const double fullHeight = cairo_image_surface_get_height(source);
    // A part of the image is cut out first, so its edges repeat inward rather than show the rest.
    platform::SurfacePtr part;
    if (sourceRect.X != 0 || sourceRect.Y != 0 || sourceRect.Width != fullWidth || sourceRect.Height != fullHeight) {
        // The part owns the cut-out surface and is declared outside this block, so source stays
        // valid until the painting is done.
        part.reset(cairo_surface_create_for_rectangle(source, sourceRect.X, sourceRect.Y, sourceRect.Width,
                                                      sourceRect.Height));
        source = part.get();
    }
    cairo_save(cr_.get());
    cairo_rectangle(cr_.get(), destination.X, destination.Y, destination.Width, destination.Height);
    // The clip is set in destination coordinates, before the translate and scale. Without it the
    // padded pattern would cover the whole target.
    cairo_clip(cr_.get());
    cairo_translate(cr_.get(), destination.X, destination.Y);
    // A source 200 wide drawn 50 wide gives 0.25. A negative width mirrors the image to the left
    // of X. The translate comes first so that the offset itself is not scaled.
    cairo_scale(cr_.get(), destination.Width / sourceRect.Width, destination.Height / sourceRect.Height);
    cairo_set_source_surface(cr_.get(), source, 0, 0);
    // Filter and extend belong to the source pattern, which the call above has just created, so
    // they cannot be set earlier.
    cairo_pattern_set_filter(cairo_get_source(cr_.get()), FilterFor(interpolation_));
    // Repeating the edge pixels keeps the filter from blending the border with transparency.
    cairo_pattern_set_extend(cairo_get_source(cr_.get()), CAIRO_EXTEND_PAD);
    cairo_paint(cr_.get());
    cairo_restore(cr_.get());
    // An error in any step above, a failed cut-out included, sticks to the context, so this one
    // check finds it.
    return cairo_status(cr_.get()) == CAIRO_STATUS_SUCCESS ? Ok : SetStatus(GenericError);
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
    return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
    if (!image || !image->PixelSurface()) return SetStatus(InvalidParameter);
    const auto width = static_cast<REAL>(image->GetWidth());
    const auto height = static_cast<REAL>(image->GetHeight());
    // Source and destination have the same size, so the image is drawn unscaled.
    return Paint(image->PixelSurface(), RectF(x, y, width, height), RectF(0, 0, width, height));
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
    return DrawImage(image, RectF(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                                  static_cast<REAL>(height)));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
    return DrawImage(image, RectF(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, const Rect& d) { return DrawImage(image, d.X, d.Y, d.Width, d.Height); }

Status Graphics::DrawImage(Image* image, const RectF& destination) {
    if (!image || !image->PixelSurface()) return SetStatus(InvalidParameter);
    const RectF source(0, 0, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight()));
    return Paint(image->PixelSurface(), destination, source);
}

Status Graphics::DrawImage(Image* image, const Rect& d, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit,
                           const ImageAttributes* attributes) {
    if (!image || !image->PixelSurface() || srcUnit != UnitPixel) return SetStatus(InvalidParameter);
    const INT w = static_cast<INT>(image->GetWidth()), h = static_cast<INT>(image->GetHeight());
    // Subtracting from the image size avoids the overflow that srcx + srcwidth could have. In an
    // image 100 wide, srcx 80 allows at most 20, and a srcx past the edge leaves no width that
    // passes.
    if (srcx < 0 || srcy < 0 || srcwidth <= 0 || srcheight <= 0 || srcwidth > w - srcx || srcheight > h - srcy)
        return SetStatus(InvalidParameter);
    cairo_surface_t* source = image->PixelSurface();
    platform::SurfacePtr adjusted;
    if (attributes && attributes->Matrix()) {
        // The whole image is adjusted, not just the part, so the source coordinates still apply to
        // the copy. That costs a full pass over the pixels on each draw.
        adjusted = ApplyColorMatrix(source, *attributes->Matrix());
        if (!adjusted) return SetStatus(OutOfMemory);
        // The copy is owned by adjusted, which outlives the Paint call below.
        source = adjusted.get();
    }
    const RectF destination(static_cast<REAL>(d.X), static_cast<REAL>(d.Y), static_cast<REAL>(d.Width),
                            static_cast<REAL>(d.Height));
    return Paint(source, destination,
                 RectF(static_cast<REAL>(srcx), static_cast<REAL>(srcy), static_cast<REAL>(srcwidth),
                       static_cast<REAL>(srcheight)));
}

}  // namespace Gdiplus
