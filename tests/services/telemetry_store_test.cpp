/*
 * Tests the usage counters from their text archive up to the locked store on disk, and a second
 * store with a binary layout. Chunks of named items are built by the helpers, archived or appended
 * to a store file, read back and flattened into one string for comparison. An append takes the
 * lock, merges the new items with the stored ones and writes the result, so the tests also check
 * that the store stays as it was when the lock, the read or the write fails. Tests that meet a
 * held lock install a virtual clock first, so the retries cost no real time.
 */
#include "services/telemetry_archive.h"
#include "services/telemetry_store.h"
#include "services/telemetry_store_serializer.h"

#include "support/file_size_limit.h"
#include "support/temp_home.h"

#include "platform/win/clock.h"
#include "platform/win/text.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/list.hpp>
#include <boost/serialization/string.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <thread>
#include <vector>
#include <unistd.h>
#include <sstream>

namespace {

std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(PICTRIX_TEST_DATA_DIR) / "services/data/telemetry" / name;
}

// Items are keyed by name, so the later of two with the same name would replace the earlier. Each
// is copied into its own shared_ptr, because the elements of the initializer list do not outlive
// the call's expression.
core_utils::telemetry_chunk Chunk(std::initializer_list<core_utils::activity_item> items) {
    core_utils::telemetry_chunk chunk;
    for (const auto& item : items) chunk.items[item.name] = std::make_shared<core_utils::activity_item>(item);
    return chunk;
}

core_utils::activity_item Item(const std::string& name, int type, std::int32_t value, const std::string& extra = {}) {
    core_utils::activity_item item(name);
    item.type = type;
    item.value = value;
    item.extra = extra;
    return item;
}

// name:type:value:extra, in name order.
std::string Describe(const core_utils::telemetry_chunk& chunk) {
    // An empty extra still leaves its colon, so a plain counter reads "26830:2:4: " with the
    // closing space.
    std::string text;
    for (const auto& [name, item] : chunk.items)
        text += name + ":" + std::to_string(item->type) + ":" + std::to_string(item->value) + ":" + item->extra + " ";
    return text;
}

// The members are initialised in this order, and each needs the one before it. Only the folder is
// created, so a test starts without a store file.
struct StoreFolder {
    testing_support::TempHome home;
    std::filesystem::path folder = home.Root() / "appdata";
    std::wstring path = platform::PathToWide(folder / "events_editor.dat");
    StoreFolder() { std::filesystem::create_directories(folder); }
};

}  // namespace

// An item made from a name alone is a counter of type 2 with value 1, as the append tests show. It
// must be written byte for byte like the fixture.
TEST(TelemetryArchiveTest, OneCounterHasTheStoredLayout) {
    const std::optional<std::string> text = WriteTelemetryArchive(Chunk({core_utils::activity_item("26830")}));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, testing_support::ReadTextFile(Fixture("one_event.dat")));
}

// The three items are of three types, and the extra "hello world" keeps its space because the text
// archive stores a string with its length.
TEST(TelemetryArchiveTest, ReadsAStoreOfTheOlderArchiveVersion) {
    core_utils::telemetry_chunk chunk;
    std::string error;
    ASSERT_TRUE(ReadTelemetryArchive(testing_support::ReadTextFile(Fixture("archive14_mixed_kinds.dat")), chunk, error))
        << error;
    EXPECT_EQ(Describe(chunk), "26830:2:4: 26855:1:7: custom:3:9:hello world ");
}

// The items are archived exactly as a Boost list of items, both ways.
namespace {

struct ListChunk {
    std::list<core_utils::activity_item> items;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        // In Boost, & writes with an output archive and reads with an input archive, so one
        // function serves both.
        archive& items;
    }
};

}  // namespace

// Boost writes the list, the reader under test takes it, and the writer must then produce the same
// bytes from the resulting chunk. The list is in name order because the chunk sorts by name, and
// another order would not compare equal. The space in a name and the line break in an extra show
// that strings are read by length, not up to a separator.
TEST(TelemetryArchiveTest, MatchesTheLayoutOfABoostList) {
    ListChunk written;
    written.items = {Item("1", 2, 5), Item("a b", 3, -1, "x\ny")};
    std::ostringstream stream;
    {
        // Boost completes its output when the archive is destroyed, so the stream is read only
        // after this block.
        boost::archive::text_oarchive archive(stream);
        archive << written;
    }
    core_utils::telemetry_chunk chunk;
    std::string error;
    ASSERT_TRUE(ReadTelemetryArchive(stream.str(), chunk, error)) << error;
    EXPECT_EQ(Describe(chunk), "1:2:5: a b:3:-1:x\ny ");

    const std::optional<std::string> ours = WriteTelemetryArchive(chunk);
    ASSERT_TRUE(ours);
    EXPECT_EQ(*ours, stream.str());
}

