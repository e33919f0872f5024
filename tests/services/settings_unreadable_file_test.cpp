/*
 * Checks what saving settings does when the file already at the path cannot be loaded. A damaged
 * file is kept under a "damaged" name and replaced, while a file from a newer version, or a
 * directory of that name, makes the save fail and stays as it was. The tests work in the fixture's
 * temporary home: they put something at the path, call Save, then compare the bytes on disk and
 * the list of files in the folder. The log goes to a string stream, where two tests also look for
 * the message.
 */
#include "services/log.h"
#include "services/persistent_data.h"
#include "services/settings_archive.h"

#include "support/file_size_limit.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(PICTRIX_TEST_DATA_DIR) / "services/data/settings" / name;
}

std::string FixtureText(const std::string& name) { return testing_support::ReadTextFile(Fixture(name)); }

class SettingsUnreadableFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = std::make_shared<std::ostringstream>();
        SetLogStream(log_);
        path_ = home_.Root() / "pictrix.dat";
    }
    // Takes this test's stream away from the logger, so that later tests in the same process do
    // not write into it.
    void TearDown() override { SetLogStream(nullptr); }

    std::vector<std::string> FilesBesideTheSettings() const { return FilesBesideTheSettings(home_.Root()); }
    // Matches by prefix, so a "damaged" copy shows up in the list as well as the settings file,
    // and so does a leftover temporary whose name starts the same way.
    static std::vector<std::string> FilesBesideTheSettings(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("pictrix.dat")) names.push_back(entry.path().filename());
        // directory_iterator promises no order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The width "12" marks these settings: reading it back proves that the new file was written
    // and can be loaded.
    PersistentData Edited() const {
        PersistentData data;
        data.Width = "12";
        return data;
    }

    testing_support::TempHome home_;
    std::filesystem::path path_;
    std::shared_ptr<std::ostringstream> log_;
};

