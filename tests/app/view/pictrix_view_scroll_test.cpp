/*
 * Checks zooming and scrolling by wheel, by key and by direct calls to the view. Wheel messages
 * are built by hand and sent to the window; the scroll offset is then read from the view, and zoom
 * and origin from the editor's viewport. The two sides meet in one rule: the viewport origin is
 * the negated scroll offset. The scrolling tests use a picture or content size larger than the
 * client area, since there is otherwise nothing to scroll.
 */
#include "view_test_support.h"

#include "platform/win/input.h"
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace view_testing {
namespace {

// Puts the keys in the low word and the delta in the high word, as WM_MOUSEWHEEL expects. Going
// through 16 bits keeps the sign: -120 becomes 0xFF88.
WPARAM Wheel(int delta, WPARAM keys) {
    return static_cast<WPARAM>(static_cast<std::uint32_t>(keys) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16);
}

class ViewScrollTest : public ViewTest {
protected:
    void SendWheel(int delta, WPARAM keys, POINT client) {
        // Wheel messages carry screen coordinates, unlike button messages, so the client point has
        // to be converted or the zoom would centre elsewhere.
        const POINT screen = ClientToScreenPoint(client.x, client.y);
        const LPARAM position = static_cast<LPARAM>(static_cast<std::uint16_t>(screen.x) |
                                                    static_cast<std::uint32_t>(static_cast<std::uint16_t>(screen.y)) << 16);
        ::SendMessageW(viewWindow, WM_MOUSEWHEEL, Wheel(delta, keys), position);
    }
    POINT Offset() {
        POINT offset{};
        view->GetScrollOffset(offset);
        return offset;
    }
};

TEST_F(ViewScrollTest, CtrlWheelZoomsByOneStepKeepingThePointUnderThePointer) {
    // Larger than the view: a picture that fits stays centred instead.
    OpenPicture(900, 700);
    Show();
    const POINT pointer{120, 90};
    // Taken once, before the first step, and compared after each one, so an error that builds up
    // from step to step shows as well.
    const CairoEditor::Point anchor = editor->GetViewport().WindowToCanvas(CairoEditor::Point(pointer.x, pointer.y));
    struct Step {
        int delta;
        double zoom;
    };
    // One step per message, whatever the delta; zero counts as down.
    for (const Step step : {Step{120, 1.1}, Step{960, 1.2}, Step{-120, 1.1}, Step{0, 1.0}}) {
        SendWheel(step.delta, MK_CONTROL, pointer);
        Pump();
        EXPECT_NEAR(editor->GetViewport().GetZoom(), step.zoom, 1e-9) << step.delta;
        const CairoEditor::Point under =
            editor->GetViewport().WindowToCanvas(CairoEditor::Point(pointer.x, pointer.y));
        EXPECT_NEAR(under.x, anchor.x, 1.0) << step.delta;
        EXPECT_NEAR(under.y, anchor.y, 1.0) << step.delta;
    }
}

TEST_F(ViewScrollTest, ZoomStaysWithinItsLimits) {
    OpenPicture(300, 200);
    Show();
    editor->SetZoom(4.0);
    SendWheel(120, MK_CONTROL, POINT{100, 100});
    EXPECT_NEAR(editor->GetViewport().GetZoom(), 4.0, 1e-9);
    editor->SetZoom(0.2);
    // At the lower limit of 0.2 the subtract key changes nothing, and the add key then gives 0.2 +
    // 0.1 = 0.3.
    SendKey(VK_SUBTRACT, true);
    EXPECT_NEAR(editor->GetViewport().GetZoom(), 0.2, 1e-9);
    SendKey(VK_ADD, true);
    SendKey(VK_ADD, false);
    EXPECT_NEAR(editor->GetViewport().GetZoom(), 0.3, 1e-9);
}

TEST_F(ViewScrollTest, AWheelNotchWithoutCtrlScrollsThreeLines) {
    OpenPicture(900, 700);
    Show();
    SIZE all{};
    view->GetScrollSize(all);
    ASSERT_GT(all.cy, ClientHeight);
    const POINT before = Offset();
    SendWheel(-120, 0, POINT{100, 100});
    Pump();
    // A line is a hundredth of the content height and at least one pixel. Content 700 high has
    // lines of 7, so a notch moves 21.
    EXPECT_EQ(Offset().y, before.y + 3 * std::max(1, static_cast<int>(all.cy) / 100));
    EXPECT_NEAR(editor->GetViewport().GetZoom(), 1.0, 1e-9);
    // The editor learns the position at the next paint.
    EXPECT_EQ(editor->GetViewport().GetOriginY(), -Offset().y);
}

TEST_F(ViewScrollTest, ContentSizeKeepsThePositionAndIgnoresEmptySizes) {
    OpenPicture(900, 700);
    Show();
    view->SetContentSize(2000, 1500);
    view->SetScrollOrigin(300, 200);
    EXPECT_EQ(Offset().x, 300);
    EXPECT_EQ(Offset().y, 200);
    EXPECT_EQ(editor->GetViewport().GetOriginX(), -300);
    // An empty or negative side makes the view ignore the whole call, so the valid 900 is not
    // taken over either.
    view->SetContentSize(0, 900);
    view->SetContentSize(900, -1);
    SIZE all{};
    view->GetScrollSize(all);
    EXPECT_EQ(all.cx, 2000);
    EXPECT_EQ(all.cy, 1500);
    view->SetContentSize(500, 1500);
    // The offset of 300 is past the new end. The client area is 400 wide, so it is held at 500 -
    // 400 = 100, while the vertical offset still fits and stays.
    EXPECT_EQ(Offset().x, 500 - ClientWidth);
    EXPECT_EQ(Offset().y, 200);
    SIZE line{};
    view->GetScrollLine(line);
    // Lines follow the new size: 500 / 100 = 5 and 1500 / 100 = 15.
    EXPECT_EQ(line.cx, 5);
    EXPECT_EQ(line.cy, 15);
}

TEST_F(ViewScrollTest, ARectangleIsScrolledIntoViewLeftAndTopEdgesFirst) {
    OpenPicture(900, 700);
    Show();
    view->SetContentSize(2000, 1500);
    struct Case {
        const char* what;
        RECT rect;  // client coordinates at offset (500, 500)
        POINT offset;
    };
    // The client area is 400 by 300. A right edge at 430 sticks out by 30 and gives 530; a bottom
    // at 320 gives 520. The rectangle from -100 to 600 cannot fit, so its left edge decides: 500 -
    // 100 = 400.
    const Case cases[] = {
        {"inside", RECT{10, 10, 50, 50}, POINT{500, 500}},
        {"left of the view, wider than it", RECT{-100, 10, 600, 50}, POINT{400, 500}},
        {"sticking out on the right", RECT{380, 10, 430, 50}, POINT{530, 500}},
        {"above", RECT{10, -20, 50, 0}, POINT{500, 480}},
        {"below", RECT{10, 290, 50, 320}, POINT{500, 520}},
    };
    for (const Case& c : cases) {
        // Set anew for each case, since the rectangles are relative to this offset and the case
        // before may have moved it.
        view->SetScrollOrigin(500, 500);
        view->ScrollRectIntoView(c.rect);
        EXPECT_EQ(Offset().x, c.offset.x) << c.what;
        EXPECT_EQ(Offset().y, c.offset.y) << c.what;
    }
    // The same request as a message carries the rectangle by value.
    view->SetScrollOrigin(500, 500);
    const auto [wParam, lParam] = PackRectMessage(RECT{-100, -20, 600, 0});
    ::SendMessageW(viewWindow, kScrollRectIntoViewMessage, wParam, lParam);
    EXPECT_EQ(Offset().x, 400);
    EXPECT_EQ(Offset().y, 480);
}

}  // namespace
}  // namespace view_testing
