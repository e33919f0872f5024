/*
 * Checks the Win32 file calls of the platform layer against real files: opening, reading, writing,
 * attributes, copying and moving. The fixture gives each test a TempHome of its own. Calls under
 * test get the wide path from PathOf, while contents are prepared and verified through Native, so
 * the layer's answers are checked from outside it. Refused operations are also checked for the
 * files they must leave untouched.
 */
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/text.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testing_support::ReadTextFile;
using testing_support::TempHome;
using testing_support::WriteTextFile;

class FileTest : public ::testing::Test {
protected:
    std::wstring PathOf(const std::string& name) const { return platform::PathToWide(home.Root() / name); }
    std::filesystem::path Native(const std::string& name) const { return home.Root() / name; }
    TempHome home;
};

TEST_F(FileTest, CreateWriteReadAndSize) {
    HANDLE file = CreateFileW(PathOf("a.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "hello", 5, &written, nullptr));
    EXPECT_EQ(written, 5u);
    ASSERT_TRUE(CloseHandle(file));
    // A closed handle must be recognised as stale, not closed a second time.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    EXPECT_EQ(CreateFileW(PathOf("a.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

    file = CreateFileW(PathOf("a.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    // QuadPart and HighPart are views of the same 64 bits, so a size of 5 leaves the upper half 0.
    EXPECT_EQ(size.QuadPart, 5);
    EXPECT_EQ(size.HighPart, 0);
    char buffer[16] = {};
    DWORD read = 0;
    // Asks for 16 bytes of a 5-byte file: reaching the end early is still success, and read tells
    // how much arrived.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "hello");
    EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));  // opened for reading only
    CloseHandle(file);
    EXPECT_FALSE(ReadFile(file, buffer, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileTest, OpenFailuresCarryWindowsCodes) {
    EXPECT_EQ(CreateFileW(PathOf("missing").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing folder on the way gives a different code from a missing file in an existing
    // folder.
    EXPECT_EQ(CreateFileW(PathOf("no/dir/x").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // Opening a folder as a file is refused with the code Windows uses.
    EXPECT_EQ(CreateFileW(platform::PathToWide(home.Root()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    WriteTextFile(Native("old"), "old");
    HANDLE file = CreateFileW(PathOf("old").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The open succeeded, yet the last error is set to say that a file was replaced. Callers must
    // judge success by the handle, not by this code.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(file);
    EXPECT_EQ(ReadTextFile(Native("old")), "");
}

TEST_F(FileTest, AttributesFollowTheModeBits) {
    WriteTextFile(Native("f"), "x");
    EXPECT_EQ(GetFileAttributesW(PathOf("f").c_str()), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(SetFileAttributesW(PathOf("f").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(PathOf("f").c_str()), FILE_ATTRIBUTE_READONLY);
    // POSIX lets a read-only file be unlinked when its folder is writable, so the refusal expected
    // here has to come from the layer.
    EXPECT_FALSE(DeleteFileW(PathOf("f").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Makes the file writable again, which the successful deletion further down depends on.
    ASSERT_TRUE(SetFileAttributesW(PathOf("f").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(SetFileAttributesW(PathOf("f").c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetFileAttributesW(platform::PathToWide(home.Root()).c_str()), FILE_ATTRIBUTE_DIRECTORY);
    // A leading dot in the name is what makes a file read as hidden.
    WriteTextFile(Native(".hidden"), "x");
    EXPECT_EQ(GetFileAttributesW(PathOf(".hidden").c_str()), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributesW(PathOf("none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(DeleteFileW(PathOf("f").c_str()));
    EXPECT_FALSE(DeleteFileW(PathOf("f").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileTest, CopyNeverReplacesWhenAskedNotTo) {
    WriteTextFile(Native("src"), "new");
    WriteTextFile(Native("dst"), "old");
    // TRUE means "fail if the target exists"; the old content must survive the refusal.
    EXPECT_FALSE(CopyFileW(PathOf("src").c_str(), PathOf("dst").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadTextFile(Native("dst")), "old");
    ASSERT_TRUE(CopyFileW(PathOf("src").c_str(), PathOf("fresh").c_str(), TRUE));
    EXPECT_EQ(ReadTextFile(Native("fresh")), "new");
    ASSERT_TRUE(CopyFileW(PathOf("src").c_str(), PathOf("dst").c_str(), FALSE));
    EXPECT_EQ(ReadTextFile(Native("dst")), "new");
    // Copying a file onto itself must fail before the target is truncated, or the source would be
    // lost.
    EXPECT_FALSE(CopyFileW(PathOf("src").c_str(), PathOf("src").c_str(), FALSE));
    EXPECT_EQ(ReadTextFile(Native("src")), "new");
    EXPECT_FALSE(CopyFileW(PathOf("missing").c_str(), PathOf("x").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A read-only source gives a read-only copy, as on Windows.
    ASSERT_TRUE(SetFileAttributesW(PathOf("src").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(CopyFileW(PathOf("src").c_str(), PathOf("ro").c_str(), TRUE));
    EXPECT_EQ(GetFileAttributesW(PathOf("ro").c_str()), FILE_ATTRIBUTE_READONLY);
}

TEST_F(FileTest, MoveNeverReplacesWithoutTheFlag) {
    WriteTextFile(Native("a"), "A");
    WriteTextFile(Native("b"), "B");
    // A plain POSIX rename would replace b without a word. The layer has to refuse, and both files
    // must keep their content.
    EXPECT_FALSE(MoveFileExW(PathOf("a").c_str(), PathOf("b").c_str(), MOVEFILE_COPY_ALLOWED));
    // A refused move reports ERROR_ALREADY_EXISTS, whereas a refused copy reports
    // ERROR_FILE_EXISTS.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReadTextFile(Native("a")), "A");
    EXPECT_EQ(ReadTextFile(Native("b")), "B");
    ASSERT_TRUE(MoveFileExW(PathOf("a").c_str(), PathOf("c").c_str(), MOVEFILE_COPY_ALLOWED));
    EXPECT_FALSE(std::filesystem::exists(Native("a")));
    EXPECT_EQ(ReadTextFile(Native("c")), "A");
    // c now holds the "A" that came from a, so finding it in b shows that the old "B" was
    // replaced.
    ASSERT_TRUE(MoveFileExW(PathOf("c").c_str(), PathOf("b").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadTextFile(Native("b")), "A");
    EXPECT_FALSE(MoveFileExW(PathOf("gone").c_str(), PathOf("x").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
