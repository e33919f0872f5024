/*
 * Checks folder lookup, directory creation and path parsing in the shell calls, working in a
 * temporary home so that the expected paths are known. The lookup tests compare the platform's own
 * functions with the older and newer shell calls, with and without a user-dirs file. Paths and
 * item lists that the calls allocate are task memory, so they are given back with CoTaskMemFree.
 */
#include "platform/win/error.h"
#include "platform/win/memory.h"
#include "platform/win/shell.h"
#include "platform/win/text.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::TempHome;

// Turns a failed lookup into a marker text, so that success and failure can be compared in the
// same way.
std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    if (FAILED(SHGetKnownFolderPath(id, KF_FLAG_NO_ALIAS, nullptr, &path))) return L"<failed>";
    std::wstring result = path;
    CoTaskMemFree(path);
    return result;
}

TEST(ShellTest, KnownFoldersFollowTheUserFolders) {
    TempHome home;
    EXPECT_EQ(KnownFolder(FOLDERID_LocalAppData), platform::PathToWide(home.DataHome()));
    EXPECT_EQ(KnownFolder(FOLDERID_Desktop), platform::PathToWide(home.Home() / "Desktop"));
    WCHAR buffer[260];
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, buffer), S_OK);
    EXPECT_EQ(std::wstring(buffer), platform::PathToWide(home.DataHome()));
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0027, nullptr, 0, buffer), E_INVALIDARG);
    const KNOWNFOLDERID unknown{1, 2, 3, {}};
    EXPECT_EQ(KnownFolder(unknown), L"<failed>");
}

TEST(ShellTest, DesktopAndDocumentsComeFromUserDirs) {
    TempHome home;
    struct Case {
        std::string line;
        std::filesystem::path desktop;
        std::filesystem::path documents;
    };
    // The cases are a desktop entry alone, a comment line and a trailing slash that is dropped,
    // relative values that give way to the defaults, and a file with neither key.
    const Case cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home.Home() / "Schreibtisch", home.Home() / "Documents"},
        {"# comment\nXDG_DESKTOP_DIR=\"/data/desk/\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/data/desk",
         home.Home() / "Dokumente"},
        {"XDG_DESKTOP_DIR=relative\nXDG_DOCUMENTS_DIR=relative\n", home.Home() / "Desktop", home.Home() / "Documents"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", home.Home() / "Desktop", home.Home() / "Documents"},
    };
    for (const Case& c : cases) {
        // The file is rewritten within one home, so a lookup that kept its first result would fail
        // the second case.
        testing_support::WriteTextFile(home.ConfigHome() / "user-dirs.dirs", c.line);
        EXPECT_EQ(platform::DesktopFolderPath(), platform::PathToWide(c.desktop)) << c.line;
        EXPECT_EQ(platform::DocumentsFolderPath(), platform::PathToWide(c.documents)) << c.line;
        WCHAR buffer[260] = {};
        ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, buffer), S_OK);
        EXPECT_EQ(std::wstring(buffer), platform::PathToWide(c.documents));
    }
}

TEST(ShellTest, CreateDirectoryMakesParentsAndReportsExisting) {
    TempHome home;
    // Neither a nor a/b exists yet, so success shows that missing parents are made too.
    const std::wstring deep = platform::PathToWide(home.Root() / "a/b/c");
    EXPECT_FALSE(PathFileExistsW(deep.c_str()));
    EXPECT_EQ(SHCreateDirectory(nullptr, deep.c_str()), static_cast<int>(ERROR_SUCCESS));
    EXPECT_TRUE(PathFileExistsW(deep.c_str()));
    EXPECT_EQ(SHCreateDirectory(nullptr, deep.c_str()), static_cast<int>(ERROR_ALREADY_EXISTS));
    testing_support::WriteTextFile(home.Root() / "file", "x");
    // A plain file in the way has a code of its own, distinct from that of an existing directory.
    EXPECT_EQ(SHCreateDirectory(nullptr, platform::PathToWide(home.Root() / "file").c_str()), static_cast<int>(ERROR_FILE_EXISTS));
    EXPECT_NE(SHCreateDirectory(nullptr, platform::PathToWide(home.Root() / "file/sub").c_str()), static_cast<int>(ERROR_SUCCESS));
    if (::geteuid() != 0) {  // permissions do not hold back the superuser
        ::chmod(home.Root().c_str(), 0500);
        // Mode 0500 forbids new entries in the root, so ro cannot be made. This is an EXPECT
        // because an ASSERT would return on failure before the mode is put back.
        EXPECT_EQ(SHCreateDirectory(nullptr, platform::PathToWide(home.Root() / "ro/x").c_str()),
                  static_cast<int>(ERROR_ACCESS_DENIED));
        ::chmod(home.Root().c_str(), 0700);
    }
    EXPECT_EQ(SHCreateDirectory(nullptr, L"relative"), static_cast<int>(ERROR_BAD_PATHNAME));
}

TEST(ShellTest, ParsedPathsAreFreedWithTaskMemory) {
    TempHome home;
    PIDLIST_ABSOLUTE list = nullptr;
    ASSERT_EQ(SHParseDisplayName(platform::PathToWide(home.Root()).c_str(), nullptr, &list, 0, nullptr), S_OK);
    // The list holds a single item, so its last id is the list itself.
    EXPECT_EQ(ILFindLastID(list), list);
    CoTaskMemFree(list);
    // Here list still holds the freed address, so the null check below shows that a failed parse
    // clears its out-pointer.
    EXPECT_TRUE(FAILED(SHParseDisplayName(L"/no/such/path", nullptr, &list, 0, nullptr)));
    EXPECT_EQ(list, nullptr);
}

}  // namespace
