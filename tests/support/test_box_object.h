#pragma once

// A small draw-object kind for tests of the object base, the scene, the
// commands and the holders: a box between two corners with a corner marker
// at each end, and a few styles of every value kind.

#include "editor/moveable_object.h"

#include <map>
#include <string>
#include <vector>

namespace CairoEditor::Testing {

class TestBoxObject : public MoveableObject {
public:
    // Drag modes of the two corner markers.
    static constexpr int TopLeftMarker = FirstMarker;
    static constexpr int BottomRightMarker = FirstMarker + 1;
    // How far from a corner a press still grabs its marker.
    static constexpr double MarkerRadius = 3.0;

    // A new object is being dragged out from a to b, as the creation tool does.
    TestBoxObject(const Point& a = {0.0, 0.0}, const Point& b = {10.0, 10.0}, PainterInterface* painter = nullptr);

    void SetControlPoints(const std::vector<Point>& points) override;
    std::vector<Point> GetControlPoints() const override;
    // Inside the box; with a hollow box only within 2 units of its sides.
    bool HitTest(const Point& point) override;
    void Draw() override;
    void DrawMarkers() override;
    bool OnMouseEvent(const MouseEvent& event) override { return HandleDragEvent(event); }
    bool MoveBy(double dx, double dy) override;
    std::shared_ptr<DrawObject> Clone() const override;
    bool HasContent() override { return hasContent; }
    bool OnStateChange(int newState) override;
    void OnWithdrawn() override { ++withdrawnCalls; }
    void OnReinserted() override { ++reinsertedCalls; }
    void OnDpiChanged() override { ++dpiChanges; }
    bool RefreshBackground() override;

    using DrawObject::GetOption;
    using DrawObject::SetOption;
    // "color" and "shadow_color" (Color), "width" (int), "round" (bool), "font" (string),
    // "font_size" (double) and "colors" (colour list).
    bool SetOption(const std::string& key, const ColorList& value) override;
    bool SetOption(const std::string& key, const Color& value) override;
    bool SetOption(const std::string& key, const std::string& value) override;
    bool SetOption(const std::string& key, double value) override;
    bool SetOption(const std::string& key, int value) override;
    bool SetOption(const std::string& key, bool value) override;
    bool GetOption(const std::string& key, ColorList& value) override;
    bool GetOption(const std::string& key, Color& value) override;
    bool GetOption(const std::string& key, std::string& value) override;
    bool GetOption(const std::string& key, double& value) override;
    bool GetOption(const std::string& key, int& value) override;
    bool GetOption(const std::string& key, bool& value) override;

    Point GetTopLeft() const { return topLeft; }
    Point GetBottomRight() const { return bottomRight; }
    // The colour the last Draw used.
    const Color& GetLastDrawColor() const { return lastDrawColor; }
    bool IsShiftHeld() const { return shiftHeld; }
    int GetMarkerGeneration() const { return markerGeneration; }

    // Settings and counters the tests read or set directly.
    bool hollow = false;
    bool hasContent = true;
    bool refusesStates = false;
    bool refreshesBackground = false;
    // Each Draw appends the name here when set, so that tests see the order.
    std::vector<std::string>* drawJournal = nullptr;
    std::string name;
    std::vector<int> stateChanges;
    int draws = 0;
    int markerDraws = 0;
    int withdrawnCalls = 0;
    int reinsertedCalls = 0;
    int dpiChanges = 0;
    int backgroundRefreshes = 0;

    Color color{1.0, 0.0, 0.0, 1.0};
    Color shadowColor{0.0, 0.0, 0.0, 0.5};
    int width = 2;
    bool round = false;
    std::string font = "Sans";
    double fontSize = 12.0;
    ColorList colors;

protected:
    TestBoxObject(const TestBoxObject& other);
    int FindDragTarget(const Point& point) override;
    void DragMarker(int dragMode, const Point& point) override;
    void OnShiftState(bool held) override { shiftHeld = held; }

private:
    void UpdateBounds(int forState);

    Point topLeft;
    Point bottomRight;
    Color lastDrawColor;
    bool shiftHeld = false;
    // Stands for the kind's markers: a clone gets new ones.
    int markerGeneration = 0;
};

// A text kind in miniature: a box that holds a text and hands itself to
// visitors as a text.
class TestTextObject : public TestBoxObject, public DrawObject::TextContent {
public:
    explicit TestTextObject(const std::string& text = {}) : text(text) {}

    bool Accept(Visitor& visitor) override { return visitor.VisitText(*this); }
    bool HasContent() override { return !text.empty(); }
    std::string GetText() const override { return text; }
    void SetText(const std::string& value) override { text = value; }

    std::string text;
};

}  // namespace CairoEditor::Testing
