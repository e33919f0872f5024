/*
 * Checks how a PersistentData record travels to and from its XML archive, in memory through
 * WriteSettingsArchive and ReadSettingsArchive and on disk through Save, LoadFromFile and Load.
 * Stored fixtures pin the layouts of class versions 0 to 10; further tests save a record into a
 * temporary folder and load it into a fresh one. A load works on top of the record it is given: a
 * field that is absent or out of range keeps its value, while a damaged archive is refused as a
 * whole.
 */
#include "services/persistent_data.h"
#include "services/settings_archive.h"

#include "support/file_size_limit.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The base folder is fixed when the tests are built, so they do not depend on the directory they
// are started from.
std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(PICTRIX_TEST_DATA_DIR) / "services/data/settings" / name;
}

// The values the fixtures of class version 10 hold.
PersistentData Version10FixtureValues() {
    // ActiveTool and Outline are left at their defaults because the file does not store them.
    PersistentData data;
    data.LineStyle = "1";
    data.ArrowColor = "255";
    data.Width = "7";
    data.FontName = "Comic Sans MS";
    data.FontSize = "20";
    data.FontColor = "16711680";
    data.TextBgColor = "2";
    data.ShapeToolName = "circle";
    data.Color = "123456";
    data.OutlineColor = "65280";
    data.CropColor = "42";
    data.MarkerWidth = "20";
    data.MarkerColor = "65535";
    data.TransparentAutoCrop = "0";
    data.ArrowWidth = "9";
    data.UnsavedAction = UnsavedSave;
    return data;
}

// What a fresh record holds after loading the fixture of an older version:
// the fields that version stored, the defaults for the rest, and the two
// fields that older files never carry over.
PersistentData LegacyFixtureValues(int version) {
    // For version 4, for example, TextBgColor is "2" as stored, while ArrowColor and FontSize keep
    // their defaults because they came with versions 6 and 5.
    PersistentData data;
    if (version >= 6) data.ArrowColor = "255";
    data.Width = "7";
    data.OutlineColor = "65280";
    data.FontName = "Georgia";
    if (version >= 5) data.FontSize = "20";
    data.FontColor = "16711680";
    if (version >= 3) data.TextBgColor = "2";
    data.ShapeToolName = "circle";
    data.Color = "123456";
    data.CropColor = "42";
    if (version >= 7) {
        data.MarkerWidth = "20";
        data.MarkerColor = "65535";
    }
    if (version >= 8) data.TransparentAutoCrop = "0";
    if (version >= 9) data.UnsavedAction = UnsavedDiscard;
    // Set for each older version alike, with no version check, unlike the fields above.
    data.LineStyle = "0";
    data.ArrowWidth = "5";
    return data;
}

// One check per field lets a failure name the field. A field added to the record needs a line
// here, or the whole-record tests will not notice when it is lost.
void ExpectSameRecord(const PersistentData& actual, const PersistentData& expected) {
    EXPECT_EQ(actual.ActiveTool, expected.ActiveTool);
    EXPECT_EQ(actual.LineStyle, expected.LineStyle);
    EXPECT_EQ(actual.ArrowColor, expected.ArrowColor);
    EXPECT_EQ(actual.Width, expected.Width);
    EXPECT_EQ(actual.Outline, expected.Outline);
    EXPECT_EQ(actual.FontName, expected.FontName);
    EXPECT_EQ(actual.FontSize, expected.FontSize);
    EXPECT_EQ(actual.FontColor, expected.FontColor);
    EXPECT_EQ(actual.TextBgColor, expected.TextBgColor);
    EXPECT_EQ(actual.ShapeToolName, expected.ShapeToolName);
    EXPECT_EQ(actual.Color, expected.Color);
    EXPECT_EQ(actual.OutlineColor, expected.OutlineColor);
    EXPECT_EQ(actual.CropColor, expected.CropColor);
    EXPECT_EQ(actual.MarkerWidth, expected.MarkerWidth);
    EXPECT_EQ(actual.MarkerColor, expected.MarkerColor);
    EXPECT_EQ(actual.TransparentAutoCrop, expected.TransparentAutoCrop);
    EXPECT_EQ(actual.ArrowWidth, expected.ArrowWidth);
    EXPECT_EQ(actual.UnsavedAction, expected.UnsavedAction);
}

}  // namespace

