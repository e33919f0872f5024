#pragma once

// Helpers for the tests of the box kinds and the crop object: mouse and key
// events, and a cursor provider that remembers what it was asked for.

#include "editor/keyboard_event.h"
#include "editor/mouse_event.h"
#include "editor/painter.h"

#include <cmath>
#include <vector>

namespace CairoEditor::Testing {

inline MouseEvent Press(const Point& p, int modifiers = 0) {
    return MouseEvent(MouseButton::Left, MouseEventType::Press, p, modifiers);
}
inline MouseEvent MoveTo(const Point& p, int modifiers = 0) {
    return MouseEvent(MouseButton::Left, MouseEventType::Move, p, modifiers);
}
inline MouseEvent Release(const Point& p, int modifiers = 0) {
    return MouseEvent(MouseButton::Left, MouseEventType::Release, p, modifiers);
}
inline KeyboardEvent KeyDown(int key, int modifiers = 0) { return KeyboardEvent(0, key, modifiers, {}); }
inline KeyboardEvent KeyUp(int key, int modifiers = 0) { return KeyboardEvent(1, key, modifiers, {}); }

class CursorRecorder : public Painter::CursorProvider {
public:
    void GetCursor(int cursorKind) override { cursors.push_back(cursorKind); }
    std::vector<int> cursors;
};

inline bool Near(const Point& a, const Point& b, double tolerance = 1e-6) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

}  // namespace CairoEditor::Testing