TEST(TelemetryArchiveTest, DamagedAndHostileStoresAreRejectedBeforeReading) {
    // Each of these would make the archive library allocate what the file
    // claims or fail half-way; they must be rejected without either.
    const char* const damaged[] = {
        "truncated.dat",       "hostile_count.dat", "hostile_string_length.dat", "hostile_signature_length.dat",
        "bad_number.dat",      "trailing_garbage.dat", "not_an_archive.dat",     "empty.dat",
        // Layouts the writer never writes, after which the library would read tokens the check did not.
        "tracked_chunk.dat",   "tracked_list.dat",  "tracked_item.dat",          "library_version_3.dat",
        "item_version_7.dat",
    };
    // A rejection must also come with an error text, and the trace names the fixture that failed.
    for (const char* name : damaged) {
        SCOPED_TRACE(name);
        core_utils::telemetry_chunk chunk = Chunk({core_utils::activity_item("1")});
        std::string error;
        EXPECT_FALSE(ReadTelemetryArchive(testing_support::ReadTextFile(Fixture(name)), chunk, error));
        EXPECT_FALSE(error.empty());
    }
}

// The archive library reads a last empty field that ends the text without
// its separator, so the store is sound and counting into it goes on.
TEST(TelemetryArchiveTest, ALastEmptyFieldWithoutItsSeparatorIsRead) {
    const std::string text = testing_support::ReadTextFile(Fixture("last_field_without_separator.dat"));
    core_utils::telemetry_chunk chunk;
    std::string error;
    ASSERT_TRUE(ReadTelemetryArchive(text, chunk, error)) << error;
    EXPECT_EQ(Describe(chunk), "26830:2:1: ");

    // The same text as a store file: the append has to read the stored 1 and add its own 1 to get
    // 2. Had the reader refused the text, the append would have failed as it does for a damaged
    // store.
    StoreFolder store;
    testing_support::WriteTextFile(platform::WideToPath(store.path), text);
    ASSERT_TRUE(AppendTelemetryChunk(store.path, Chunk({core_utils::activity_item("26830")})));
    EXPECT_EQ(Describe(LoadTelemetryChunk(store.path)), "26830:2:2: ");
}

// Type 2 adds up, so a becomes 3 + 4 = 7, while types 1 and 3 keep the target's value and b stays
// 10. A sum stops at the largest 32-bit value: 2147483000 + 1000 would overflow, so d ends at
// 2147483647. A name the target lacks, such as e, is taken over as it is.
TEST(TelemetryMergeTest, CountersAddAndOtherKindsKeepTheirFirstValue) {
    core_utils::telemetry_chunk target =
        Chunk({Item("a", 2, 3), Item("b", 1, 10), Item("c", 3, 20), Item("d", 2, 2147483000)});
    MergeTelemetryChunks(target, Chunk({Item("a", 2, 4), Item("b", 1, 1), Item("c", 3, 1), Item("d", 2, 1000),
                                        Item("e", 1, 7)}));
    EXPECT_EQ(Describe(target), "a:2:7: b:1:10: c:3:20: d:2:2147483647: e:1:7: ");

    core_utils::telemetry_chunk empty;
    MergeTelemetryChunks(empty, Chunk({Item("x", 2, 1)}));
    EXPECT_EQ(Describe(empty), "x:2:1: ");
}

// 26830 is counted after 26855 but listed before it, and the second 26855 raises the stored value
// to 2 instead of adding another item.
TEST(TelemetryStoreTest, CountsAccumulateInNameOrder) {
    StoreFolder store;
    ASSERT_TRUE(AppendTelemetryChunk(store.path, Chunk({core_utils::activity_item("26855")})));
    EXPECT_EQ(Describe(LoadTelemetryChunk(store.path)), "26855:2:1: ");
    ASSERT_TRUE(AppendTelemetryChunk(store.path, Chunk({core_utils::activity_item("26830")})));
    ASSERT_TRUE(AppendTelemetryChunk(store.path, Chunk({core_utils::activity_item("26855")})));
    EXPECT_EQ(Describe(LoadTelemetryChunk(store.path)), "26830:2:1: 26855:2:2: ");
    // The lock file goes with its holder; no temporary is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(store.folder), std::filesystem::directory_iterator()),
              1);
}