// Each case has its own folder, so the listing at the end shows the files of that case alone. The
// load has to fail first; then Save must succeed, leave the old bytes under the "damaged" name and
// write a file that loads.
TEST_F(SettingsUnreadableFileTest, ADamagedFileIsKeptBesideTheNewOne) {
    std::string oversized = FixtureText("pictrix_v10.dat");
    // Spaces before the closing tag leave the XML well formed, so only the size makes this case
    // unreadable. Adding kMaxSettingsFileBytes spaces to the fixture's own text passes the limit
    // however long the fixture is.
    oversized.insert(oversized.find("</Data>"), std::string(kMaxSettingsFileBytes, ' '));
    struct Case {
        std::string name;
        std::string content;
    };
    const std::vector<Case> cases = {
        {"truncated", FixtureText("truncated_in_field.dat")},
        {"bad number", FixtureText("bad_number.dat")},
        {"wrong order", FixtureText("wrong_order.dat")},
        {"not an archive", FixtureText("not_an_archive.dat")},
        {"oversized", oversized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = home_.Root() / c.name;
        const std::filesystem::path path = folder / "pictrix.dat";
        testing_support::WriteTextFile(path, c.content);
        PersistentData loaded;
        EXPECT_FALSE(loaded.LoadFromFile(path));
        ASSERT_TRUE(Edited().Save(path));
        EXPECT_EQ(testing_support::ReadTextFile(folder / "pictrix.dat.damaged"), c.content);
        PersistentData again;
        ASSERT_TRUE(again.LoadFromFile(path));
        EXPECT_EQ(again.Width, "12");
        EXPECT_EQ(FilesBesideTheSettings(folder), (std::vector<std::string>{"pictrix.dat", "pictrix.dat.damaged"}));
    }
    // Checked once after the loop, since the stream gathers the output of all the cases.
    EXPECT_NE(log_->str().find("kept as 'pictrix.dat.damaged'"), std::string::npos) << log_->str();
}

// Copies take the next free name: with "first" at the plain name, "second" goes to "(2)" and
// "third" to "(3)". Each Save leaves a sound file at the path, so the test has to write unreadable
// text there again before the next one.
TEST_F(SettingsUnreadableFileTest, AnEarlierDamagedFileIsNeverReplaced) {
    testing_support::WriteTextFile(home_.Root() / "pictrix.dat.damaged", "first");
    testing_support::WriteTextFile(path_, "second");
    ASSERT_TRUE(Edited().Save(path_));
    testing_support::WriteTextFile(path_, "third");
    ASSERT_TRUE(Edited().Save(path_));
    EXPECT_EQ(testing_support::ReadTextFile(home_.Root() / "pictrix.dat.damaged"), "first");
    EXPECT_EQ(testing_support::ReadTextFile(home_.Root() / "pictrix.dat.damaged (2)"), "second");
    EXPECT_EQ(testing_support::ReadTextFile(home_.Root() / "pictrix.dat.damaged (3)"), "third");
    // A sound file, and an empty one, are simply replaced.
    ASSERT_TRUE(PersistentData().Save(path_));
    testing_support::WriteTextFile(path_, "");
    ASSERT_TRUE(PersistentData().Save(path_));
    // The settings file and three damaged ones. A copy of the sound or the empty file would make
    // it more.
    EXPECT_EQ(FilesBesideTheSettings().size(), 4u);
}

// Three contents count as newer: a fixture, the version 10 record relabelled as 11, and the first
// fixture cut in half. A newer file is neither overwritten nor set aside, so the listing must show
// no "damaged" copy.
TEST_F(SettingsUnreadableFileTest, AFileFromANewerVersionIsNeverOverwritten) {
    std::string newerRecord = FixtureText("pictrix_v10.dat");
    newerRecord.replace(newerRecord.find("version=\"10\""), 12, "version=\"11\"");
    std::string newerTruncated = FixtureText("newer_library.dat");
    // A cut file would otherwise count as damaged and be replaced, so the newer version has to be
    // recognised from the first half of the text alone.
    newerTruncated.resize(newerTruncated.size() / 2);
    const std::vector<std::string> contents = {FixtureText("newer_library.dat"), newerRecord, newerTruncated};
    for (const std::string& content : contents) {
        testing_support::WriteTextFile(path_, content);
        EXPECT_TRUE(IsNewerSettingsArchive(content));
        PersistentData data;
        data.Load(path_);
        EXPECT_EQ(data.Width, "5");
        EXPECT_FALSE(Edited().Save(path_));
        EXPECT_EQ(testing_support::ReadTextFile(path_), content);
        EXPECT_EQ(FilesBesideTheSettings(), std::vector<std::string>{"pictrix.dat"});
    }
    EXPECT_NE(log_->str().find("newer version of the program; this run's settings were not saved"), std::string::npos)
        << log_->str();
    // The other side of the check: were one of these taken for newer, Save would refuse to write
    // over it.
    EXPECT_FALSE(IsNewerSettingsArchive(FixtureText("pictrix_v10.dat")));
    EXPECT_FALSE(IsNewerSettingsArchive(FixtureText("pictrix_v10_archive18.dat")));
    EXPECT_FALSE(IsNewerSettingsArchive(FixtureText("not_an_archive.dat")));
}

// The new settings have to be written in full before the old file is set aside. With writing
// limited to 100 bytes the save fails, and the old file is still at its path with no copy or
// temporary beside it.
TEST_F(SettingsUnreadableFileTest, AFailedWriteLeavesTheDamagedFileAsTheOnlyCopy) {
    testing_support::WriteTextFile(path_, "damaged");
    bool saved = true;
    {
        testing_support::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.Active());
        saved = Edited().Save(path_);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(testing_support::ReadTextFile(path_), "damaged");
    EXPECT_EQ(FilesBesideTheSettings(), std::vector<std::string>{"pictrix.dat"});
}

// The one name in the listing is the directory itself: it was neither renamed nor replaced.
TEST_F(SettingsUnreadableFileTest, SomethingOtherThanAFileIsLeftAlone) {
    std::filesystem::create_directories(path_);
    EXPECT_FALSE(Edited().Save(path_));
    EXPECT_TRUE(std::filesystem::is_directory(path_));
    EXPECT_EQ(FilesBesideTheSettings(), std::vector<std::string>{"pictrix.dat"});
}

}  // namespace
