#pragma once

#include "editor/endpoint_handles.h"
#include "editor/moveable_object.h"
#include "editor/simple_path_object.h"
#include "editor/svg_path.h"

#include <memory>
#include <vector>

namespace CairoEditor {

class EditorMarker;
class OptionsInterface;
class SimpleHitObject;

// 3, 6, 10, 12 and 24 are widths of their own; every other width draws as 5.
int NormalizeArrowWidth(int width);

// The annotation arrow from a tail (start) to a tip (end), in three looks:
// type 0 a stroked shaft that can bend, ending in a notched triangle; type 1
// one filled tapered outline with a drop shadow; type 2 a hand-drawn head at
// the tip and a trail of dots along a curve, with a drop shadow. The heads
// are SVG path data placed with their tip at the origin, fitted to the
// arrow's length, turned to its direction and drawn at the end point.
class DrawObjectArrow : public MoveableObject {
public:
    static constexpr int StartHandle = EndpointHandles::StartHandle;
    static constexpr int EndHandle = EndpointHandles::EndHandle;
    // The handle at the peak of the bend (types 0 and 2).
    static constexpr int CurveHandle = FirstMarker + 2;
    static constexpr int DefaultWidth = 5;
    static constexpr int DefaultType = 2;
    static constexpr double DefaultBend = 0.27;
    static constexpr Point ShadowOffset{1.0, 2.0};

    // A new arrow being dragged out from start towards end; its style comes
    // from the options when they hold it (options may be null). A negative
    // "type" there keeps the default type.
    DrawObjectArrow(OptionsInterface* options, PainterInterface* painter, const Point& start, const Point& end);
    ~DrawObjectArrow() override;

    // Start, end, and a third point whose x is the bend factor of the type.
    void SetControlPoints(const std::vector<Point>& points) override;
    std::vector<Point> GetControlPoints() const override;
    void OnDpiChanged() override;
    // Reflects the last drawing: the shapes it filled or stroked, and the dots.
    bool HitTest(const Point& point) override;
    void Draw() override;
    void DrawMarkers() override;
    bool OnMouseEvent(const MouseEvent& event) override { return HandleDragEvent(event); }
    std::shared_ptr<DrawObject> Clone() const override;
    bool OnKeyboardEvent(const KeyboardEvent& event) override;
    bool UpdateCursor(const Point& point) override;
    bool OnStateChange(int newState) override;
    bool MoveBy(double dx, double dy) override;

    using DrawObject::GetOption;
    using DrawObject::SetOption;
    // "color" and "shadow_color" (colour), "width" and "type" (int). The same
    // width or type again answers false; a type above 2 is taken as 2 and a
    // negative one is refused.
    bool SetOption(const std::string& key, const Color& value) override;
    bool SetOption(const std::string& key, int value) override;
    bool GetOption(const std::string& key, Color& value) override;
    bool GetOption(const std::string& key, int& value) override;

    // Head sizes by width; each is also the shortest arrow of its type.
    static double HeadSizeType0(int width);
    static double HeadSizeType1(int width);
    static double HeadSizeType2(int width);
    // The size for the current type and width; the width itself for a type
    // without a head.
    double HeadSize() const;
    static SvgPath HeadTemplateType0();
    static SvgPath HeadTemplateType1();
    static SvgPath HeadTemplateType2();

    const Point& GetStart() const { return start; }
    const Point& GetEnd() const { return end; }
    const Point& GetCurvePeak() const { return curvePeak; }
    const std::vector<Point>& GetDots() const { return dots; }
    double GetDotRadius() const { return dotRadius; }
    double GetBend() const { return bend; }
    double GetShaftBend() const { return shaftBend; }
    int GetWidth() const { return width; }
    int GetType() const { return type; }
    const Color& GetColor() const { return color; }
    const Color& GetShadowColor() const { return shadowColor; }
    bool IsShiftSnap() const { return handles.IsSnapping(); }
    const SimplePathObject& GetHeadTemplate() const { return headTemplate; }
    const SimplePathObject& GetOutline() const { return outline; }
    const SimplePathObject& GetShaft() const { return shaft; }
    std::size_t GetHitShapeCount() const { return hitShapes.size(); }
    const std::shared_ptr<EditorMarker>& GetStartMarker() const { return handles.GetStartMarker(); }
    const std::shared_ptr<EditorMarker>& GetEndMarker() const { return handles.GetEndMarker(); }
    const std::shared_ptr<EditorMarker>& GetCurveMarker() const { return curveMarker; }

protected:
    DrawObjectArrow(const DrawObjectArrow& other);
    int FindDragTarget(const Point& point) override;
    void DragMarker(int dragMode, const Point& point) override;
    void OnShiftState(bool held) override { handles.SetSnap(held); }

private:
    void ReadOptions(OptionsInterface& options);
    void CreateMarkers();
    bool HasCurveHandle() const { return type == 0 || type == 2; }
    bool IsHandleDrag() const;
    EndpointHandles::EndRule EndRule() const { return {HeadSize(), true}; }
    void DragCurveHandle(const Point& pointer);
    void Refit();

    void BuildHead();
    void BuildHeadType0();
    void BuildHeadType1();
    void BuildHeadType2();
    void Layout();
    void LayoutTrail(const Point& d, double length, double bulge, double nominalLength);
    void PlaceTrailDots(const Point& normal, const Point& d, double bulge);
    double LayoutShaft(const Point& d, double length);
    void MeasureShapes();
    void UpdateBounds(int forState);
    void LayoutMarkers();

    void DrawType0(const Color& fill);
    void DrawType1(const Color& fill, const Color& shadow);
    void DrawType2(const Color& fill, const Color& shadow);
    bool HitsDot(const Point& point) const;

    EndpointHandles handles;
    std::shared_ptr<EditorMarker> curveMarker;
    SimplePathObject headTemplate;
    SimplePathObject outline;
    SimplePathObject shaft;
    std::vector<std::shared_ptr<SimpleHitObject>> hitShapes;
    Point start;
    Point end;
    Point curvePeak;
    std::vector<Point> dots;
    double dotRadius = 0.0;
    double bend = DefaultBend;
    double shaftBend = 0.0;
    Color color{0.98, 0.05, 0.35, 1.0};
    int width = DefaultWidth;
    int type = DefaultType;
    Color shadowColor{0.5, 0.5, 0.5, 0.4};

    // The head is measured through the painter; without a context it is
    // built again at the next drawing.
    bool headMeasured = false;
    // Extents of outline and shaft around their own origins (end and start).
    BoundingBox outlineBox;
    BoundingBox shaftBox;
};

}  // namespace CairoEditor
