#pragma once

#include "editor/moveable_object.h"
#include "editor/rectangle_resize_object.h"

namespace CairoEditor {

class CropFrame;

// The object the user works the crop frame with while crop mode lasts: its
// box is the frame, its eight handles resize it, a drag inside moves it, a
// drag over a frame that still covers the whole canvas draws a new one, and
// everything outside the frame is shaded. It is never part of the scene and
// cannot be copied. Enter applies the crop, Escape cancels it.
class DrawObjectCrop : public MoveableObject, public RectangleResizeObject {
public:
    enum FrameMode : int {
        FrameNone = 0,
        FrameDrawing = 1,
        FrameMoving = 2,
    };

    // Attaches itself to the frame (not owned, may be null), which becomes
    // the whole canvas.
    DrawObjectCrop(PainterInterface* painter, CropFrame* frame);
    ~DrawObjectCrop() override;

    // The frame snaps to the box (the editor uses this for a captured window).
    void SetCropRect(const BoundingBox& box);
    // Told by the frame when it is destroyed first.
    void OnFrameGone() { frame = nullptr; }

    // Crop changes are undone through the crop command, not through points.
    void SetControlPoints(const std::vector<Point>& points) override { (void)points; }
    std::vector<Point> GetControlPoints() const override { return {}; }
    bool HitTest(const Point& point) override;
    // The frame itself draws nothing; the shade and the handles are markers.
    void Draw() override {}
    void DrawMarkers() override;
    bool OnMouseEvent(const MouseEvent& event) override;
    bool MoveBy(double dx, double dy) override;
    std::shared_ptr<DrawObject> Clone() const override { return {}; }
    bool OnKeyboardEvent(const KeyboardEvent& event) override;
    bool UpdateCursor(const Point& point) override;
    bool OnStateChange(int newState) override;
    void OnDpiChanged() override;

    using DrawObject::GetOption;
    using DrawObject::SetOption;
    // "color" is read only: always transparent.
    bool GetOption(const std::string& key, Color& value) override;

    bool OnResize(const Point& topLeft, const Point& bottomRight) override;
    double GetMinimumSize() override { return 0.0; }

    int GetFrameMode() const { return frameMode; }
    static constexpr Color ShadeColor{0.0, 0.0, 0.0, 0.5};

private:
    void UpdateBounds(int forState);
    // Puts the handle box back on the (clamped) frame.
    void FollowFrame();
    bool OnPress(const MouseEvent& event);
    void OnDrag(const Point& point);
    bool OnRelease(const Point& point);
    BoundingBox FrameRect() const;

    int frameMode = FrameNone;
    CropFrame* frame;
    Point lastPoint;
    Point pressPoint;
};

}  // namespace CairoEditor