// Damage has to be told apart from a store that is missing or empty. Otherwise the append would
// start afresh and write a single event over counts that might still be recovered.
TEST(TelemetryStoreTest, ADamagedStoreIsKeptAndNotReplacedByTheNewEvent) {
    for (const char* name : {"truncated.dat", "hostile_count.dat", "not_an_archive.dat"}) {
        SCOPED_TRACE(name);
        StoreFolder store;
        const std::string damaged = testing_support::ReadTextFile(Fixture(name));
        testing_support::WriteTextFile(platform::WideToPath(store.path), damaged);
        core_utils::telemetry_chunk chunk;
        EXPECT_EQ(ReadTelemetryStore(store.path, chunk), TelemetryStoreState::Damaged);
        EXPECT_FALSE(AppendTelemetryChunk(store.path, Chunk({core_utils::activity_item("26830")})));
        EXPECT_EQ(testing_support::ReadTextFile(platform::WideToPath(store.path)), damaged);
    }
}

// Having nothing to add counts as success, although no store file is created.
TEST(TelemetryStoreTest, AnEmptyChunkTouchesNothing) {
    StoreFolder store;
    EXPECT_TRUE(AppendTelemetryChunk(store.path, {}));
    EXPECT_FALSE(std::filesystem::exists(platform::WideToPath(store.path)));
}

TEST(TelemetryLockTest, AHeldLockIsRetriedBrieflyWithoutASleepAfterTheLastAttempt) {
    StoreFolder store;
    platform::ScopedVirtualClock clock;
    file_locker other(GetLockFilePath(platform::WideToPath(store.path)));
    ASSERT_TRUE(other.is_locked());
    EXPECT_FALSE(AcquireFileLock(store.path));
    // The sleeps lie between the attempts, so there is one fewer of them: five attempts would
    // sleep four times. This is checked before the append below, which retries as well and would
    // add to the total.
    EXPECT_EQ(clock.clock.SleptMilliseconds(), (kLockAttempts - 1) * kLockRetryMilliseconds);
    EXPECT_FALSE(AppendTelemetryChunk(store.path, Chunk({core_utils::activity_item("1")})));
    EXPECT_FALSE(std::filesystem::exists(platform::WideToPath(store.path)));
}

