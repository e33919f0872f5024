/*
 * Implements a rectangle defined by two corners that counts and records what is done to it, so
 * tests can watch how objects are handled. Two derived rectangles follow the corners: the bounds
 * include half the line width, and the dirty bounds also include the markers while the object is
 * selected. Code that changes a corner, the width or the state has to bring both up to date,
 * through UpdateBounds or by the same shift. Options are found by key together with the value's
 * type, and switches such as refusesStates let a test provoke a refusal.
 */
#include "support/test_box_object.h"

#include "editor/painter_interface.h"

#include <cmath>

namespace CairoEditor::Testing {

namespace {

// Measures each axis separately, so the area is a square with its edges included. With radius 5,
// an offset of (5, 5) is near although it is about 7.07 away.
bool Near(const Point& a, const Point& b, double radius) {
    return std::abs(a.x - b.x) <= radius && std::abs(a.y - b.y) <= radius;
}

}  // namespace

TestBoxObject::TestBoxObject(const Point& a, const Point& b, PainterInterface* painter)
    : MoveableObject(painter), topLeft(a), bottomRight(b) {
    typeName = "box";
    changed = true;
    SetDragMode(BottomRightMarker);
    // Has to come after the corners and the width have their values, because both rectangles are
    // computed from them.
    UpdateBounds(state);
}

// Members are listed by hand, so a new one is copied only if added here. Counters, recorded
// states, the journal and the behaviour switches are not taken over, and the raised
// markerGeneration tells a copy from its source.
TestBoxObject::TestBoxObject(const TestBoxObject& other)
    : MoveableObject(other),
      hollow(other.hollow),
      hasContent(other.hasContent),
      name(other.name),
      color(other.color),
      shadowColor(other.shadowColor),
      width(other.width),
      round(other.round),
      font(other.font),
      fontSize(other.fontSize),
      colors(other.colors),
      topLeft(other.topLeft),
      bottomRight(other.bottomRight),
      markerGeneration(other.markerGeneration + 1) {}

void TestBoxObject::SetControlPoints(const std::vector<Point>& points) {
    // Any count other than two is ignored without notice and leaves the object as it was. The
    // result of GetControlPoints always fits.
    if (points.size() != 2) return;
    topLeft = points[0];
    bottomRight = points[1];
    UpdateBounds(state);
    changed = true;
}

std::vector<Point> TestBoxObject::GetControlPoints() const { return {topLeft, bottomRight}; }

// Works on the bare corners, so the line width does not widen the hit area.
bool TestBoxObject::HitTest(const Point& point) {
    BoundingBox box(topLeft, bottomRight);
    if (!box.Contains(point)) return false;
    if (!hollow) return true;
    // Leaves a band 2 units deep. In a box from 0 to 10 the inner part is 2 to 8 with its edges
    // included, so 1 hits while 2 and 5 miss.
    box.Inflate(-2.0);
    return !box.Contains(point);
}

void TestBoxObject::Draw() {
    ++draws;
    lastDrawColor = GetDrawColor(color);
    if (drawJournal) drawJournal->push_back(name);
    // Count, colour and journal are written before this check, so a box without a painter still
    // records its draws.
    if (!painter) return;
    painter->SetSourceRgba(lastDrawColor);
    painter->FillRect(topLeft, bottomRight);
}

void TestBoxObject::DrawMarkers() { ++markerDraws; }

bool TestBoxObject::MoveBy(double dx, double dy) {
    const Point offset(dx, dy);
    topLeft += offset;
    bottomRight += offset;
    // A shift changes neither margin, so moving both rectangles equals a recomputation and needs
    // no state. Corners and rectangles must move together.
    bounds.Offset(offset);
    dirtyBounds.Offset(offset);
    changed = true;
    return true;
}

std::shared_ptr<DrawObject> TestBoxObject::Clone() const {
    return std::shared_ptr<TestBoxObject>(new TestBoxObject(*this));
}

bool TestBoxObject::OnStateChange(int newState) {
    // Recorded before the refusal, so a test sees refused requests too. A refusal leaves drag
    // mode, bounds and changed flag alone.
    stateChanges.push_back(newState);
    if (refusesStates) return false;
    SetDragMode(DragNone);
    // Uses the requested state, so the result does not depend on when the state member itself is
    // updated.
    UpdateBounds(newState);
    changed = true;
    return true;
}

bool TestBoxObject::RefreshBackground() {
    ++backgroundRefreshes;
    return refreshesBackground;
}

// The value's type picks the overload and the key is checked inside it. An unknown key, or a known
// one with another type, answers false and changes nothing.
bool TestBoxObject::SetOption(const std::string& key, const ColorList& value) {
    if (key != "colors") return false;
    colors = value;
    changed = true;
    return true;
}

bool TestBoxObject::SetOption(const std::string& key, const Color& value) {
    if (key == "shadow_color") {
        shadowColor = value;
        changed = true;
        return true;
    }
    if (key != "color") return false;
    color = value;
    changed = true;
    return true;
}

bool TestBoxObject::SetOption(const std::string& key, const std::string& value) {
    if (key != "font") return false;
    font = value;
    changed = true;
    return true;
}

bool TestBoxObject::SetOption(const std::string& key, double value) {
    if (key != "font_size") return false;
    fontSize = value;
    changed = true;
    return true;
}

bool TestBoxObject::SetOption(const std::string& key, int value) {
    if (key != "width") return false;
    width = value;
    // Unlike the other options, the width feeds into the bounds, so they have to be recomputed.
    UpdateBounds(state);
    changed = true;
    return true;
}

// A bare string literal as value lands here, because a pointer converts to bool in preference to
// std::string. Text options therefore need a real std::string.
bool TestBoxObject::SetOption(const std::string& key, bool value) {
    if (key != "round") return false;
    round = value;
    changed = true;
    return true;
}

// On false the caller's variable keeps its old value, in this and the other overloads.
bool TestBoxObject::GetOption(const std::string& key, ColorList& value) {
    if (key != "colors") return false;
    value = colors;
    return true;
}

bool TestBoxObject::GetOption(const std::string& key, Color& value) {
    if (key == "shadow_color") {
        value = shadowColor;
        return true;
    }
    if (key != "color") return false;
    value = color;
    return true;
}

bool TestBoxObject::GetOption(const std::string& key, std::string& value) {
    if (key != "font") return false;
    value = font;
    return true;
}

bool TestBoxObject::GetOption(const std::string& key, double& value) {
    if (key != "font_size") return false;
    value = fontSize;
    return true;
}

bool TestBoxObject::GetOption(const std::string& key, int& value) {
    if (key != "width") return false;
    value = width;
    return true;
}

bool TestBoxObject::GetOption(const std::string& key, bool& value) {
    if (key != "round") return false;
    value = round;
    return true;
}

int TestBoxObject::FindDragTarget(const Point& point) {
    // Markers can be grabbed only while the box is selected. In a tiny box where both are within
    // reach, the top left one wins.
    if (state == Selected && Near(point, topLeft, MarkerRadius)) return TopLeftMarker;
    if (state == Selected && Near(point, bottomRight, MarkerRadius)) return BottomRightMarker;
    return MoveableObject::FindDragTarget(point);
}

// A mode that names neither corner moves nothing, though the bounds are still recomputed.
void TestBoxObject::DragMarker(int dragMode, const Point& point) {
    if (dragMode == TopLeftMarker) topLeft = point;
    if (dragMode == BottomRightMarker) bottomRight = point;
    UpdateBounds(state);
}

// Corners (10, 10) and (20, 20) with width 4 give bounds from 8 to 22. Dividing by 2.0 keeps the
// half of odd widths, so 3 adds 1.5 per side.
void TestBoxObject::UpdateBounds(int forState) {
    bounds = BoundingBox(topLeft, bottomRight);
    bounds.Inflate(width / 2.0);
    dirtyBounds = bounds;
    if (forState == Selected) dirtyBounds.Inflate(MarkerRadius + 2.0);
}

}  // namespace CairoEditor::Testing