// Colours are decimal text with red in the lowest byte: 3226852 is 0x313CE4, so red 228, green 60,
// blue 49, and 4905983 is 0x4ADBFF, so red 255, green 219, blue 74. Other tests rely on these
// defaults when they expect a rejected value to leave "32" or "Arial" behind.
TEST(PersistentDataTest, DefaultsAreThePaletteStyles) {
    const PersistentData data;
    EXPECT_EQ(data.ActiveTool, "arrow");
    EXPECT_EQ(data.ArrowColor, "3226852");  // the palette's red
    EXPECT_EQ(data.MarkerColor, "4905983");  // the palette's yellow
    EXPECT_EQ(data.FontName, "Arial");
    EXPECT_EQ(data.FontSize, "32");
    EXPECT_EQ(data.MarkerWidth, "12");
    EXPECT_EQ(data.ShapeToolName, "rectangle");
    EXPECT_EQ(data.UnsavedAction, UnsavedAsk);
}

// A round trip would not notice a change that writer and reader share; comparing with stored bytes
// does, down to the white space.
TEST(SettingsArchiveTest, WritesTheVersion10LayoutByteForByte) {
    const std::optional<std::string> written = WriteSettingsArchive(Version10FixtureValues());
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, testing_support::ReadTextFile(Fixture("pictrix_v10_archive18.dat")));
}

TEST(SettingsArchiveTest, EveryClassVersionLoadsIntoAFreshRecord) {
    for (int version = 0; version <= 10; ++version) {
        SCOPED_TRACE("class version " + std::to_string(version));
        // A new record for each version, so that a field one file lacks cannot be filled by the
        // file before it.
        PersistentData data;
        ASSERT_TRUE(data.LoadFromFile(Fixture("pictrix_v" + std::to_string(version) + ".dat")));
        ExpectSameRecord(data, version == 10 ? Version10FixtureValues() : LegacyFixtureValues(version));
    }
}

TEST(SettingsArchiveTest, FieldsOutsideTheFileKeepWhatTheRecordHeld) {
    PersistentData data;
    // Values that differ from the defaults tell "kept" apart from "reset". FontSize is stored in
    // the file, so its 48 must give way to 20.
    data.ActiveTool = "pen";
    data.Outline = "1";
    data.FontSize = "48";
    ASSERT_TRUE(data.LoadFromFile(Fixture("pictrix_v10.dat")));
    EXPECT_EQ(data.ActiveTool, "pen");
    EXPECT_EQ(data.Outline, "1");
    EXPECT_EQ(data.FontSize, "20");

    PersistentData older;
    older.FontSize = "48";
    ASSERT_TRUE(older.LoadFromFile(Fixture("pictrix_v4.dat")));  // version 4 stored no font size
    EXPECT_EQ(older.FontSize, "48");
}

TEST(SettingsFileTest, SaveAndLoadRoundTrip) {
    testing_support::TempHome home;
    const std::filesystem::path path = home.Root() / "pictrix.dat";
    PersistentData saved = Version10FixtureValues();
    // Markup characters, both kinds of quotes and non-ASCII letters must survive the XML escaping.
    // The name is none of the accepted font faces, yet it comes back, so LoadFromFile does not
    // apply the check that Load does.
    saved.FontName = "Georgia & <Co> \"quoted\" 'x' Ünïcödé";
    ASSERT_TRUE(saved.Save(path));

    PersistentData loaded;
    // The loaded record keeps its own tool. The expected record gets the same one only after the
    // save, so that the comparison covers the stored fields.
    loaded.ActiveTool = "text";
    ASSERT_TRUE(loaded.LoadFromFile(path));
    saved.ActiveTool = "text";  // not part of the file
    ExpectSameRecord(loaded, saved);
    EXPECT_EQ(loaded.FontName, saved.FontName);
}