// Waiting helps only while another holder has the lock. When the lock file cannot be created at
// all, the call must give up without a single sleep.
TEST(TelemetryLockTest, AMissingOrReadOnlyFolderFailsAtOnce) {
    StoreFolder store;
    platform::ScopedVirtualClock clock;
    const std::wstring missing = platform::PathToWide(store.folder / "missing" / "events_editor.dat");
    EXPECT_FALSE(AcquireFileLock(missing));
    EXPECT_FALSE(AppendTelemetryChunk(missing, Chunk({core_utils::activity_item("1")})));
    // Root is not bound by permission bits, so this part is skipped for it. The permissions are
    // given back afterwards so that the temporary home can be removed.
    if (::geteuid() != 0) {
        std::filesystem::permissions(store.folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(AppendTelemetryChunk(store.path, Chunk({core_utils::activity_item("1")})));
        std::filesystem::permissions(store.folder, std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(clock.clock.SleptMilliseconds(), 0u);
}

// The lock lives as long as the shared_ptr. Once that is gone the file is deleted and the path can
// be locked again.
TEST(TelemetryLockTest, TheLockIsReleasedAndItsFileDeleted) {
    StoreFolder store;
    const std::filesystem::path lockPath = GetLockFilePath(platform::WideToPath(store.path));
    EXPECT_EQ(lockPath, store.folder / "events_editor.dat.lock");
    {
        const std::shared_ptr<file_locker> lock = AcquireFileLock(store.path);
        ASSERT_TRUE(lock);
        EXPECT_TRUE(std::filesystem::exists(lockPath));
        // A second locker is refused even within the same process. Being refused, it must not
        // remove the file that belongs to the holder.
        EXPECT_FALSE(file_locker(lockPath).is_locked());
    }
    EXPECT_FALSE(std::filesystem::exists(lockPath));
    EXPECT_TRUE(AcquireFileLock(store.path));
}

TEST(TelemetryStoreSerializerTest, ReadsAndWritesTheBinaryLayout) {
    testing_support::TempHome home;
    const std::filesystem::path fixture = Fixture("counter_store.bin");
    const std::filesystem::path path = home.Root() / "counters.bin";
    // Save writes to the path that was loaded, so the test works on a copy and leaves the fixture
    // unchanged.
    std::filesystem::copy_file(fixture, path);

    TelemetryStoreSerializerImpl store(platform::PathToWide(path), L"test");
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.Counts(), (std::map<std::int32_t, std::int32_t>{{1, 2}, {26830, 7}}));
    // With the file gone, the bytes compared below can only come from Save.
    std::filesystem::remove(path);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(testing_support::ReadTextFile(path), testing_support::ReadTextFile(fixture));
}

// A failed Load must not leave part of a file in the map. The same store object meets each damaged
// content in turn and has to hold {5: 6} after every one.
TEST(TelemetryStoreSerializerTest, DamagedStoresLeaveTheCountsAlone) {
    testing_support::TempHome home;
    const std::filesystem::path path = home.Root() / "counters.bin";
    const std::string good = testing_support::ReadTextFile(Fixture("counter_store.bin"));
    // The byte at index 5 of a little-endian length counts in units of 2^40, so 0x7f there adds
    // 127 * 2^40. Index 7 of the count that starts at 45 counts in units of 2^56, which brings the
    // number close to 2^63.
    std::string hostileLength = good;
    hostileLength[5] = '\x7f';  // a signature "length" of terabytes
    std::string hostileCount = good;
    hostileCount[45 + 7] = '\x7f';  // an element count of about 2^63
    const std::string damaged[] = {"", good.substr(0, 40), good.substr(0, good.size() - 3), hostileLength,
                                   hostileCount, std::string(100, '\xff')};
    TelemetryStoreSerializerImpl store(platform::PathToWide(path), L"test");
    store.Counts()[5] = 6;
    for (const std::string& content : damaged) {
        testing_support::WriteTextFile(path, content);
        EXPECT_FALSE(store.Load());
        EXPECT_EQ(store.Counts(), (std::map<std::int32_t, std::int32_t>{{5, 6}}));
    }
    EXPECT_FALSE(TelemetryStoreSerializerImpl(platform::PathToWide(home.Root() / "none" / "x.bin"), L"test").Save());
}

// Writers that hold the lock never lose each other's counts, also while
// holders delete the lock file that others have just opened.
TEST(TelemetryLockTest, EverySuccessfulAppendIsInTheStore) {
    StoreFolder store;
    platform::ScopedVirtualClock clock;  // retries do not wait
    std::atomic<int> successes{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&] {
            // An append may run out of lock attempts and fail, so only those that returned true
            // are counted. The total may therefore be below 4 * 40 = 160.
            for (int i = 0; i < 40; ++i)
                if (AppendTelemetryChunk(store.path, Chunk({core_utils::activity_item("26830")}))) ++successes;
        });
    for (auto& writer : writers) writer.join();
    const core_utils::telemetry_chunk chunk = LoadTelemetryChunk(store.path);
    ASSERT_GT(successes.load(), 0);
    ASSERT_EQ(chunk.items.size(), 1u);
    // A lower value would mean that a writer lost another's count, a higher one that an append
    // reported as failed was stored after all.
    EXPECT_EQ(chunk.items.at("26830")->value, successes.load());
}

// A count whose write fails part-way (a full disk, the file-size limit) is
// reported, and the store stays byte for byte.
TEST(TelemetryStoreTest, AWriteThatFailsPartWayKeepsTheOldStore) {
    StoreFolder store;
    ASSERT_TRUE(AppendTelemetryChunk(store.path, Chunk({core_utils::activity_item("26830")})));
    const std::string before = testing_support::ReadTextFile(platform::WideToPath(store.path));
    // The present store has to fit the limit set below, so that only the longer new text runs into
    // it.
    ASSERT_LT(before.size(), 100u);
    // Ten names of 24 characters make at least 240 bytes, well over the limit of 100, so the write
    // breaks off part-way.
    core_utils::telemetry_chunk many;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "event-with-a-long-name-" + std::to_string(i);
        many.items[name] = std::make_shared<core_utils::activity_item>(name);
    }
    bool appended = true;
    {
        testing_support::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.Active());
        appended = AppendTelemetryChunk(store.path, many);
    }
    EXPECT_FALSE(appended);
    EXPECT_EQ(testing_support::ReadTextFile(platform::WideToPath(store.path)), before);
}
