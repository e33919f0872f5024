#pragma once

#include "editor/bounding_box.h"
#include "editor/color.h"
#include "editor/point.h"
#include "editor/status.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {

class BlurLayer;
class Surface;

// Everything that objects, markers and the editor draw or measure goes
// through this interface, so that none of them touches cairo directly.
// Coordinates are in the user space of the current context (canvas units
// while painting). Without a context every operation does nothing and every
// query answers an empty value.
class PainterInterface {
public:
    // A copy of a cairo path kept for hit tests. It frees its own cairo path,
    // so it may outlive the painter that made it.
    class Path {
    public:
        Path(cairo_path_t* path, PainterInterface* painter);
        ~Path();
        Path(const Path&) = delete;
        Path& operator=(const Path&) = delete;

        // Null for a path copied without a context.
        const cairo_path_t* Get() const { return path_; }
        // True when the path can be appended to a context: it exists and
        // cairo made it without an error.
        bool IsUsable() const;
        const PainterInterface* GetPainter() const { return painter_; }

    private:
        cairo_path_t* path_;
        PainterInterface* painter_;
    };

    // A clip made by CreateClipRegion; it gives the clip back when destroyed.
    class ClipRegionInterface {
    public:
        virtual ~ClipRegionInterface() = default;
    };

    using PathPtr = std::shared_ptr<Path>;

    virtual ~PainterInterface() = default;

    virtual void SetSourceRgb(const Color& color) = 0;
    virtual void SetSourceRgba(const Color& color) = 0;
    // Averages the surface in square cells of the given size, in place; a cell
    // size of 0 or a surface that is not an image surface changes nothing.
    virtual void Pixelate(Surface& surface, unsigned cellSize) = 0;
    // Draws the image from a, scaled to reach b when b differs from a on both
    // axes. An empty or broken image draws nothing.
    virtual void DrawSurface(const Surface& image, const Point& a, const Point& b) = 0;
    virtual void DrawSurfaceAt(const Surface& image, const Point& offset) = 0;
    // Draws the image at its pixel size on the device, centred on the point.
    virtual void DrawSurfaceCentered(const Surface& image, const Point& centre) = 0;
    // The image's pixel size in user units; the raw pixel size without a
    // context.
    virtual void GetSurfaceSize(const Surface& image, Point& size) = 0;
    virtual void SelectFont(const std::string& face, double size, bool grayAntialiasing) = 0;
    // Text is UTF-8; invalid sequences are measured and shown as U+FFFD.
    virtual void GetTextExtents(const std::string& text, Point& bearing, Point& size, Point& advance) = 0;
    virtual void ShowText(const std::string& text, const Point& point) = 0;
    virtual void ShowGlyphs(const cairo_glyph_t* glyphs, int count, const Point& point) = 0;
    virtual void GetFontExtents(cairo_font_extents_t& extents) = 0;
    virtual void NewPath() = 0;
    virtual void SetLineWidth(double width) = 0;
    virtual void SetDeviceLineWidth(double width) = 0;
    virtual void DrawLine(const Point& a, const Point& b, bool roundCaps) = 0;
    virtual void DrawDashedLine(const Point& a, const Point& b, bool roundCaps, double dashLength,
                                double dashOffset) = 0;
    virtual void FillCircle(const Point& centre, double radius) = 0;
    virtual void FillRect(const Point& a, const Point& b) = 0;
    // The stroke stays inside the radius; returns the stroked path.
    virtual PathPtr StrokeCircle(const Point& centre, double radius, int width) = 0;
    virtual void AddCircle(const Point& centre, double radius) = 0;
    // The stroke stays inside the box a..b; a box without extent on one axis
    // strokes nothing.
    virtual PathPtr StrokeEllipse(const Point& a, const Point& b, int width) = 0;
    virtual PathPtr StrokeRect(const Point& a, const Point& b, int width) = 0;
    virtual void StrokeRectOutline(const Point& a, const Point& b) = 0;
    virtual PathPtr StrokeRoundedRect(const Point& a, const Point& b, int width, int radius) = 0;
    virtual PathPtr FillRoundedRect(const Point& a, const Point& b, int radius, const Color& color) = 0;
    // Paints between the inner rectangle a..b and the outer rectangle at
    // origin with size; returns the box with the corners origin and size.
    virtual BoundingBox FillOutside(const Point& innerA, const Point& innerB, const Point& outerOrigin,
                                    const Point& outerSize) = 0;
    virtual void MoveTo(const Point& point) = 0;
    virtual void LineTo(const Point& point) = 0;
    virtual void CurveTo(const Point& control1, const Point& control2, const Point& end) = 0;
    virtual void Stroke() = 0;
    virtual void FillEvenOdd() = 0;
    virtual void ClosePath() = 0;
    // A dash length that is not positive strokes without dashes.
    virtual void StrokePath(const Path& path, bool roundCaps, double dashLength, double dashOffset) = 0;
    virtual void StrokeDashed(bool roundCaps, double dashLength, double dashOffset) = 0;
    virtual void Fill() = 0;
    // Blurs the layer in place and paints it at the position; false when
    // there was nothing to blur or no context to paint on.
    virtual bool Blur(BlurLayer& layer, const Point& position) = 0;
    virtual void Save() = 0;
    virtual void SetRoundJoinsAndCaps() = 0;
    virtual void Restore() = 0;
    virtual int GetDpi() = 0;
    virtual bool IsHighDpi() = 0;
    virtual void BeginPath() = 0;
    virtual void EndPath() = 0;

