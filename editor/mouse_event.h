#pragma once

#include "editor/point.h"

namespace CairoEditor {

// The numbers below are shared with the view, which builds the events from
// window messages; both sides must use them as they stand.
namespace MouseButton {
inline constexpr int None = 0;
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Middle = 3;
}  // namespace MouseButton

namespace MouseEventType {
inline constexpr int Press = 1;
inline constexpr int Release = 2;
// A move never names a button, even while one is held: objects remember the
// press that started a drag.
inline constexpr int Move = 3;
inline constexpr int DoubleClick = 4;
}  // namespace MouseEventType

// Bits of the modifier set carried by mouse and keyboard events.
namespace ModifierKey {
inline constexpr int Shift = 2;
inline constexpr int Ctrl = 4;
inline constexpr int Alt = 8;
}  // namespace ModifierKey

// One mouse input as the editor sees it. The view gives the position in
// window pixels; the editor converts it to canvas units before objects see it.
class MouseEvent {
public:
    MouseEvent(const int& button, const int& type, const Point& position, const int& modifiers)
        : button_(button), type_(type), position_(position), modifiers_(modifiers) {}
    virtual ~MouseEvent() = default;

    const int& GetButton() const { return button_; }
    const int& GetType() const { return type_; }
    const Point& GetPosition() const { return position_; }
    const int& GetModifiers() const { return modifiers_; }

private:
    int button_;
    int type_;
    Point position_;
    int modifiers_;
};

}  // namespace CairoEditor
