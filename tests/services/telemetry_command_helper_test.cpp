/*
 * Pins the event id that a command gives, depending on its notification code and on whether a
 * control sent it, and the rule for counting popup menus, with 0 meaning that nothing is counted.
 */
#include "services/telemetry_command_helper.h"

#include <gtest/gtest.h>

TEST(CommandTelemetryTest, CommandsMapToTheirEvents) {
    struct Case {
        WORD command;
        WORD notify;
        bool fromControl;
        std::int32_t event;
    };
    // The source can change the event: 57643 with notify 0 gives 26825 from a control and 26839
    // otherwise.
    const Case cases[] = {
        {57643, 1, true, 0},      {57643, 1, false, 0},     // accelerators count nothing
        {57643, 0, true, 26825},  {57643, 0, false, 26839}, {57603, 0, true, 26822}, {57603, 0, false, 26832},
        {32791, 0, false, 26831}, {57664, 0, false, 26848}, {1007, 0, true, 26827},  {1008, 0, false, 26846},
        {32792, 0, true, 26824},  {57665, 0, false, 26838},
        {57665, 0, true, 0},      // a control sending a command without an event of its own
        {1021, 0, false, 0},      // not in the table
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandTelemetryEvent(c.command, c.notify, c.fromControl), c.event)
            << c.command << " " << c.notify << " " << c.fromControl;
}

TEST(CommandTelemetryTest, OnlyAnOpeningPopupMenuCounts) {
    EXPECT_EQ(MenuSelectTelemetryEvent(0x0010), 26830);
    EXPECT_EQ(MenuSelectTelemetryEvent(0x0010 | 0x2000), 26830);
    // 0xFFFF contains the 0x0010 bit too, so testing that bit alone would count it. It has to be
    // ruled out as a whole value.
    EXPECT_EQ(MenuSelectTelemetryEvent(0xFFFF), 0);
    EXPECT_EQ(MenuSelectTelemetryEvent(0x0080), 0);
}