TEST(SettingsFileTest, SaveReplacesTheFileWithoutLeavingTemporaries) {
    testing_support::TempHome home;
    const std::filesystem::path path = home.Root() / "pictrix.dat";
    testing_support::WriteTextFile(path, testing_support::ReadTextFile(Fixture("pictrix_v9.dat")));
    ASSERT_TRUE(PersistentData().Save(path));
    PersistentData loaded;
    EXPECT_TRUE(loaded.LoadFromFile(path));
    // Counts names that begin with the file's own, so a leftover such as "pictrix.dat.tmp" would
    // make it 2.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home.Root()))
        files += entry.path().filename().string().starts_with("pictrix.dat") ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST(SettingsFileTest, SaveIntoAMissingOrReadOnlyFolderFailsAndKeepsTheOldFile) {
    testing_support::TempHome home;
    EXPECT_FALSE(PersistentData().Save(home.Root() / "missing" / "pictrix.dat"));
    // The failed save must not create the folder either.
    EXPECT_FALSE(std::filesystem::exists(home.Root() / "missing"));

    const std::filesystem::path folder = home.Root() / "locked";
    testing_support::WriteTextFile(folder / "pictrix.dat", "old content");
    // Without write permission no file can be created in or renamed into the folder, though the
    // old one stays readable. The permissions come back before the checks, so the folder is
    // writable again whatever they find.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool saved = PersistentData().Save(folder / "pictrix.dat");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    if (::geteuid() != 0) {  // root writes anywhere
        EXPECT_FALSE(saved);
        EXPECT_EQ(testing_support::ReadTextFile(folder / "pictrix.dat"), "old content");
    }
}

TEST(SettingsFileTest, DamagedFilesLeaveTheRecordAsItWas) {
    // Each of these once ended the process or would: the archive library
    // parses the closing tag in its destructor and terminates on failure.
    const char* const damaged[] = {
        "truncated_after_data.dat", "truncated_in_field.dat", "bad_number.dat",
        "wrong_order.dat",          "newer_library.dat",      "not_an_archive.dat",
    };
    for (const char* name : damaged) {
        SCOPED_TRACE(name);
        PersistentData data;
        // 11 is neither the default nor a fixture's usual width. A record that was reset would
        // show 5, and one filled halfway would differ from the expected record in some other
        // field.
        data.Width = "11";
        EXPECT_FALSE(data.LoadFromFile(Fixture(name)));
        PersistentData expected;
        expected.Width = "11";
        ExpectSameRecord(data, expected);
    }
}

// Reading ends with the record, so text behind it does not matter, unlike a file cut off after its
// data, which is refused.
TEST(SettingsFileTest, DataAfterTheRecordIsIgnored) {
    PersistentData data;
    EXPECT_TRUE(data.LoadFromFile(Fixture("junk_after_data.dat")));
    ExpectSameRecord(data, Version10FixtureValues());
}

TEST(SettingsFileTest, OversizedAndMissingFilesAreNotRead) {
    testing_support::TempHome home;
    const std::filesystem::path path = home.Root() / "pictrix.dat";
    std::string content = testing_support::ReadTextFile(Fixture("pictrix_v10.dat"));
    // The padding alone is as large as the limit, so the file exceeds it by its original content.
    // Blanks between elements would be harmless XML, which leaves the size as the reason to
    // refuse.
    content.insert(content.find("</Data>"), std::string(kMaxSettingsFileBytes, ' '));
    testing_support::WriteTextFile(path, content);
    PersistentData data;
    EXPECT_FALSE(data.LoadFromFile(path));
    // The fixture holds 7, so the default 5 shows that nothing was taken from the file.
    EXPECT_EQ(data.Width, "5");
    EXPECT_FALSE(data.LoadFromFile(home.Root() / "none.dat"));
    EXPECT_FALSE(data.LoadFromFile(home.Root()));  // a folder
}

