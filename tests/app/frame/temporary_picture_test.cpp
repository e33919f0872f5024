// The frame's own files: the capture's name and its claim in the temporary
// folder, and what a prepared picture from the command line may have done
// to it.

#include "app/frame/temporary_picture.h"

#include "platform/win/registry.h"
#include "platform/win/text.h"
#include "services/known_folders.h"
#include "services/localization.h"
#include "services/registry_values.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using testing_support::WriteTextFile;

// Runs against a temporary folder looked up at the start of the test. Files that must stay
// untouched are put under home_.Root(), outside that folder, so a call that reaches too far shows
// up as a moved or deleted file.
class TemporaryPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fallback name is compared as the English word "Screenshot", so the language is
        // pinned here and reset in TearDown.
        SetUiLanguage(L"en");
        const fs::path folder = platform::WideToPath(GetTempDirectory());
        ASSERT_FALSE(folder.empty());
        // A path with a trailing separator has no filename. Its parent_path() is then the same
        // folder without the separator, so temp_.parent_path() in the tests really names the
        // folder above.
        temp_ = folder.has_filename() ? folder : folder.parent_path();
    }
    void TearDown() override { ResetUiLanguage(); }

    static std::wstring Wide(const fs::path& path) { return platform::PathToWide(path); }

    // Stores the picture type as a DWORD under the current user's key. The assertions leave only
    // this helper when they fail, not the test that called it.
    static void WriteType(DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, GetRegistryKeyPath().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, L"ScreenshotType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                 sizeof value),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    testing_support::TempHome home_;
    fs::path temp_;
};

// The naming callback may return a usable name, throw, or return something that is no plain file
// name. Only the first is used as it stands; the others end in the fallback name.
TEST_F(TemporaryPictureTest, ACaptureNameThatCannotBeMadeFallsBackToAPlainName) {
    EXPECT_EQ(NameCapturedPicture([] { return std::wstring(L"2026-01-01_10-00-00.png"); }),
              L"2026-01-01_10-00-00.png");
    EXPECT_EQ(NameCapturedPicture([]() -> std::wstring {
                  throw std::runtime_error("could not convert calendar time to local time");
              }),
              L"Screenshot.png");
    // Nothing at all, a step to the parent folder and a name with a separator: as file names they
    // would miss or leave the folder.
    for (const wchar_t* bad : {L"", L"..", L"a/b.png"}) {
        EXPECT_EQ(NameCapturedPicture([bad] { return std::wstring(bad); }), L"Screenshot.png") << bad;
    }
    // The fallback's extension follows the stored type, so this comes after the checks that expect
    // .png.
    WriteType(1);
    EXPECT_EQ(NameCapturedPicture([]() -> std::wstring { throw std::runtime_error("no time"); }), L"Screenshot.jpg");
}

// Reserving creates the file at once, and that is what makes the second call see "shot.png" as
// taken and move on to "shot (2).png".
TEST_F(TemporaryPictureTest, TwoEditorsNamingTheirCapturesAlikeGetTwoFiles) {
    const std::wstring first = ReserveTemporaryPicture(L"shot.png");
    const std::wstring second = ReserveTemporaryPicture(L"shot.png");
    EXPECT_EQ(platform::WideToPath(first), temp_ / "shot.png");
    EXPECT_EQ(platform::WideToPath(second), temp_ / "shot (2).png");
    EXPECT_TRUE(fs::is_regular_file(platform::WideToPath(first)));
    EXPECT_TRUE(fs::is_regular_file(platform::WideToPath(second)));
    // A name that climbs out of the folder is answered with an empty string, and no file may
    // appear one level up.
    EXPECT_EQ(ReserveTemporaryPicture(L"../shot.png"), L"");
    EXPECT_FALSE(fs::exists(temp_.parent_path() / "shot.png"));
}

// A refused rename returns the source path unchanged, so the caller still has a path to a file
// that exists. A name already in use gets a number instead of replacing the other file.
TEST_F(TemporaryPictureTest, APreparedPictureIsRenamedOnlyInsideTheTemporaryFolderAndOnlyToAPlainName) {
    const fs::path outside = home_.Root() / "outside" / "a.png";
    WriteTextFile(outside, "outside");
    WriteTextFile(temp_ / "taken.png", "taken");
    struct Case {
        const char* file;  // in the temporary folder, or null for the outside file
        const wchar_t* newName;
        const char* expected;  // the name in the same folder, or null for unchanged
    };
    const Case cases[] = {
        {"a.png", L"shot.png", "shot.png"},
        {"b.png", L"taken.png", "taken (2).png"},
        {"c.png", L"", nullptr},
        {"d.png", L"../escaped.png", nullptr},
        {"e.png", L"/tmp/escaped.png", nullptr},
        {"f.png", L"sub/escaped.png", nullptr},
        {nullptr, L"moved.png", nullptr},
    };
    for (const Case& c : cases) {
        const fs::path source = c.file ? temp_ / c.file : outside;
        // Inside files are made just before their own case. The outside file exists already and is
        // shared with the checks after the loop.
        if (c.file) WriteTextFile(source, c.file);
        const fs::path result = platform::WideToPath(RenamePreparedPicture(Wide(source), c.newName));
        const fs::path expected = c.expected ? source.parent_path() / c.expected : source;
        EXPECT_EQ(result, expected) << platform::WideToUtf8(c.newName);
        EXPECT_TRUE(fs::exists(expected));
    }
    EXPECT_FALSE(fs::exists(temp_.parent_path() / "escaped.png"));
    EXPECT_FALSE(fs::exists(outside.parent_path() / "moved.png"));
}

// Deleting depends on where the file really lies, so the test tries a plain outside path, a link
// and a path with ".." in it.
TEST_F(TemporaryPictureTest, APreparedPictureThatFailedIsDeletedOnlyFromTheTemporaryFolder) {
    const fs::path inside = temp_ / "broken.png";
    const fs::path outside = home_.Root() / "documents" / "precious.png";
    const fs::path link = temp_ / "link.png";
    WriteTextFile(inside, "not a picture");
    WriteTextFile(outside, "the user's own picture");
    // The link sits in the temporary folder but leads to the user's picture. Neither the link nor
    // its target may go.
    fs::create_symlink(outside, link);

    EXPECT_TRUE(DiscardPreparedPicture(Wide(inside)));
    EXPECT_FALSE(fs::exists(inside));
    EXPECT_FALSE(DiscardPreparedPicture(Wide(outside)));
    EXPECT_FALSE(DiscardPreparedPicture(Wide(link)));
    // Spelled from temp_ and then up through "..", this path still names the outside file.
    // Comparing only the beginning of the text would take it for an inside one.
    EXPECT_FALSE(DiscardPreparedPicture(Wide(temp_ / ".." / fs::relative(outside, temp_.parent_path()))));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::is_symlink(link));
}

}  // namespace
