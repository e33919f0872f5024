/*
 * Pins the codes and getters of the mouse, keyboard and timer events. An event gets its values in
 * the constructor and is then read through its getters. Modifiers are bits, joined with or and
 * tested with and, while buttons, event types and keys are plain numbers to compare.
 */
#include "editor/keyboard_event.h"
#include "editor/mouse_event.h"
#include "editor/timer_event.h"

#include <gtest/gtest.h>

#include <memory>

namespace CairoEditor {
namespace {

// The numbers are a contract with the view that builds the events; a change
// here silently breaks input, so they are pinned.
TEST(InputEventsTest, CodesMatchTheViewContract) {
    struct Case {
        int code;
        int expected;
    };
    const Case cases[] = {
        {MouseButton::None, 0},         {MouseButton::Left, 1},        {MouseButton::Right, 2},
        {MouseButton::Middle, 3},       {MouseEventType::Press, 1},    {MouseEventType::Release, 2},
        {MouseEventType::Move, 3},      {MouseEventType::DoubleClick, 4}, {ModifierKey::Shift, 2},
        {ModifierKey::Ctrl, 4},         {ModifierKey::Alt, 8},         {KeyCode::Left, 5},
        {KeyCode::Right, 6},            {KeyCode::Up, 7},              {KeyCode::Down, 8},
        {KeyCode::Enter, 10},           {KeyCode::Escape, 11},         {KeyCode::Shift, 12},
        {KeyCode::Ctrl, 13},            {KeyCode::Alt, 14},
    };
    for (const Case& c : cases) EXPECT_EQ(c.code, c.expected);
}

TEST(InputEventsTest, MouseDragMoveCarriesNoButtonAndKeepsModifiers) {
    // Shift and Alt give 2 | 8 = 10, and 10 & 4 is 0, so Ctrl reads as not held. Since the move
    // names no button, whoever handles a drag has to remember the one from the press.
    const MouseEvent move(MouseButton::None, MouseEventType::Move, Point(12.5, -3), ModifierKey::Shift | ModifierKey::Alt);
    EXPECT_EQ(move.GetButton(), MouseButton::None);
    EXPECT_EQ(move.GetType(), MouseEventType::Move);
    EXPECT_EQ(move.GetPosition(), Point(12.5, -3));
    EXPECT_TRUE(move.GetModifiers() & ModifierKey::Shift);
    EXPECT_TRUE(move.GetModifiers() & ModifierKey::Alt);
    EXPECT_FALSE(move.GetModifiers() & ModifierKey::Ctrl);
}

TEST(InputEventsTest, KeyboardEventCopiesItsTextAndReportsRelease) {
    std::string text = "\xc3\xa9t\xc3\xa9";
    const KeyboardEvent release(1, KeyCode::Enter, 0, text);
    // Emptying the source string shows that the event owns a copy of the text. The non-ASCII bytes
    // must come through unchanged.
    text.clear();
    EXPECT_TRUE(release.IsReleased());
    EXPECT_EQ(release.GetKey(), KeyCode::Enter);
    EXPECT_EQ(release.GetText(), "\xc3\xa9t\xc3\xa9");

    const KeyboardEvent shiftedArrow(0, KeyCode::Left, ModifierKey::Shift, "");
    EXPECT_FALSE(shiftedArrow.IsReleased());
    EXPECT_EQ(shiftedArrow.GetModifiers(), 2);
    EXPECT_TRUE(shiftedArrow.GetText().empty());
}

TEST(InputEventsTest, EventsAreDestroyedThroughTheirBase) {
    // Derived events from hosts are deleted through the base class.
    struct TaggedMouseEvent : MouseEvent {
        using MouseEvent::MouseEvent;
        std::string tag = "view";
    };
    // The deleter works on a MouseEvent pointer. Without a virtual destructor this would be
    // undefined behaviour, and the string in the derived event might not be released.
    std::unique_ptr<MouseEvent> event = std::make_unique<TaggedMouseEvent>(1, 1, Point(1, 2), 0);
    EXPECT_EQ(event->GetButton(), MouseButton::Left);
    const TimerEvent timer(7);
    EXPECT_EQ(timer.GetTimerId(), 7);
}

}  // namespace
}  // namespace CairoEditor
