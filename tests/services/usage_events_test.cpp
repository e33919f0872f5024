/*
 * Counts four usage events through the public calls and reads them back from the store file as
 * three items, since equal ids add up.
 */
#include "services/usage_events.h"

#include "services/telemetry_store.h"

#include "support/temp_home.h"

#include "platform/win/text.h"

#include <gtest/gtest.h>

TEST(UsageEventsTest, EventsAreCountedIntoTheApplicationDataStore) {
    testing_support::TempHome home;
    const std::wstring path = GetTelemetryStorePath(kUsageEventStoreName);
    const std::string text = platform::WideToUtf8(path);
    // Without this check the counts below could go to a store outside this test's home.
    if (text.rfind(home.Root().string(), 0) != 0) GTEST_SKIP() << "application paths were fixed earlier in this process";

    CountUsageEvent(26855);
    CountUsageEvent(26830);
    CountUsageEvent(26855);
    AppendUsageEvent(static_cast<std::uint32_t>(0xFFFFFFFF));  // read as the signed id -1
    const core_utils::telemetry_chunk chunk = LoadTelemetryChunk(path);
    ASSERT_EQ(chunk.items.size(), 3u);
    // The map orders names as text, and '-' sorts before the digits, so "-1" comes first.
    auto item = chunk.items.begin();
    EXPECT_EQ(item->first, "-1");
    ++item;
    EXPECT_EQ(item->first, "26830");
    EXPECT_EQ(item->second->value, 1);
    EXPECT_EQ(item->second->type, 2);
    EXPECT_EQ(item->second->extra, "");
    ++item;
    EXPECT_EQ(item->first, "26855");
    EXPECT_EQ(item->second->value, 2);
}
