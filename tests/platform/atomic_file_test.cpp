/*
 * Checks that platform::WriteFileAtomically either puts the whole new content in place or leaves
 * the old file untouched, with no temporary file remaining. Each test works in its own TempHome
 * and inspects the folder after the call, reading content, permissions and the number of entries.
 * The failure tests also read the result's ok, created and error fields, which tell how far the
 * write got.
 */
#include "platform/win/atomic_file.h"

#include "support/file_size_limit.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

std::size_t FilesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// The mask drops the file-type bits and keeps the permissions with the set-id and sticky bits. A
// failed stat gives 0.
unsigned ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(AtomicFileTest, WritesAndReplacesWithoutLeavingTemporaries) {
    testing_support::TempHome home;
    const std::filesystem::path path = home.Root() / "store.dat";
    ASSERT_TRUE(platform::WriteFileAtomically(path, std::string_view("first"), 0600));
    EXPECT_EQ(testing_support::ReadTextFile(path), "first");
    EXPECT_EQ(ModeOf(path), 0600u);
    // A replaced file keeps its own permissions.
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    ASSERT_TRUE(platform::WriteFileAtomically(path, std::string_view("second, longer"), 0600));
    EXPECT_EQ(testing_support::ReadTextFile(path), "second, longer");
    EXPECT_EQ(ModeOf(path), 0640u);
    // Empty content is a valid write: it leaves an empty file and not the previous text.
    ASSERT_TRUE(platform::WriteFileAtomically(path, std::string_view("")));
    EXPECT_EQ(testing_support::ReadTextFile(path), "");
    // Only names beginning with store.dat are counted, as the home folder may hold other entries.
    // A leftover such as store.dat.tmp would make it 2.
    std::size_t stores = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.Root()))
        stores += entry.path().filename().string().starts_with("store.dat") ? 1 : 0;
    EXPECT_EQ(stores, 1u);
}

// A write that fails part-way (here the file-size limit, as a full disk
// would) is a failure, and the old file stays byte for byte.
TEST(AtomicFileTest, AWriteThatFailsPartWayKeepsTheOldFile) {
    testing_support::TempHome home;
    const std::filesystem::path folder = home.Root() / "data";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "store.dat";
    ASSERT_TRUE(platform::WriteFileAtomically(path, std::string_view("old content")));
    const std::string large(4096, 'x');
    platform::AtomicWriteResult result;
    {
        // The limit lives only in this block, so the checks after it run without it. 4096 bytes
        // against 100 make the write stop part-way.
        testing_support::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.Active());
        result = platform::WriteFileAtomically(path, std::string_view(large));
    }
    EXPECT_FALSE(result.ok);
    // created tells a failure after the new file was made from one before it; the missing folder
    // in the next test reports false.
    EXPECT_TRUE(result.created);
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_EQ(testing_support::ReadTextFile(path), "old content");
    // The single entry is the old file, so the partial one was removed.
    EXPECT_EQ(FilesIn(folder), 1u);
}

TEST(AtomicFileTest, AFolderThatCannotTakeTheFileFailsBeforeWriting) {
    testing_support::TempHome home;
    const platform::AtomicWriteResult missing =
        platform::WriteFileAtomically(home.Root() / "missing" / "a.dat", std::string_view("x"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.created);
    EXPECT_EQ(missing.error, ENOENT);
    // A folder in the way is not replaced.
    std::filesystem::create_directories(home.Root() / "taken" / "inside");
    EXPECT_FALSE(platform::WriteFileAtomically(home.Root() / "taken", std::string_view("x")));
    EXPECT_TRUE(std::filesystem::is_directory(home.Root() / "taken" / "inside"));
    EXPECT_FALSE(platform::WriteFileAtomically(std::filesystem::path(), std::string_view("x")));
}

}  // namespace