// Well-formed XML with bad values still loads: each field is judged separately, and only the bad
// ones are passed over.
TEST(SettingsFileTest, InvalidValuesKeepTheirPreviousValue) {
    PersistentData data;
    ASSERT_TRUE(data.LoadFromFile(Fixture("invalid_values.dat")));
    EXPECT_EQ(data.Width, "5");
    EXPECT_EQ(data.ArrowColor, "3226852");
    EXPECT_EQ(data.UnsavedAction, UnsavedAsk);
    EXPECT_EQ(data.MarkerWidth, "20");  // valid values of the same file are taken
    EXPECT_EQ(data.FontName, "comic sans ms");
}

TEST(SettingsFileTest, LoadAcceptsOnlyTheThreeFontFaces) {
    struct Case {
        const char* stored;
        const char* expected;
    };
    // The whole name is compared without regard to case and kept as it was spelled. "Arial Black"
    // is refused although it begins with an accepted name. Save does not check the face, which is
    // how the bad names get into the file.
    const Case cases[] = {
        {"Comic Sans MS", "Comic Sans MS"}, {"cOMIC sANS ms", "cOMIC sANS ms"}, {"georgia", "georgia"},
        {"Arial", "Arial"},                 {"Wingdings", "Arial"},             {"", "Arial"},
        {"Arial Black", "Arial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        testing_support::TempHome home;
        PersistentData saved;
        saved.FontName = c.stored;
        ASSERT_TRUE(saved.Save(home.Root() / "pictrix.dat"));
        PersistentData loaded;
        // Load and not LoadFromFile, because the restriction to three faces belongs to Load.
        loaded.Load(home.Root() / "pictrix.dat");
        EXPECT_EQ(loaded.FontName, c.expected);
    }
}

// Element names are checked against the record's layout; the archive
// library's own end-tag check read past its name when the file's tag was
// longer (the sanitizer build stopped on such a file).
TEST(SettingsArchiveTest, ElementNamesMustMatchTheRecord) {
    const std::string sound = testing_support::ReadTextFile(Fixture("pictrix_v10.dat"));
    struct Case {
        const char* name;
        std::string from;
        std::string to;
    };
    // Each entry changes the first match of its pattern. The opening bracket is part of the
    // pattern, so "<Color>" cannot hit "<ArrowColor>" by mistake, and "<Data " with its blank
    // matches the start tag that has attributes.
    const Case cases[] = {
        {"longer end tag", "7</Width>", "7</WidthWidthWidthWidthWidthWidthWidthWidthWidthWidth>"},
        {"longer last end tag", "</UnsavedAction>", "</UnsavedActionUnsavedActionUnsavedActionUnsavedAction>"},
        {"shorter end tag", "</FontName>", "</Font>"},
        {"other start tag", "<Color>", "<Colour>"},
        {"other end tag", "</Color>", "</Colour>"},
        {"record end renamed", "</Data>", "</Dat>"},
        {"record renamed", "<Data ", "<Date "},
        {"newer record", "version=\"10\"", "version=\"11\""},
        {"record without version", " version=\"10\"", ""},
        {"attribute on a field", "<Width>", "<Width a=\"1\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content = sound;
        const std::size_t at = content.find(c.from);
        // Without this, a pattern that no longer occurs in the fixture would leave the content
        // unchanged.
        ASSERT_NE(at, std::string::npos);
        content.replace(at, c.from.size(), c.to);
        PersistentData data;
        std::string error;
        EXPECT_FALSE(ReadSettingsArchive(content, data, error));
        EXPECT_FALSE(error.empty());
    }
    // The unchanged text loads, so the refusals above come from the replaced part alone.
    PersistentData data;
    std::string error;
    EXPECT_TRUE(ReadSettingsArchive(sound, data, error)) << error;
    ExpectSameRecord(data, Version10FixtureValues());
}

// The text tools store fractional font sizes.
TEST(SettingsFileTest, FontSizeTakesFiniteDecimalsInRange) {
    struct Case {
        const char* stored;
        const char* expected;
    };
    // Accepted are plain decimals from 1 to 1000, both included, with digits on both sides of a
    // point. Signs, exponents, "nan" and "inf" are refused even where the number would be in
    // range: "1e2" is 100 and "+10" is 10. The file still loads, and the size stays at the default
    // 32.
    const Case cases[] = {
        {"10.5", "10.5"}, {"1", "1"},     {"1000", "1000"}, {"999.75", "999.75"}, {"0.5", "32"},
        {"1000.5", "32"}, {"1001", "32"}, {"nan", "32"},    {"inf", "32"},        {"1e2", "32"},
        {"-10.5", "32"}, {"+10", "32"},  {"10.", "32"},    {".5", "32"},         {"1.2.3", "32"},
        {"", "32"},       {"0", "32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        testing_support::TempHome home;
        PersistentData saved;
        saved.FontSize = c.stored;
        ASSERT_TRUE(saved.Save(home.Root() / "pictrix.dat"));
        PersistentData loaded;
        ASSERT_TRUE(loaded.LoadFromFile(home.Root() / "pictrix.dat"));
        EXPECT_EQ(loaded.FontSize, c.expected);
    }
}

// Values just past their range keep the previous value; the bounds themselves are taken.
TEST(SettingsFileTest, ValuesAboveTheirRangeKeepThePreviousValue) {
    // The pointer to member lets one table drive different fields through the same save and load.
    struct Case {
        std::string PersistentData::*field;
        const char* value;
        bool taken;
    };
    // 16777215 is 0xFFFFFF, the largest 24-bit colour. 4294967297 is 2^32 + 1 and would become a
    // valid width of 1 if it were cut to 32 bits. The 0 for MarkerWidth tests the lower bound.
    const Case cases[] = {
        {&PersistentData::Color, "16777215", true},        {&PersistentData::Color, "16777216", false},
        {&PersistentData::Width, "1000", true},            {&PersistentData::Width, "1001", false},
        {&PersistentData::TextBgColor, "2", true},         {&PersistentData::TextBgColor, "3", false},
        {&PersistentData::TransparentAutoCrop, "1", true}, {&PersistentData::TransparentAutoCrop, "2", false},
        {&PersistentData::MarkerWidth, "0", false},        {&PersistentData::ArrowWidth, "4294967297", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        testing_support::TempHome home;
        PersistentData saved;
        saved.*c.field = c.value;
        ASSERT_TRUE(saved.Save(home.Root() / "pictrix.dat"));
        PersistentData loaded;
        // Read before the load, since a refused value must leave exactly this in place.
        const std::string previous = loaded.*c.field;
        ASSERT_TRUE(loaded.LoadFromFile(home.Root() / "pictrix.dat"));
        EXPECT_EQ(loaded.*c.field, c.taken ? std::string(c.value) : previous);
    }
}

// A save that fails part-way (a full disk, the file-size limit) is reported,
// and the settings file and the usage store stay byte for byte.
TEST(SettingsFileTest, ASaveThatFailsPartWayKeepsTheOldFile) {
    testing_support::TempHome home;
    const std::filesystem::path path = home.Root() / "pictrix.dat";
    testing_support::WriteTextFile(path, "old content");
    // Starts as true so that the check below fails unless Save itself reports the failure.
    bool saved = true;
    {
        // The limit of 100 bytes lets the old content stand but stops a new archive part-way. The
        // block confines it to the save.
        testing_support::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.Active());
        saved = PersistentData().Save(path);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(testing_support::ReadTextFile(path), "old content");
}
