#pragma once

#include "editor/mouse_event.h"

#include <string>

namespace CairoEditor {

// The only key codes that reach the editor; the view drops every other key.
namespace KeyCode {
inline constexpr int Left = 5;
inline constexpr int Right = 6;
inline constexpr int Up = 7;
inline constexpr int Down = 8;
inline constexpr int Enter = 10;
inline constexpr int Escape = 11;
inline constexpr int Shift = 12;
// The view never sends Ctrl, but the editor treats it as a modifier key like
// Shift and Alt should another host do so.
inline constexpr int Ctrl = 13;
inline constexpr int Alt = 14;
}  // namespace KeyCode

// One key press or release as the editor sees it. The modifier bits are
// those of ModifierKey, taken when the event was made.
class KeyboardEvent {
public:
    KeyboardEvent(int released, int key, int modifiers, const std::string& text)
        : released_(released), key_(key), modifiers_(modifiers), text_(text) {}
    virtual ~KeyboardEvent() = default;

    // Any nonzero flag counts as a release.
    bool IsReleased() const { return released_ != 0; }
    int GetKey() const { return key_; }
    int GetModifiers() const { return modifiers_; }
    // Typed text in UTF-8; the view always leaves it empty.
    const std::string& GetText() const { return text_; }

private:
    int released_;
    int key_;
    int modifiers_;
    std::string text_;
};

}  // namespace CairoEditor
