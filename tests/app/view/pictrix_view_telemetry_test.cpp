/*
 * Checks which usage events the view counts, and in which order, while objects are drawn with the
 * pointer. A callback given to the view appends each event to one list, which a test clears after
 * picking a tool and compares after the drag.
 */
#include "view_test_support.h"

#include "editor/draw_object.h"
#include "platform/win/text.h"

#include <gtest/gtest.h>

namespace view_testing {
namespace {

class ViewTelemetryTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The callback writes to a member of the fixture, so the view must not count anything once
        // the fixture is gone.
        view->SetUsageCounter([this](std::int32_t event) { events.push_back(event); });
        OpenPicture(300, 200);
        Show();
    }
    std::vector<std::int32_t> events;
};

TEST_F(ViewTelemetryTest, EachCreatedKindCountsItsEventsInOrder) {
    struct Case {
        const wchar_t* tool;
        std::vector<std::int32_t> events;
    };
    const Case cases[] = {
        {L"rectangle", {26522, 26858}}, {L"circle", {26518, 26858}}, {L"star", {26524, 26858}},
        {L"line", {26520, 26858}},      {L"pen", {26521, 26858}},    {L"hide", {26516, 26858}},
    };
    // Drags are 25 high and start 30 apart, so each begins in a free gap. The sixth starts at 160
    // and ends at 185, still inside the picture's 200.
    double y = 10;
    for (const Case& c : cases) {
        frame.FinishEditing(nullptr);
        ASSERT_TRUE(frame.SelectToolByName(c.tool));
        // Cleared after the tool is picked, so what is compared comes from the drag alone.
        events.clear();
        const CairoEditor::Point from = CanvasToClient(20, y);
        const CairoEditor::Point to = CanvasToClient(120, y + 25);
        DragInView(static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x), static_cast<int>(to.y));
        EXPECT_EQ(events, c.events) << platform::WideToUtf8(c.tool);
        EXPECT_EQ(frame.toolNamesChanged.back(), c.tool);
        y += 30;
    }
}

TEST_F(ViewTelemetryTest, AnArrowCountsItsHeadTypeBetweenItsEvents) {
    struct Case {
        int headType;
        std::vector<std::int32_t> events;
    };
    double y = 20;
    for (const Case& c : {Case{1, {26855, 26523, 26858}}, Case{2, {26855, 26515, 26858}},
                          Case{0, {26855, 26856, 26858}}}) {
        frame.FinishEditing(nullptr);
        ASSERT_TRUE(frame.SelectToolByName(L"arrow"));
        // The head type has to be set before the drag, because the new arrow takes it from the
        // tool and counts it while being made.
        frame.arrow.SetInt("type", c.headType);
        events.clear();
        // Each arrow apart, so that no press lands on an earlier one.
        const CairoEditor::Point from = CanvasToClient(20, y);
        const CairoEditor::Point to = CanvasToClient(200, y + 20);
        DragInView(static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x), static_cast<int>(to.y));
        y += 45;
        EXPECT_EQ(events, c.events) << c.headType;
    }
    // Crop frames are not counted as objects.
    frame.FinishEditing(nullptr);
    events.clear();
    ASSERT_TRUE(frame.SelectToolByName(L"crop"));
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace view_testing