    // SVG-style path commands; relative commands start from (0, 0) on an
    // empty path.
    virtual void PathStart(const Point& point) = 0;
    virtual void PathMoveTo(const Point& point) = 0;
    virtual void PathRelMoveTo(const Point& offset) = 0;
    virtual void PathClose() = 0;
    virtual void PathLineTo(const Point& point) = 0;
    virtual void PathRelLineTo(const Point& offset) = 0;
    virtual void PathHorizontalTo(double x) = 0;
    virtual void PathRelHorizontal(double dx) = 0;
    virtual void PathVerticalTo(double y) = 0;
    virtual void PathRelVertical(double dy) = 0;
    virtual void PathCurveTo(const Point& control1, const Point& control2, const Point& end) = 0;
    virtual void PathRelCurveTo(const Point& d1, const Point& d2, const Point& d3) = 0;
    virtual void PathSmoothCurveTo(const Point& control2, const Point& end) = 0;
    virtual void PathRelSmoothCurveTo(const Point& d2, const Point& d3) = 0;
    virtual void PathQuadTo(const Point& control, const Point& end) = 0;
    virtual void PathRelQuadTo(const Point& dControl, const Point& d) = 0;
    virtual void PathSmoothQuadTo(const Point& end) = 0;
    virtual void PathRelSmoothQuadTo(const Point& d) = 0;
    // Elliptical arcs are not drawn.
    virtual void PathArcTo(double radiusX, double radiusY, double rotation, bool largeArc, bool sweep,
                           const Point& end) = 0;
    virtual void PathRelArcTo(double radiusX, double radiusY, double rotation, bool largeArc, bool sweep,
                              const Point& d) = 0;

    virtual void FillPath() = 0;
    virtual void StrokeWithCaps(bool roundCaps) = 0;
    virtual void ClearPath() = 0;
    virtual void GetFillExtents(Point& topLeft, Point& bottomRight) = 0;
    virtual void GetStrokeExtents(Point& topLeft, Point& bottomRight, double lineWidth) = 0;
    // Never null; without a context the copy holds no cairo path.
    virtual PathPtr CopyPath() = 0;
    // Both leave the current path empty and the drawing state unchanged.
    virtual bool InStroke(const Point& point, const Path& path) = 0;
    virtual bool InFill(const Point& point, const Path& path) = 0;
    // Both points are (0, 0) when the extents cannot be measured.
    virtual void GetPathExtents(Point& topLeft, Point& bottomRight, const Path& path) = 0;
    virtual void SetCursor(int cursorKind) = 0;
    virtual std::shared_ptr<ClipRegionInterface> CreateClipRegion(double x, double y, double width,
                                                                  double height) = 0;
    // Decodes PNG bytes into the target; the status says why it failed.
    [[nodiscard]] virtual Status LoadSurface(Surface& target, const std::vector<unsigned char>& png) = 0;
    // Replaces out with the surface as PNG bytes; empty on failure.
    [[nodiscard]] virtual Status WritePng(const Surface& surface, std::vector<unsigned char>& out) = 0;
    virtual cairo_t* GetContext() = 0;
    virtual void DestroyPath(cairo_path_t* path) = 0;
};

}  // namespace CairoEditor
