#pragma once

// Gdiplus::Graphics: drawing images and filling rectangles on a
// Gdiplus::Image or a device context, with cairo. Coordinates are pixels
// whatever the page unit; pixel centres sit at half-pixel positions (what
// GDI+ calls PixelOffsetModeHalf), which every mode gives here.

#include "platform/imaging/cairo_holders.h"
#include "platform/imaging/gdiplus_brush.h"
#include "platform/imaging/gdiplus_font.h"
#include "platform/imaging/gdiplus_image.h"
#include "platform/imaging/gdiplus_path.h"
#include "platform/imaging/gdiplus_types.h"

namespace Gdiplus {

class Bitmap;

class Graphics {
public:
    explicit Graphics(Image* image);
    // Draws on what the DC draws on, at its logical origin.
    explicit Graphics(HDC dc);
    static Graphics* FromImage(Image* image);
    static Graphics* FromHDC(HDC dc);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status GetLastStatus() const;

    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return interpolation_; }
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    Status SetSmoothingMode(SmoothingMode mode);
    Status SetPageUnit(Unit unit);
    Status SetTextRenderingHint(TextRenderingHint hint);

    Status Clear(const Color& color);
    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillRectangle(const Brush* brush, const Rect& rect);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const RectF& rect);

    Status FillPath(const Brush* brush, const GraphicsPath* path);
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);

    // One or more lines (broken at '\n') with the top-left of the layout at
    // origin; length -1 means up to the terminating zero.
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush);
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                         const StringFormat* format, RectF* bounds) const;
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin, RectF* bounds) const;

    // At the image's pixel size.
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, const Rect& destination);
    Status DrawImage(Image* image, const RectF& destination);
    // The source rectangle (in pixels; srcUnit must be UnitPixel) into the
    // destination, through the attributes' colour matrix when there is one.
    Status DrawImage(Image* image, const Rect& destination, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr);

    // Makes what was drawn show in the target (and in a bitmap's caller memory).
    void Flush();

private:
    Status SetStatus(Status status) const;
    Status Fill(const Brush* brush, double x, double y, double width, double height);
    Status Paint(cairo_surface_t* source, const RectF& destination, const RectF& sourceRect);
    Status FillCurrentPath(const Brush* brush, bool winding);
    bool Ready() const;

    platform::SurfacePtr target_;
    platform::ContextPtr cr_;
    Bitmap* bitmap_ = nullptr;  // the target, when it is a bitmap with caller memory
    InterpolationMode interpolation_ = InterpolationModeBilinear;
    TextRenderingHint textHint_ = TextRenderingHintSystemDefault;
    mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
