/*
 * Checks how paths are taken apart, how the program finds its folders, and how libraries and COM
 * are held. Tests that look up or create profile folders start with a TempHome, and the results
 * are compared with paths inside it. BuildAppPaths combines the executable's own path with an
 * application-data folder it creates, falling back to the temporary folder when it can't. The
 * library and COM tests need no profile and look at what the wrappers report after success and
 * after failure.
 */
#include "platform/win/shell.h"
#include "platform/win/text.h"
#include "services/app_paths.h"
#include "services/com_initializer.h"
#include "services/dynamic_library.h"
#include "services/known_folders.h"
#include "services/path_text.h"
#include "platform/win/com_init.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

namespace {

using testing_support::TempHome;

TEST(PathTextTest, JoinsAndSplitsNames) {
    EXPECT_EQ(JoinPath(L"/a/", L"b"), L"/a/b");
    EXPECT_EQ(JoinPath(L"/a", L"b"), L"/a/b");
    // A separator is added only when the folder lacks one, and the name is taken as it is, so its
    // own leading separator stays.
    EXPECT_EQ(JoinPath(L"/a/", L"/b"), L"/a//b");
    EXPECT_EQ(WithTrailingSeparator(L"/a/"), L"/a/");
    EXPECT_EQ(WithTrailingSeparator(L"/a"), L"/a/");
    struct Case {
        std::wstring name, stem, extension;
    };
    // The last dot starts the extension, except in a name that begins with its only dot and in
    // "..". Stem and extension put together give the name back, which is why "a." keeps "." as its
    // extension.
    const Case cases[] = {
        {L"shot.png", L"shot", L".png"}, {L"my.shot.png", L"my.shot", L".png"}, {L"name", L"name", L""},
        {L".hidden", L".hidden", L""},   {L"..", L"..", L""},                   {L"a.", L"a", L"."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StemOf(c.name), c.stem);
        EXPECT_EQ(ExtensionOf(c.name), c.extension);
    }
    EXPECT_EQ(FileNameOf(L"/x/y/z.png"), L"z.png");
    EXPECT_EQ(FolderOf(L"/x/y/z.png"), L"/x/y/");
    EXPECT_EQ(FolderOf(L"z.png"), L"");
}

TEST(KnownFoldersTest, EachSourceIsTriedInTurn) {
    TempHome home;
    home.SetVariable("PICTRIX_FOLDER", "/from/variable");
    // An id that is expected to match no folder, so that the lookup has to go on to the next
    // source.
    const KNOWNFOLDERID unknown{9, 9, 9, {}};
    EXPECT_EQ(GetKnownFolderPath(&FOLDERID_LocalAppData, CSIDL_DESKTOP, nullptr), platform::PathToWide(home.DataHome()));
    EXPECT_EQ(GetKnownFolderPath(&unknown, CSIDL_DESKTOP, nullptr), platform::PathToWide(home.Home() / "Desktop"));
    EXPECT_EQ(GetKnownFolderPath(&unknown, 0x77, L"PICTRIX_FOLDER"), L"/from/variable");
    // With every source exhausted the result is an empty string, which callers have to check for.
    EXPECT_EQ(GetKnownFolderPath(nullptr, std::nullopt, L"PICTRIX_NOT_SET"), L"");
    EXPECT_EQ(GetLocalAppDataFolder(), platform::PathToWide(home.DataHome()));
    EXPECT_EQ(GetDesktopFolder(), platform::PathToWide(home.Home() / "Desktop"));
    const std::wstring temp = GetTempDirectory();
    EXPECT_EQ(temp.back(), L'/');
}

TEST(AppPathsTest, ExecutablePathIsSplitAtTheLastSeparator) {
    AppPaths paths;
    SplitExePath(paths, L"/opt/pictrix/bin/pictrix");
    EXPECT_EQ(paths.exeDir, L"/opt/pictrix/bin/");
    EXPECT_EQ(paths.exeName, L"pictrix");
    // Without a separator only exePath is filled: the text is not taken for a name either.
    AppPaths bare;
    SplitExePath(bare, L"pictrix");
    EXPECT_EQ(bare.exePath, L"pictrix");
    EXPECT_EQ(bare.exeDir, L"");
    EXPECT_EQ(bare.exeName, L"");
}

TEST(AppPathsTest, AppDataFolderIsMadeUnderLocalAppData) {
    TempHome home;
    const AppPaths paths = BuildAppPaths();
    const std::filesystem::path expected = home.DataHome() / "Korvel" / "Korvel.Vimo.2";
    // The field ends with a separator, while MakeAppDataDir, called directly below, returns the
    // same folder without one.
    EXPECT_EQ(paths.appDataDir, platform::PathToWide(expected) + L"/");
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    EXPECT_EQ(paths.exeName, L"services_tests");
    // A local application-data folder given with its separator gets no second one.
    EXPECT_EQ(MakeAppDataDir(platform::PathToWide(home.DataHome()) + L"/"), platform::PathToWide(expected));
}

TEST(AppPathsTest, UnwritableProfileFallsBackToTheTemporaryFolder) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold back the superuser";
    TempHome home;
    // Without write permission the folder can be entered, but "Korvel" can't be created in it.
    std::filesystem::permissions(home.DataHome(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const AppPaths paths = BuildAppPaths();
    // Restored before home goes out of scope, since nothing could be removed from the folder
    // without write permission.
    std::filesystem::permissions(home.DataHome(), std::filesystem::perms::owner_all);
    EXPECT_EQ(paths.appDataDir, GetTempDirectory());
}

TEST(AppPathsTest, FileInTheWayFallsBackToTheTemporaryFolder) {
    TempHome home;
    testing_support::WriteTextFile(home.DataHome() / "Korvel", "a file where the folder should be");
    EXPECT_EQ(BuildAppPaths().appDataDir, GetTempDirectory());
}

TEST(DynamicLibraryTest, LooksUpProceduresByName) {
    DynamicLibrary shell32(L"shell32.dll");
    EXPECT_TRUE(shell32.IsLoaded());
    EXPECT_NE(shell32.GetProc("SHGetKnownFolderPath"), nullptr);
    // A failed load leaves an object that can still be asked: GetProc returns null.
    DynamicLibrary missing(L"nonexistent.dll");
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.GetProc("Anything"), nullptr);
    EXPECT_TRUE(GetShell32Module().IsLoaded());
    EXPECT_NE(GetCreateItemFromParsingNameProc(), nullptr);
}

TEST(ComInitializerTest, UninitialisesOnlyWhatItInitialised) {
    {
        ComInitializer outer(COINIT_APARTMENTTHREADED);
        EXPECT_EQ(outer.Result(), S_OK);
        ComInitializer other(COINIT_MULTITHREADED);
        EXPECT_EQ(other.Result(), RPC_E_CHANGED_MODE);
    }
    // Everything was paired: a new initialisation is the first again.
    ComInitializer again(COINIT_MULTITHREADED);
    // S_FALSE here would mean that COM was still initialised on this thread.
    EXPECT_EQ(again.Result(), S_OK);
}

}  // namespace
