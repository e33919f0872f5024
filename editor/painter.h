#pragma once

#include "editor/painter_interface.h"
#include "editor/surface.h"

#include <functional>
#include <memory>

namespace CairoEditor {

class Canvas;
class SceneCache;
class Viewport;

// The painter over one cairo context. Between paints it draws on a context
// of its own on the scene cache, so that hit tests and text measurement work
// at any time; during a paint its owner points it at another context.
class Painter : public PainterInterface {
public:
    // Receives the cursor kinds that objects ask for (CursorKind).
    class CursorProvider {
    public:
        virtual ~CursorProvider() = default;
        virtual void GetCursor(int cursorKind) = 0;
    };

    // Gives back the clip that was in force when it was made, as a rectangle
    // of the clip's extents. Holds its own reference to the context.
    class ClipRegion : public ClipRegionInterface {
    public:
        explicit ClipRegion(cairo_t* context);
        ~ClipRegion() override;
        ClipRegion(const ClipRegion&) = delete;
        ClipRegion& operator=(const ClipRegion&) = delete;

        // The recorded clip extents in device pixels.
        const BoundingBox& GetExtents() const { return extents_; }

    private:
        cairo_t* context_;
        BoundingBox extents_;
    };

    using SurfaceLoader = std::function<cairo_surface_t*(const std::vector<unsigned char>&)>;
    using PngWriter = std::function<Status(const Surface&, std::vector<unsigned char>&)>;

    Painter() = default;
    ~Painter() override;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Makes a context of the painter's own on the surface (a new reference),
    // applies the transformation and makes it current. A null surface leaves
    // the painter without a context; a transformation that cannot be
    // inverted is not applied.
    void AttachTarget(cairo_surface_t* surface, const cairo_matrix_t& transform, Canvas* canvas);
    // The same with the viewport's canvas-to-window mapping.
    void AttachTarget(cairo_surface_t* surface, const Viewport& viewport, Canvas* canvas);
    // Points the painter back at the scene cache's bitmap, as after a paint.
    void AttachTarget(const SceneCache& cache, const Viewport& viewport, Canvas* canvas);
    // Points the painter at a context that its caller keeps alive (null for
    // none); the owned context stays for the next re-attach.
    void SetContext(cairo_t* context) { current_ = context; }

    void SetCursorProvider(CursorProvider* provider) { cursorProvider_ = provider; }
    void SetDpi(int dpi) { dpi_ = dpi; }
    void SetOverlay(bool overlay) { overlay_ = overlay; }
    bool IsOverlay() const { return overlay_; }
    bool HasContext() const { return current_ != nullptr; }
    // (0, 0) when the path has no current point or there is no context.
    Point GetCurrentPoint() const;
    const std::shared_ptr<Surface>& GetTarget() const { return target_; }
    Canvas* GetCanvas() const { return canvas_; }
    void SetSurfaceLoader(SurfaceLoader loader) { surfaceLoader_ = std::move(loader); }
    void SetPngWriter(PngWriter writer) { pngWriter_ = std::move(writer); }

    void SetSourceRgb(const Color& color) override;
    void SetSourceRgba(const Color& color) override;
    void Pixelate(Surface& surface, unsigned cellSize) override;
    void DrawSurface(const Surface& image, const Point& a, const Point& b) override;
    void DrawSurfaceAt(const Surface& image, const Point& offset) override;
    void DrawSurfaceCentered(const Surface& image, const Point& centre) override;
    void GetSurfaceSize(const Surface& image, Point& size) override;
    void SelectFont(const std::string& face, double size, bool grayAntialiasing) override;
    void GetTextExtents(const std::string& text, Point& bearing, Point& size, Point& advance) override;
    void ShowText(const std::string& text, const Point& point) override;
    void ShowGlyphs(const cairo_glyph_t* glyphs, int count, const Point& point) override;
    void GetFontExtents(cairo_font_extents_t& extents) override;
    void NewPath() override;
    void SetLineWidth(double width) override;
    void SetDeviceLineWidth(double width) override;
    void DrawLine(const Point& a, const Point& b, bool roundCaps) override;
    void DrawDashedLine(const Point& a, const Point& b, bool roundCaps, double dashLength,
                        double dashOffset) override;
    void FillCircle(const Point& centre, double radius) override;
    void FillRect(const Point& a, const Point& b) override;
    PathPtr StrokeCircle(const Point& centre, double radius, int width) override;
    void AddCircle(const Point& centre, double radius) override;
    PathPtr StrokeEllipse(const Point& a, const Point& b, int width) override;
    PathPtr StrokeRect(const Point& a, const Point& b, int width) override;
    void StrokeRectOutline(const Point& a, const Point& b) override;
    PathPtr StrokeRoundedRect(const Point& a, const Point& b, int width, int radius) override;
    PathPtr FillRoundedRect(const Point& a, const Point& b, int radius, const Color& color) override;
    BoundingBox FillOutside(const Point& innerA, const Point& innerB, const Point& outerOrigin,
                            const Point& outerSize) override;
    void MoveTo(const Point& point) override;
    void LineTo(const Point& point) override;
    void CurveTo(const Point& control1, const Point& control2, const Point& end) override;
    void Stroke() override;
    void FillEvenOdd() override;
    void ClosePath() override;
    void StrokePath(const Path& path, bool roundCaps, double dashLength, double dashOffset) override;
    void StrokeDashed(bool roundCaps, double dashLength, double dashOffset) override;
    void Fill() override;
    bool Blur(BlurLayer& layer, const Point& position) override;
    void Save() override;
    void SetRoundJoinsAndCaps() override;
    void Restore() override;
    int GetDpi() override { return dpi_; }
    bool IsHighDpi() override { return dpi_ > 130; }
    void BeginPath() override;
    void EndPath() override;

