// Opening pictures in the main frame: a capture from the start dialog, an
// image file that can't be opened, the window placed over the captured
// pixels, the window list, and the promotion dialog's answers.

#include "app/frame/temporary_picture.h"

#include "dialog_answers.h"
#include "picture_bytes.h"
#include "frame_test_support.h"

#include "capture/overlay_script.h"
#include "platform/backend/backend_services.h"
#include "platform/win/thread_pool.h"
#include "platform/win/text.h"
#include "services/known_folders.h"
#include "services/localization.h"
#include "support/imaging_samples.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using frame_testing::DialogAnswers;
using Access = MainFrameTestAccess;
using ImageInfo = CMainFrame::ImageInfo;

// Each test begins with the frame already created on the prepared start picture and then opens
// something else in it. The user interface is set to English because the tests compare message
// texts, and the environment is put back afterwards.
class FrameOpenTest : public frame_test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        SetUiLanguage(L"en");
        // Each test program takes its own capture lock (one per display).
        if (const char* display = std::getenv("DISPLAY")) savedDisplay_ = display;
        // The process number keeps test programs that run side by side from sharing a name. The
        // old value is saved first, because this call overwrites it.
        setenv("DISPLAY", ("pictrix-frame-test-" + std::to_string(getpid())).c_str(), 1);
        ASSERT_TRUE(CreateFrame());
    }
    void TearDown() override {
        // A variable that was not set before is removed rather than set to an empty text, so the
        // environment ends up as it was found.
        if (savedDisplay_) {
            setenv("DISPLAY", savedDisplay_->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
        FrameTest::TearDown();
        ResetUiLanguage();
    }

    static fs::path TemporaryFolder() {
        const fs::path folder = platform::WideToPath(GetTempDirectory());
        // A path that ends in a separator has no file name: "/tmp/x/" becomes "/tmp/x" here.
        // Without this it would not compare equal to the parent_path of a file in that folder.
        return folder.has_filename() ? folder : folder.parent_path();
    }

    std::optional<std::string> savedDisplay_;
};

TEST_F(FrameOpenTest, EachCaptureGetsAFileOfItsOwnInTheTemporaryFolder) {
    std::vector<fs::path> files;
    // The same frame takes both captures, so the second replaces the first as the current file.
    for (int run = 0; run < 2; ++run) {
        ImageInfo info{};
        std::string windows;
        ASSERT_TRUE(frame_->ShowWelcomeDialog(info, windows, Screenshot::kActionFullScreen, false));
        const fs::path file = platform::WideToPath(frame_->GetCurrentFile());
        EXPECT_EQ(file.parent_path(), TemporaryFolder());
        EXPECT_EQ(file.extension(), ".png");
        EXPECT_TRUE(fs::exists(file)) << "the name is claimed before the picture is written";
        EXPECT_TRUE(Access::IsTemporaryFile(*frame_));
        EXPECT_TRUE(Access::DeleteFileOnClose(*frame_));
        ASSERT_TRUE(frame_->GetEditor());
        EXPECT_EQ(frame_->GetEditor()->GetCanvasWidth(), 1920);
        files.push_back(file);
    }
    // Both captures were taken in the same second on the virtual clock.
    EXPECT_NE(files[0], files[1]);
}

TEST_F(FrameOpenTest, AnAreaCaptureForUploadIsHandedOnBeforeTheWindowIsEverShown) {
    const fs::path downloads = home_.Root() / "downloads";
    fs::create_directories(downloads);
    // The copy for the upload goes to the downloads folder, so the frame's setting is pointed at
    // one that exists and that the test can look into.
    Access::DownloadsFolder(*frame_) = platform::PathToWide(downloads);
    // The scripted drag runs from (150, 130) to (450, 330), which makes the area expected below:
    // its corner at the first point, 450 - 150 = 300 wide and 330 - 130 = 200 high.
    overlay_script::Play({[this](HWND) { backend_->MovePointer({150, 130}); },
                          [this](HWND) { backend_->PressButton(platform::MouseButton::Left); },
                          [this](HWND) { backend_->MovePointer({450, 330}); },
                          [this](HWND) { backend_->ReleaseButton(platform::MouseButton::Left); }});
    ImageInfo info{};
    std::string windows;
    const bool started = frame_->ShowWelcomeDialog(info, windows, Screenshot::kActionAreaUpload, false);
    // Cleared before the result is asserted, so that a failed start leaves no script behind.
    overlay_script::Clear();
    ASSERT_TRUE(started);
    EXPECT_TRUE(frame_->ShouldNotShow());
    EXPECT_EQ(info.screenLeft, 150);
    EXPECT_EQ(info.screenTop, 130);
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(info.height, 200);
    // The queued background work has to finish first; the messages it may have posted are then run
    // by the pump. The other way round, they could still be waiting when the checks begin.
    platform::WaitForQueuedWorkItems();
    Pump();

    EXPECT_FALSE(frame_->IsShown());
    ASSERT_FALSE(browserStarts_.empty());
    EXPECT_EQ(browserStarts_[0].action, kBrowserUpload);
    const fs::path copy = platform::WideToPath(browserStarts_[0].file);
    EXPECT_EQ(copy.parent_path(), downloads);
    EXPECT_TRUE(fs::exists(copy));
    // Once the picture is handed to the browser the frame closes by itself, without having been
    // shown.
    EXPECT_EQ(frame_->m_hWnd, nullptr);
}

TEST_F(FrameOpenTest, AnImageFileThatCannotBeOpenedSaysSoAndFails) {
    const fs::path broken = home_.Root() / "broken.png";
    testing_support::WriteTextFile(broken, "not a picture");
    // The answer has to be ready before the call, because the error box is modal and is shown from
    // inside it.
    DialogAnswers answers({IDOK});
    // The size starts at 7 so that the zero checked at the end must have been written by the
    // failed call.
    SIZE size{7, 7};
    EXPECT_FALSE(frame_->OpenImageFile(platform::PathToWide(broken), ImageInfo{}, size));
    Pump();
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].caption, GetLocalizedString(1001));
    // Searching backwards from position 0 can match only there, so this checks how the text begins
    // and leaves open what follows it.
    EXPECT_EQ(answers.Shown()[0].text.rfind(L"An error occurred. Unable to open file \"" +
                                                platform::PathToWide(broken) + L"\".",
                                            0),
              0u)
        << platform::WideToUtf8(answers.Shown()[0].text);
    EXPECT_EQ(size.cx, 0);
}

