/*
 * Starts the frame from made-up command lines and checks what the options leave behind: the
 * current file, the files on disk, the frame's private fields, the log and the event counts. The
 * fixture puts each line together from a program name, a downloads option and quoted paths, and
 * starts the frame with its posted messages either run or left waiting. A test lays out its files
 * first, starts the frame, and only then looks at the results. Tests that start more than once put
 * a new CMainFrame in frame_, while the log and the event counts carry on from one start to the
 * next.
 */
#include "frame_test_support.h"

#include "app/frame/command_line_values.h"
#include "app/frame/frame_commands.h"

#include "editor/surface.h"
#include "services/known_folders.h"

#include "platform/win/command_line.h"
#include "platform/win/environment.h"
#include "platform/win/message.h"
#include "platform/win/text.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::PathToWide;
using platform::QuoteArgument;

// Encodes a one-colour picture as a real PNG of the given size, so that a test can recognise it
// later by its canvas size. A failed ASSERT leaves only this helper: the file is then not written,
// and the calling test goes on.
void WritePicture(const std::filesystem::path& path, int width, int height) {
    CairoEditor::Surface picture(width, height);
    cairo_t* cr = cairo_create(picture.GetCairoSurface());
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<unsigned char> png;
    ASSERT_EQ(picture.WritePng(png), CAIRO_STATUS_SUCCESS);
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the frame is started on it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

class CommandLineStartTest : public frame_test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        temp_ = platform::WideToPath(GetTempDirectory());
    }

    // Starts with the program's name and these arguments.
    bool Start(const std::wstring& arguments) { return CreateFrame(L"pictrix " + arguments); }
    // The same, leaving what the start posted in the queue.
    bool StartWithoutPump(const std::wstring& arguments) {
        // The line has to be in place before CreateEx, because the start runs inside that call:
        // the tests read the editor and the queue as soon as it returns.
        platform::OverrideCommandLine(L"pictrix " + arguments);
        return frame_->CreateEx() != nullptr;
    }

    // Quoting keeps a path with a space in it together as one argument.
    std::wstring Arg(const std::filesystem::path& path) const { return QuoteArgument(PathToWide(path)); }
    // Ends with a space, so the next option can be appended directly.
    std::wstring DownloadsOption() const { return L"-downloads " + Arg(Downloads()) + L" "; }
    // The reference points into the current frame and must not be kept once frame_ is replaced.
    const std::wstring& CurrentFile() { return MainFrameTestAccess::CurrentFile(*frame_); }
    bool DeletesOnClose() { return MainFrameTestAccess::DeleteFileOnClose(*frame_); }
    // Whether the start left this message for the frame in the queue.
    bool Posted(UINT message, WPARAM wParam) {
        MSG waiting{};
        bool found = false;
        // The loop takes all waiting messages with this number off the queue, matching or not, so
        // a second call for the same message finds nothing. Other messages stay queued, and
        // PeekMessage doesn't wait when there are none.
        while (::PeekMessageW(&waiting, frame_->m_hWnd, message, message, PM_REMOVE))
            found = found || waiting.wParam == wParam;
        return found;
    }

    std::filesystem::path temp_;
};

// Besides the failed start, this pins the path quoted in the log, which shows what the parser made
// of the option.
TEST_F(CommandLineStartTest, WithoutAnExistingDownloadsFolderTheStartFailsAndSaysWhy) {
    testing_support::WriteTextFile(home_.Root() / "file.txt", "not a folder");
    const std::wstring picture = Arg(temp_ / "a.png");
    WritePicture(temp_ / "a.png", 40, 30);
    struct Case {
        std::wstring arguments;
        std::string logged;
    };
    // Two quotes in a row stand for an empty path, as in the first and last rows. The middle rows
    // match only the end of the path and its closing quote, since the home folder differs from run
    // to run.
    const std::vector<Case> cases = {
        {L"-temp " + picture, "\"\""},
        {L"-downloads " + Arg(home_.Root() / "missing") + L" -temp " + picture, "missing\""},
        {L"-downloads " + Arg(home_.Root() / "file.txt") + L" -temp " + picture, "file.txt\""},
        {picture + L" " + DownloadsOption(), "\"\""},  // a value before any option spoils the whole parse
    };
    for (const Case& c : cases) {
        frame_ = std::make_unique<CMainFrame>();
        EXPECT_FALSE(Start(c.arguments)) << platform::WideToUtf8(c.arguments);
        const std::string logged = Logged();
        // The log grows over the four starts, so the last such line is the one that belongs to
        // this row.
        const std::size_t line = logged.rfind("Downloads path must be an existing directory \"");
        ASSERT_NE(line, std::string::npos);
        EXPECT_NE(logged.find(c.logged, line), std::string::npos) << logged.substr(line);
    }
    EXPECT_TRUE(std::filesystem::exists(temp_ / "a.png"));  // nothing was opened, so nothing was deleted
}