    void PathStart(const Point& point) override;
    void PathMoveTo(const Point& point) override;
    void PathRelMoveTo(const Point& offset) override;
    void PathClose() override;
    void PathLineTo(const Point& point) override;
    void PathRelLineTo(const Point& offset) override;
    void PathHorizontalTo(double x) override;
    void PathRelHorizontal(double dx) override;
    void PathVerticalTo(double y) override;
    void PathRelVertical(double dy) override;
    void PathCurveTo(const Point& control1, const Point& control2, const Point& end) override;
    void PathRelCurveTo(const Point& d1, const Point& d2, const Point& d3) override;
    void PathSmoothCurveTo(const Point& control2, const Point& end) override;
    void PathRelSmoothCurveTo(const Point& d2, const Point& d3) override;
    void PathQuadTo(const Point& control, const Point& end) override;
    void PathRelQuadTo(const Point& dControl, const Point& d) override;
    void PathSmoothQuadTo(const Point& end) override;
    void PathRelSmoothQuadTo(const Point& d) override;
    void PathArcTo(double radiusX, double radiusY, double rotation, bool largeArc, bool sweep,
                   const Point& end) override;
    void PathRelArcTo(double radiusX, double radiusY, double rotation, bool largeArc, bool sweep,
                      const Point& d) override;

    void FillPath() override;
    void StrokeWithCaps(bool roundCaps) override;
    void ClearPath() override;
    void GetFillExtents(Point& topLeft, Point& bottomRight) override;
    void GetStrokeExtents(Point& topLeft, Point& bottomRight, double lineWidth) override;
    PathPtr CopyPath() override;
    bool InStroke(const Point& point, const Path& path) override;
    bool InFill(const Point& point, const Path& path) override;
    void GetPathExtents(Point& topLeft, Point& bottomRight, const Path& path) override;
    void SetCursor(int cursorKind) override;
    std::shared_ptr<ClipRegionInterface> CreateClipRegion(double x, double y, double width,
                                                          double height) override;
    [[nodiscard]] Status LoadSurface(Surface& target, const std::vector<unsigned char>& png) override;
    [[nodiscard]] Status WritePng(const Surface& surface, std::vector<unsigned char>& out) override;
    cairo_t* GetContext() override { return current_; }
    void DestroyPath(cairo_path_t* path) override;

private:
    // A remembered control point of the smooth path commands.
    struct SmoothControl {
        Point point;
        bool set = false;
    };

    void DestroyOwnedContext();
    // Paints the image's pattern under the current transformation, choosing
    // a filter that stays fast when the image is scaled.
    void PaintSurfacePattern(cairo_surface_t* image);
    // False for a scale of the current transformation by which cairo would
    // fall into an error state or fail an assertion while drawing.
    bool CanScale(double scaleX, double scaleY) const;
    void StrokeKeepingCap(bool roundCaps);
    void AppendPath(const Path& path);
    void ClearSmoothControls();
    // The current point for relative commands: (0, 0) on an empty path.
    Point PathOrigin() const;
    void QuadraticAsCubic(const Point& control, const Point& end);

    std::shared_ptr<Surface> target_;
    cairo_t* ownedContext_ = nullptr;
    cairo_t* current_ = nullptr;
    CursorProvider* cursorProvider_ = nullptr;
    Canvas* canvas_ = nullptr;
    int dpi_ = 96;
    bool overlay_ = false;
    SmoothControl lastCubicControl_;
    SmoothControl lastQuadraticControl_;
    SurfaceLoader surfaceLoader_;
    PngWriter pngWriter_;
};

}  // namespace CairoEditor
