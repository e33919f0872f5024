/*
 * Checks the helpers that copy, move and read files without overwriting anything, and the parsers
 * for option values. Copying and moving share one naming rule: a taken name gets a number, from 2
 * upwards, before its extension. Results come back through reference parameters, which the tests
 * fill beforehand where they need to see that a failure leaves them alone. ReadAndDeleteFile is
 * limited to files that really lie in the temporary folder.
 */
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/text.h"
#include "services/file_helpers.h"
#include "services/known_folders.h"
#include "services/option_handlers.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

using platform::PathToWide;
using testing_support::ReadTextFile;
using testing_support::TempHome;
using testing_support::WriteTextFile;

// Each test gets its own TempHome, so files from one test can't take names in another.
class FileHelpersTest : public ::testing::Test {
protected:
    std::filesystem::path Folder() const { return home.Root() / "folder"; }
    std::wstring InFolder(const std::string& name) const { return PathToWide(Folder() / name); }
    std::filesystem::path TempFolder() const { return platform::WideToPath(GetTempDirectory()); }
    TempHome home;
};

TEST_F(FileHelpersTest, UniqueNamesCountFromTwo) {
    WriteTextFile(Folder() / "a.png", "1");
    WriteTextFile(Folder() / "a (2).png", "2");
    std::wstring name = L"a.png";
    EXPECT_TRUE(MakeUniqueFileName(PathToWide(Folder()), name));
    // "a.png" and "a (2).png" are both taken, so the count goes on to 3.
    EXPECT_EQ(name, L"a (3).png");
    name = L"free.png";
    EXPECT_TRUE(MakeUniqueFileName(PathToWide(Folder()), name));
    EXPECT_EQ(name, L"free.png");
    EXPECT_EQ(NumberedFileName(L"name", 2), L"name (2)");
    // Only the last dot counts, so the number goes after "my.shot".
    EXPECT_EQ(NumberedFileName(L"my.shot.png", 4), L"my.shot (4).png");
}

TEST_F(FileHelpersTest, CopyWithUniqueNameNeverReplaces) {
    WriteTextFile(home.Root() / "src" / "a.png", "new");
    WriteTextFile(Folder() / "a.png", "old1");
    WriteTextFile(Folder() / "a (2).png", "old2");
    std::wstring written;
    ASSERT_TRUE(CopyFileWithUniqueName(PathToWide(home.Root() / "src" / "a.png"), PathToWide(Folder()), written));
    EXPECT_EQ(written, InFolder("a (3).png"));
    EXPECT_EQ(ReadTextFile(Folder() / "a (3).png"), "new");
    EXPECT_EQ(ReadTextFile(Folder() / "a.png"), "old1");
    EXPECT_EQ(ReadTextFile(Folder() / "a (2).png"), "old2");
    // A file copied into its own folder stays where it is.
    std::wstring same;
    ASSERT_TRUE(CopyFileWithUniqueName(InFolder("a.png"), PathToWide(Folder()), same));
    EXPECT_EQ(same, InFolder("a.png"));
    std::wstring untouched = L"unchanged";
    EXPECT_FALSE(CopyFileWithUniqueName(InFolder("missing.png"), PathToWide(Folder()), untouched));
    // The first call names the file's own folder, where nothing would need copying, and this one a
    // different folder. A missing source must fail both ways, without touching the output.
    EXPECT_FALSE(CopyFileWithUniqueName(InFolder("missing.png"), PathToWide(home.Root()), untouched));
    EXPECT_EQ(untouched, L"unchanged");
}

TEST_F(FileHelpersTest, MoveNumbersTheStemNotTheWholeName) {
    WriteTextFile(Folder() / "temp123.png", "picture");
    WriteTextFile(Folder() / "shot.png", "older");
    std::wstring moved;
    // The second argument is only a name: the file stays in its folder, and the number is added to
    // the new name, not to "temp123".
    ASSERT_TRUE(MoveFileWithUniqueName(InFolder("temp123.png"), L"shot.png", moved));
    EXPECT_EQ(moved, InFolder("shot (2).png"));
    EXPECT_EQ(ReadTextFile(Folder() / "shot (2).png"), "picture");
    EXPECT_EQ(ReadTextFile(Folder() / "shot.png"), "older");
    EXPECT_FALSE(std::filesystem::exists(Folder() / "temp123.png"));
}

TEST_F(FileHelpersTest, MoveAcceptsOnlyAPlainFileName) {
    WriteTextFile(Folder() / "temp.png", "picture");
    // An empty name, the two dot names and anything with a separator are refused, as the result
    // could otherwise land outside the source's folder.
    for (const std::wstring name : {L"", L".", L"..", L"../escape.png", L"/tmp/elsewhere.png", L"sub/x.png"}) {
        std::wstring moved = L"unchanged";
        EXPECT_FALSE(MoveFileWithUniqueName(InFolder("temp.png"), name, moved)) << platform::WideToUtf8(name);
        EXPECT_EQ(moved, L"unchanged");
    }
    EXPECT_EQ(ReadTextFile(Folder() / "temp.png"), "picture");
    // Leading dots alone are no reason to refuse a name.
    EXPECT_TRUE(IsPlainFileName(L"..hidden.png"));
}