// The start returns false here as well, but the counted event shows that the option was handled.
TEST_F(CommandLineStartTest, AShortcutAloneCountsItsOwnEventAndEnds) {
    EXPECT_FALSE(Start(L"-startmenu"));
    EXPECT_EQ(Counted(kStartMenuEvent), 1);
    EXPECT_EQ(Counted(kCommandLineStartEvent), 0);
}

// The wanted name shot.png is taken, so the picture becomes "shot (2).png" and the older file
// keeps its text. The picture is moved, not copied: a.png is gone afterwards.
TEST_F(CommandLineStartTest, APreparedPictureIsOpenedAndRenamedWithinItsFolder) {
    WritePicture(temp_ / "a.png", 320, 200);
    testing_support::WriteTextFile(temp_ / "shot.png", "taken");
    ASSERT_TRUE(Start(DownloadsOption() + L"-temp " + Arg(temp_ / "a.png") + L" -saveAs shot.png"));
    EXPECT_EQ(platform::WideToPath(CurrentFile()), temp_ / "shot (2).png");
    EXPECT_TRUE(std::filesystem::exists(temp_ / "shot (2).png"));
    EXPECT_FALSE(std::filesystem::exists(temp_ / "a.png"));
    EXPECT_EQ(testing_support::ReadTextFile(temp_ / "shot.png"), "taken");
    EXPECT_TRUE(MainFrameTestAccess::IsTemporaryFile(*frame_));
    EXPECT_TRUE(DeletesOnClose());
    ASSERT_NE(frame_->GetEditor(), nullptr);
    EXPECT_EQ(frame_->GetEditor()->GetCanvasWidth(), 320);
    EXPECT_EQ(frame_->GetEditor()->GetCanvasHeight(), 200);
    EXPECT_EQ(Counted(kCommandLineStartEvent), 1);
    EXPECT_EQ(Counted(26849), 1);
    EXPECT_NE(frame_->GetWindowText().find(L"shot (2).png"), std::wstring::npos);
}

TEST_F(CommandLineStartTest, APreparedPictureOutsideTheTemporaryFolderIsNeverMovedOrDeleted) {
    const std::filesystem::path picture = home_.Root() / "pictures" / "mine.png";
    WritePicture(picture, 64, 48);
    // One name is plain and the other has a folder in it. The plain one would be accepted for a
    // picture in the temporary folder, so here it is the picture's own place that rules the move
    // out.
    for (const std::wstring& newName : {std::wstring(L"shot.png"), PathToWide(home_.Root() / "elsewhere.png")}) {
        frame_ = std::make_unique<CMainFrame>();
        ASSERT_TRUE(Start(DownloadsOption() + L"-temp " + Arg(picture) + L" -saveAs " + QuoteArgument(newName)));
        EXPECT_EQ(platform::WideToPath(CurrentFile()), picture);
        EXPECT_FALSE(MainFrameTestAccess::IsTemporaryFile(*frame_));
        EXPECT_FALSE(DeletesOnClose());
        EXPECT_TRUE(std::filesystem::exists(picture));
        // A picture marked for deletion would go when the frame closes, so the file is looked for
        // again after this.
        DestroyFrame();
        EXPECT_TRUE(std::filesystem::exists(picture));
    }
    // Inside the temporary folder a name with a folder in it moves nothing either.
    WritePicture(temp_ / "b.png", 64, 48);
    frame_ = std::make_unique<CMainFrame>();
    // Followed literally, the name would put the picture in the parent of the temporary folder,
    // which is where the last check looks.
    ASSERT_TRUE(Start(DownloadsOption() + L"-temp " + Arg(temp_ / "b.png") + L" -saveAs ../up.png"));
    EXPECT_EQ(platform::WideToPath(CurrentFile()), temp_ / "b.png");
    EXPECT_FALSE(std::filesystem::exists(temp_.parent_path() / "up.png"));
}