TEST_F(FrameOpenTest, TheWindowIsPlacedSoThePictureCoversThePixelsItWasTakenFrom) {
    // The picture's corner is at (300, 200) on the screen, and it is 640 by 400 pixels large.
    const ImageInfo info{300, 200, 0, 0, 640, 400};
    ASSERT_TRUE(frame_->LoadCapturedSurface(frame_testing::QuadrantsPng(640, 400), info));
    frame_->AttachEditorToView();
    frame_->PlaceWindowOverImage(info);
    POINT origin{0, 0};
    ::ClientToScreen(frame_->GetView().m_hWnd, &origin);
    // The view keeps a margin of 14 pixels around the picture, so its own corner belongs at (286,
    // 186) for the picture to start at (300, 200).
    EXPECT_EQ(origin.x + 14, 300);
    EXPECT_EQ(origin.y + 14, 200);
    RECT client{};
    ::GetClientRect(frame_->GetView().m_hWnd, &client);
    // The margin counts on both sides, so the view needs at least 668 by 428 pixels to show the
    // whole picture.
    EXPECT_GE(client.right, 640 + 28);
    EXPECT_GE(client.bottom, 400 + 28);
    EXPECT_FALSE(Access::MaximizeOnFirstShow(*frame_));

    // A picture as large as the whole screen maximises the window instead.
    const ImageInfo whole{0, 0, 0, 0, 1920, 1080};
    ASSERT_TRUE(frame_->LoadCapturedSurface(frame_testing::QuadrantsPng(1920, 1080), whole));
    frame_->PlaceWindowOverImage(whole);
    EXPECT_TRUE(Access::MaximizeOnFirstShow(*frame_));
}