TEST_F(FileHelpersTest, CopyToTempClearsTheAttributes) {
    WriteTextFile(Folder() / "ro.png", "data");
    ASSERT_TRUE(SetFileAttributesW(InFolder("ro.png").c_str(), FILE_ATTRIBUTE_READONLY));
    std::wstring first, second;
    ASSERT_TRUE(CopyFileToTemp(InFolder("ro.png"), first));
    EXPECT_EQ(first, PathToWide(TempFolder() / "ro.png"));
    // A plain copy could carry over the read-only attribute and make the temporary file hard to
    // change or delete.
    EXPECT_EQ(GetFileAttributesW(first.c_str()), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(CopyFileToTemp(InFolder("ro.png"), second));
    EXPECT_EQ(second, PathToWide(TempFolder() / "ro (2).png"));
    std::wstring failed;
    EXPECT_FALSE(CopyFileToTemp(InFolder("none.png"), failed));
}

TEST_F(FileHelpersTest, ReadAndDeleteTakesOnlyHandOverFiles) {
    const std::filesystem::path handOver = TempFolder() / "windows.txt";
    WriteTextFile(handOver, "0_0_10_10;");
    // Old text in the string shows that a successful read replaces the content and a refused one
    // leaves it.
    std::string content = "old";
    ReadAndDeleteFile(PathToWide(handOver), content);
    EXPECT_EQ(content, "0_0_10_10;");
    EXPECT_FALSE(std::filesystem::exists(handOver));

    // Outside the temporary folder: neither read nor deleted.
    WriteTextFile(Folder() / "precious.txt", "keep");
    content = "old";
    ReadAndDeleteFile(InFolder("precious.txt"), content);
    EXPECT_EQ(content, "old");
    EXPECT_TRUE(std::filesystem::exists(Folder() / "precious.txt"));
    // Nor through a way out of it.
    ReadAndDeleteFile(PathToWide(TempFolder() / ".." / ".." / "folder" / "precious.txt"), content);
    EXPECT_TRUE(std::filesystem::exists(Folder() / "precious.txt"));
    // The link's own path lies in the temporary folder but its target doesn't, so comparing path
    // texts alone would let it through.
    std::filesystem::create_symlink(Folder() / "precious.txt", TempFolder() / "link.txt");
    ReadAndDeleteFile(PathToWide(TempFolder() / "link.txt"), content);
    EXPECT_EQ(content, "old");
    EXPECT_TRUE(std::filesystem::exists(Folder() / "precious.txt"));

    // Empty and oversized files stay.
    WriteTextFile(TempFolder() / "empty.txt", "");
    ReadAndDeleteFile(PathToWide(TempFolder() / "empty.txt"), content);
    EXPECT_EQ(content, "old");
    EXPECT_TRUE(std::filesystem::exists(TempFolder() / "empty.txt"));
    // Resizing makes the file one byte larger than the limit without writing the data out.
    std::filesystem::resize_file(TempFolder() / "empty.txt", kMaxHandOverFileBytes + 1);
    ReadAndDeleteFile(PathToWide(TempFolder() / "empty.txt"), content);
    EXPECT_EQ(content, "old");
    EXPECT_TRUE(std::filesystem::exists(TempFolder() / "empty.txt"));
}

TEST(OptionHandlersTest, StringAndCaptureAction) {
    std::wstring target = L"before";
    bool flag = true;
    // With no values the target keeps its text, but the flag is cleared.
    EXPECT_EQ(ParseStringOption({}, target, flag), 0);
    EXPECT_EQ(target, L"before");
    EXPECT_FALSE(flag);
    ParseStringOption({L"first", L"second"}, target, flag);
    EXPECT_EQ(target, L"first");

    struct Case {
        std::vector<std::wstring> values;
        int action;
    };
    // Case is ignored but the whole word must match: "Capture", the start of a known name, gives 0
    // like an empty list.
    const Case cases[] = {
        {{L"CaptureArea"}, 1}, {{L"capturescreen"}, 6}, {{L"OPENFILE"}, 8}, {{L"Capture"}, 0}, {{}, 0},
    };
    for (const Case& c : cases) {
        // No case expects 99, so the check also proves that the parser writes 0 itself when
        // nothing matches.
        int action = 99;
        EXPECT_EQ(ParseCaptureAction(c.values, action), 0);
        EXPECT_EQ(action, c.action);
    }
}

}  // namespace