TEST_F(CommandLineStartTest, ALoneImagePathOpensATemporaryCopyOfIt) {
    const std::filesystem::path picture = home_.Root() / "pictures" / "photo.png";
    WritePicture(picture, 200, 100);
    ASSERT_TRUE(Start(Arg(picture)));
    const std::filesystem::path copy = platform::WideToPath(CurrentFile());
    // Compares the folders on disk and not their spelling, so a trailing separator makes no
    // difference.
    EXPECT_TRUE(std::filesystem::equivalent(copy.parent_path(), temp_));
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_TRUE(DeletesOnClose());
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_EQ(frame_->GetEditor()->GetCanvasWidth(), 200);
    EXPECT_EQ(Counted(kCommandLineStartEvent), 1);
}

TEST_F(CommandLineStartTest, TheBrowsersValuesReachTheFrame) {
    WritePicture(temp_ / "a.png", 40, 30);
    // Option names match in either case, and the later of two values wins. An unknown option ends
    // the parse, so the -desktoplink at the very end is counted only if all the options before it
    // were accepted.
    ASSERT_TRUE(Start(DownloadsOption() + L"-temp " + Arg(temp_ / "a.png") +
                            L" -BROWSER /opt/b/browser -browser /opt/b2/browser -user-data /ud -profile \"Profile 1\" "
                            L"-request upload -areapromodialog -uuid 12 -lang ru -crash-dump-upload -desktoplink"));
    EXPECT_EQ(MainFrameTestAccess::BrowserPath(*frame_), L"/opt/b2/browser");
    EXPECT_EQ(MainFrameTestAccess::RequestVerb(*frame_), L"upload");
    EXPECT_EQ(MainFrameTestAccess::DownloadsFolder(*frame_), PathToWide(Downloads()));
    EXPECT_TRUE(MainFrameTestAccess::AreaPromo(*frame_));
    EXPECT_EQ(Counted(kDesktopLinkEvent), 1);
    EXPECT_EQ(Counted(kCommandLineStartEvent), 1);
}

TEST_F(CommandLineStartTest, TheOpenDialogAndThePromotionAreLeftToTheLoop) {
    // The queue is left alone so that the posted open command can be looked at; running it would
    // bring up the dialog.
    ASSERT_TRUE(StartWithoutPump(DownloadsOption() + L"-openfiledialog " + Arg(home_.Root())));
    EXPECT_TRUE(Posted(WM_COMMAND, frame_commands::kFileOpen));
    EXPECT_NE(frame_->GetEditor(), nullptr);
    EXPECT_EQ(Counted(26849), 1);

    WritePicture(temp_ / "a.png", 40, 30);
    frame_ = std::make_unique<CMainFrame>();
    ASSERT_TRUE(StartWithoutPump(DownloadsOption() + L"-temp " + Arg(temp_ / "a.png") + L" -promodialog"));
    EXPECT_TRUE(Posted(frame_commands::kPromoDialogMessage, 0));
    EXPECT_EQ(Counted(26849), 1);  // a start with the promotion counts no plain start
}

TEST_F(CommandLineStartTest, AStrayOptionEndsTheParseButNotTheStart) {
    // Parsing stops at -bogus, so the missing picture after it is never asked for. The -action
    // before it still holds, and the start goes through the welcome dialog to a picture.
    ASSERT_TRUE(Start(DownloadsOption() + L"-action CaptureScreen -bogus -temp " + Arg(temp_ / "missing.png")));
    EXPECT_NE(Logged().find("Show welcome dialog"), std::string::npos);
    ASSERT_NE(frame_->GetEditor(), nullptr);
    EXPECT_GT(frame_->GetEditor()->GetCanvasWidth(), 0);
}

TEST_F(CommandLineStartTest, TheWindowListIsReadOnlyFromTheTemporaryFolder) {
    WritePicture(temp_ / "a.png", 400, 300);
    testing_support::WriteTextFile(temp_ / "windows.txt", "10_20_100_50;");
    const std::filesystem::path outside = home_.Root() / "windows.txt";
    testing_support::WriteTextFile(outside, "10_20_100_50;");
    ASSERT_TRUE(Start(DownloadsOption() + L"-temp " + Arg(temp_ / "a.png") + L" -windowlist " + Arg(temp_ / "windows.txt")));
    // A list taken from the temporary folder is removed by the start. The one outside must keep
    // its place and its contents.
    EXPECT_FALSE(std::filesystem::exists(temp_ / "windows.txt"));

    WritePicture(temp_ / "b.png", 400, 300);
    frame_ = std::make_unique<CMainFrame>();
    ASSERT_TRUE(Start(DownloadsOption() + L"-temp " + Arg(temp_ / "b.png") + L" -windowlist " + Arg(outside)));
    EXPECT_EQ(testing_support::ReadTextFile(outside), "10_20_100_50;");
}

}  // namespace