TEST_F(FrameOpenTest, APictureChosenInTheOpenDialogIsOpenedThroughATemporaryCopy) {
    const fs::path folder = home_.Root() / "pictures";
    const fs::path picture = folder / "holiday.png";
    fs::create_directories(folder);
    const auto surface = testing_support::MakeQuadrants(320, 240);
    ASSERT_EQ(cairo_surface_write_to_png(surface.get(), picture.c_str()), CAIRO_STATUS_SUCCESS);
    Access::OpenDialogFolder(*frame_) = platform::PathToWide(folder);
    // Queued before the command runs, since the scripted dialog takes its answer as soon as it is
    // opened.
    backend_->ScriptedDialogs().QueueFileAnswer(platform::FileDialogAnswer{picture, 0});
    frame_->OnFileOpen();
    Pump();

    ASSERT_FALSE(backend_->ScriptedDialogs().FileRequests().empty());
    const platform::FileDialogRequest& request = backend_->ScriptedDialogs().FileRequests().back();
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.initialFolder, folder);
    const fs::path current = platform::WideToPath(frame_->GetCurrentFile());
    EXPECT_EQ(current.parent_path(), TemporaryFolder());
    // The copy keeps the name of the chosen file; only the folder changes.
    EXPECT_EQ(current.filename(), "holiday.png");
    EXPECT_TRUE(fs::exists(picture)) << "the user's own file is left alone";
    EXPECT_TRUE(Access::IsTemporaryFile(*frame_));
    ASSERT_TRUE(frame_->GetEditor());
    EXPECT_EQ(frame_->GetEditor()->GetCanvasWidth(), 320);
    EXPECT_TRUE(Access::OpenDialogFolder(*frame_).empty()) << "the folder is used once";

    // A folder that is not there gives way to the documents folder.
    fs::create_directories(home_.Home() / "Documents");
    Access::OpenDialogFolder(*frame_) = platform::PathToWide(home_.Root() / "no-such-folder");
    // Cancelling the dialog ends the program: this command only starts it.
    frame_->OnFileOpen();
    // The one queued answer was used up by the first dialog, so this one comes back cancelled, and
    // the pump runs the close that follows.
    Pump();
    EXPECT_EQ(backend_->ScriptedDialogs().FileRequests().back().initialFolder, home_.Home() / "Documents");
    EXPECT_EQ(frame_->m_hWnd, nullptr);
}

TEST_F(FrameOpenTest, CaptureBytesThatHoldNoPictureAreRefused) {
    // Both an empty buffer and 40 bytes that are no image must give false, so it is the contents
    // that count and not merely having some.
    EXPECT_FALSE(frame_->LoadCapturedSurface({}, ImageInfo{}));
    EXPECT_FALSE(frame_->LoadCapturedSurface(std::vector<std::uint8_t>(40, 0x42), ImageInfo{}));
}

TEST_F(FrameOpenTest, ThePromotionDialogsAnswersReachTheBrowserAndCloseWithoutTheQuestion) {
    struct Case {
        int button;
        const wchar_t* statistics;
        bool staysOpen;
    };
    // Only the first button leaves the frame open. The frame of the first row is therefore used
    // again for the second, while the third needs a new one.
    const Case cases[] = {{1, L"Pa", true}, {7, L"Pd", false}, {IDCANCEL, L"Px", false}};
    for (const Case& c : cases) {
        if (!frame_->m_hWnd) {
            // The closed frame's quit message would end the next modal loop at once.
            MSG quit{};
            while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
            }
            // The browser starter belongs to the frame object, so the new frame is given one that
            // records its requests before it is created.
            frame_ = std::make_unique<CMainFrame>();
            frame_->SetBrowserStarter([this](const BrowserLaunchRequest& request) {
                browserStarts_.push_back(request);
                return true;
            });
            ASSERT_TRUE(CreateFrame());
        }
        OpenBlankDocument();
        // Holds a single answer and lives for one turn of the loop, so the count of shown dialogs
        // below covers only this row.
        DialogAnswers answers({c.button});
        ::SendMessageW(frame_->m_hWnd, frame_commands::kPromoDialogMessage, 0, 0);
        Pump();
        ASSERT_EQ(answers.Shown().size(), 1u) << "only the promotion, never the save question";
        EXPECT_EQ(frame_->GetStatistics(), c.statistics);
        EXPECT_EQ(frame_->m_hWnd != nullptr, c.staysOpen) << c.button;
        // The browser request is checked only for the answers that close the frame; it has to
        // carry the same statistics text that the frame reports.
        if (!c.staysOpen) {
            ASSERT_FALSE(browserStarts_.empty());
            EXPECT_EQ(browserStarts_.back().statistics, c.statistics);
        }
    }
}

}  // namespace
