#pragma once

#include "editor/bounding_box.h"
#include "editor/point.h"

namespace CairoEditor {

class Canvas;
class CropManagerInterface;
class DrawObjectCrop;
class Viewport;

// The editor's crop rectangle in canvas units, always normalised, inside the
// canvas and at least 2 x 2 where the canvas allows, with its links to the
// editor's crop services, the canvas and the viewport. None of the links is
// owned; without them the frame answers false or does nothing.
class CropFrame {
public:
    static constexpr double MinimumSide = 2.0;

    CropFrame() = default;
    // The attached crop object loses its link to the frame.
    ~CropFrame();
    CropFrame(const CropFrame&) = delete;
    CropFrame& operator=(const CropFrame&) = delete;

    void Init(CropManagerInterface* manager, const Canvas* canvas, Viewport* viewport);
    void Clear();
    // Attaches the object, zooms the whole canvas into view when it does not
    // fit the client area, and frames the whole canvas.
    void Begin(DrawObjectCrop* object);
    // Corners in any order; non-finite corners leave the frame as it was.
    void SetRect(const Point& corner1, const Point& corner2);
    void Reset();
    // Moves the frame by the offset, as far as the canvas allows.
    void MoveBy(const Point& offset);
    bool CoversCanvas() const;
    // Crops to the frame through the manager; false without an attached
    // object or a manager, or when the canvas did not change.
    bool Apply();
    void Cancel();
    void NotifyClick();
    // Detaches the object when it is the attached one.
    void Detach(const DrawObjectCrop* object);
    int GetCanvasWidth() const;
    int GetCanvasHeight() const;

    const Point& GetTopLeft() const { return rectTopLeft; }
    const Point& GetBottomRight() const { return rectBottomRight; }
    BoundingBox GetRect() const { return BoundingBox(rectTopLeft, rectBottomRight); }
    DrawObjectCrop* GetCropObject() const { return cropObject; }
    bool IsActive() const { return active; }
    void SetActive(bool value) { active = value; }

private:
    void ZoomCanvasIntoView();

    Point rectTopLeft;
    Point rectBottomRight;
    CropManagerInterface* manager = nullptr;
    const Canvas* canvas = nullptr;
    Viewport* viewport = nullptr;
    DrawObjectCrop* cropObject = nullptr;
    bool active = false;
};

}  // namespace CairoEditor
