#pragma once

#include "editor/endpoint_handles.h"
#include "editor/moveable_object.h"

#include <memory>

namespace CairoEditor {

class EditorMarker;
class OptionsInterface;

// A straight stroked segment with round caps and a handle at each end. Its
// ends stay at least one line width apart, and Shift snaps its direction to
// multiples of 45 degrees while an end is dragged.
class DrawObjectLine : public MoveableObject {
public:
    static constexpr int StartHandle = EndpointHandles::StartHandle;
    static constexpr int EndHandle = EndpointHandles::EndHandle;
    static constexpr int DefaultWidth = 5;

    // A new line being dragged out from start towards end; its style comes
    // from the options when they hold it (options may be null).
    DrawObjectLine(OptionsInterface* options, PainterInterface* painter, const Point& start, const Point& end);
    ~DrawObjectLine() override;

    void SetControlPoints(const std::vector<Point>& points) override;
    std::vector<Point> GetControlPoints() const override;
    void OnDpiChanged() override;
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
    // "color" (colour) and "width" (int; a width below 1 is refused, since
    // such a line could neither be seen nor hit).
    bool SetOption(const std::string& key, const Color& value) override;
    bool SetOption(const std::string& key, int value) override;
    bool GetOption(const std::string& key, Color& value) override;
    bool GetOption(const std::string& key, int& value) override;

    const Point& GetStart() const { return start; }
    const Point& GetEnd() const { return end; }
    int GetWidth() const { return width; }
    const Color& GetColor() const { return color; }
    bool IsShiftSnap() const { return handles.IsSnapping(); }
    const std::shared_ptr<EditorMarker>& GetStartMarker() const { return handles.GetStartMarker(); }
    const std::shared_ptr<EditorMarker>& GetEndMarker() const { return handles.GetEndMarker(); }

protected:
    DrawObjectLine(const DrawObjectLine& other);
    int FindDragTarget(const Point& point) override;
    void DragMarker(int dragMode, const Point& point) override;
    void OnShiftState(bool held) override { handles.SetSnap(held); }

private:
    void UpdateBounds(int forState);
    EndpointHandles::EndRule EndRule() const { return {static_cast<double>(width), false}; }

    EndpointHandles handles;
    Point start;
    Point end;
    int width = DefaultWidth;
    Color color{0.0, 0.0, 0.0, 1.0};
};

}  // namespace CairoEditor
