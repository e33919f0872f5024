// Save, upload, copy and closing of the main frame: the picture written,
// its copy handed to the browser, the copy job one at a time, the close
// question, and what may be deleted on the way out.

#include "app/frame/save_context.h"
#include "app/frame/save_question.h"
#include "app/frame/temporary_picture.h"

#include "dialog_answers.h"
#include "picture_bytes.h"
#include "frame_test_support.h"

#include "platform/win/clipboard.h"
#include "platform/win/text.h"
#include "platform/win/thread_pool.h"
#include "services/known_folders.h"
#include "services/localization.h"
#include "services/persistent_data.h"
#include "support/imaging_samples.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;
using frame_testing::DialogAnswers;
using Access = MainFrameTestAccess;

// Gives the tests a downloads folder of their own under the test's home, so hand-over failures can
// be provoked by removing it. The frame's state is set through the access class, which lets a test
// start from a capture without a command line.
class FrameSaveTest : public frame_test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        SetUiLanguage(L"en");
        downloads_ = home_.Root() / "downloads";
        fs::create_directories(downloads_);
        const fs::path folder = platform::WideToPath(GetTempDirectory());
        temp_ = folder.has_filename() ? folder : folder.parent_path();
    }
    void TearDown() override {
        FrameTest::TearDown();
        // The language is shared by the whole process, so it is put back for later tests, after
        // the base class has finished with the frame.
        ResetUiLanguage();
    }

    // A frame showing a capture that lives in the temporary folder as `name`.
    void OpenCapture(const std::wstring& name = L"shot.png") {
        ASSERT_TRUE(CreateFrame());
        ASSERT_TRUE(frame_->LoadCapturedSurface(frame_testing::QuadrantsPng(120, 80), CMainFrame::ImageInfo{}));
        Access::CurrentFile(*frame_) = ReserveTemporaryPicture(name);
        ASSERT_FALSE(Access::CurrentFile(*frame_).empty());
        // Both flags are set along with the reserved path: the file counts as the program's own
        // and is to go when the editor closes. The closing tests rely on this starting state.
        Access::IsTemporaryFile(*frame_) = true;
        Access::DeleteFileOnClose(*frame_) = true;
        // The downloads folder is set by hand here; the test that starts from a command line
        // passes it with -downloads instead.
        Access::DownloadsFolder(*frame_) = platform::PathToWide(downloads_);
        frame_->AttachEditorToView();
        ShowFrame();
    }

    fs::path CurrentFile() { return platform::WideToPath(Access::CurrentFile(*frame_)); }
    // The frame clears m_hWnd when its window is destroyed, so the null check comes first and
    // IsWindow then confirms a handle that is still set.
    bool FrameIsOpen() const { return frame_->m_hWnd && ::IsWindow(frame_->m_hWnd); }

    // Runs the pool's jobs and the messages they post.
    void FinishJobs() {
        // The wait has to come first. Pumping earlier could find the queue empty while a job is
        // still about to post its result, and the frame would then not have reacted when the test
        // looks at it.
        platform::WaitForQueuedWorkItems();
        Pump();
    }

    // A fresh frame object in place of a closed one.
    void NewFrame() {
        // The closed frame's quit message would end the next modal loop at once.
        MSG quit{};
        // The filter takes WM_QUIT alone, so other waiting messages stay in the queue.
        while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        // The new frame is constructed before the assignment destroys the old object, so for a
        // moment both exist.
        frame_ = std::make_unique<CMainFrame>();
        // The starter belongs to the frame object, so a replacement frame needs it again. It
        // records the request and reports success without starting a browser.
        frame_->SetBrowserStarter([this](const BrowserLaunchRequest& request) {
            browserStarts_.push_back(request);
            return true;
        });
    }

    // Writes the answer into the saved settings, where a frame finds it as the user's standing
    // choice. The test that uses it calls this before it creates its frames.
    static void StoreLastingAnswer(int unsavedAction) {
        PersistentData settings;
        settings.UnsavedAction = unsavedAction;
        ASSERT_TRUE(settings.Save());
    }

    fs::path downloads_;
    fs::path temp_;
};

TEST_F(FrameSaveTest, UploadHandsTheUniquelyNamedCopyToTheBrowserAndCloses) {
    OpenCapture();
    // Occupies the name the copy would take. The copy must then become "shot (2).png" and leave
    // this file's text as it is.
    testing_support::WriteTextFile(downloads_ / "shot.png", "an earlier picture");
    // The path is read now because the command closes the frame, and the check for the deleted
    // file comes after that.
    const fs::path written = CurrentFile();
    DialogAnswers answers({});
    Command(frame_commands::kUpload);
    FinishJobs();
    EXPECT_TRUE(answers.Shown().empty());

    ASSERT_FALSE(browserStarts_.empty());
    EXPECT_EQ(browserStarts_[0].action, kBrowserUpload);
    EXPECT_EQ(platform::WideToPath(browserStarts_[0].file), downloads_ / "shot (2).png");
    EXPECT_EQ(testing_support::ReadTextFile(downloads_ / "shot.png"), "an earlier picture");
    const std::string copy = testing_support::ReadTextFile(downloads_ / "shot (2).png");
    // rfind with position 0 can match only at the start, so this tests for the PNG signature as a
    // prefix. The hex escape ends after 89 because P is not a hex digit.
    EXPECT_EQ(copy.rfind("\x89PNG", 0), 0u);
    // "Software" is a keyword of a PNG text chunk, so the copy carries the picture's metadata too.
    EXPECT_NE(copy.find("Software"), std::string::npos);
    EXPECT_FALSE(FrameIsOpen()) << "closed without a question";
    EXPECT_FALSE(fs::exists(written)) << "the temporary picture goes with the editor";
    EXPECT_NE(Logged().find("Exiting by Share command (screenshot was not edited)"), std::string::npos);
    EXPECT_EQ(Counted(26514), 1);
    EXPECT_EQ(Counted(26507), 1);
}

TEST_F(FrameSaveTest, ACopyIntoTheDownloadsThatFailsShowsAMessageAndKeepsTheEditorOpen) {
    OpenCapture();
    // Without this folder the copy fails, while the picture itself can still be written to the
    // temporary folder. That separates a failed hand-over from a failed write.
    fs::remove_all(downloads_);
    {
        // The block ends this set of answers before the close further down brings its own, so the
        // two counts of shown boxes stay apart.
        DialogAnswers answers({IDOK});
        Command(frame_commands::kFileSave);
        FinishJobs();
        ASSERT_EQ(answers.Shown().size(), 1u);
        EXPECT_EQ(answers.Shown()[0].text, GetLocalizedString(4388));
    }
    EXPECT_TRUE(FrameIsOpen());
    EXPECT_TRUE(browserStarts_.empty());
    EXPECT_TRUE(fs::exists(CurrentFile())) << "the written picture is kept while the editor is open";
    // The save had begun an exit; its failure must arm the question again, or the next close would
    // drop the picture without asking.
    EXPECT_TRUE(Access::AskOnClose(*frame_));

    const fs::path written = CurrentFile();
    DialogAnswers answers({kAnswerDontSave});
    ::SendMessageW(frame_->m_hWnd, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(answers.Shown().size(), 1u) << "closing asks about the picture that was not handed on";
    EXPECT_FALSE(FrameIsOpen());
    EXPECT_FALSE(fs::exists(written));
    // The failed save started no browser, so the single request comes from the close and says that
    // no picture was handed over.
    ASSERT_EQ(browserStarts_.size(), 1u);
    EXPECT_EQ(browserStarts_[0].action, kBrowserNone);
}

// Runs each command twice on the same frame: first without the downloads folder, then with it. The
// log line and the count may appear only after the second run.
TEST_F(FrameSaveTest, TheExitIsLoggedAndCountedOnlyOnceThePictureWasHandedOn) {
    struct Case {
        int command;
        const char* line;
        int event;
    };
    const Case cases[] = {{frame_commands::kFileSave, "Exiting by Save command (screenshot was not edited)", 26513},
                          {frame_commands::kUpload, "Exiting by Share command (screenshot was not edited)", 26514}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        NewFrame();
        OpenCapture();
        // Log and counter go on growing from one case to the next, so each case notes where it
        // begins and compares with that.
        const std::size_t logMark = Logged().size();
        const int countedBefore = Counted(c.event);
        fs::remove_all(downloads_);
        {
            DialogAnswers answers({IDOK});
            Command(c.command);
            FinishJobs();
        }
        ASSERT_TRUE(FrameIsOpen());
        EXPECT_EQ(Logged().find("Exiting by", logMark), std::string::npos) << "the editor did not exit";
        EXPECT_EQ(Counted(c.event), countedBefore);

        // With the folder back, the same command on the same frame succeeds, which also shows that
        // the failed attempt left nothing blocked.
        fs::create_directories(downloads_);
        Command(c.command);
        FinishJobs();
        EXPECT_FALSE(FrameIsOpen());
        const std::string log = Logged().substr(logMark);
        const std::size_t line = log.find(c.line);
        ASSERT_NE(line, std::string::npos) << log;
        // The search starts one character past the line already found, so a hit here would be a
        // second exit line.
        EXPECT_EQ(log.find("Exiting by", line + 1), std::string::npos) << "one exit, one line: " << log;
        EXPECT_EQ(Counted(c.event), countedBefore + 1);
    }
}

TEST_F(FrameSaveTest, ATextStillBeingTypedIsSavedInThePictureAndItsComment) {
    OpenCapture();
    // The runner says it took the job but drops it. The copy never ends, so the frame does not
    // close and its editor can still be examined; the picture's own file is written before this
    // job, as the read below needs.
    frame_->SetSaveJobRunner([](std::function<void()>) { return true; });  // the editor stays open
    ASSERT_NE(frame_->SelectToolByName(L"text"), nullptr);
    // Start and end are the same point, so this is a plain click, which opens the text at that
    // place.
    DragInView(POINT{200, 200}, POINT{200, 200});
    CPictrixView& view = frame_->GetView();
    ASSERT_NE(view.GetEditControlWindow(), nullptr) << "no text opened in place";
    for (wchar_t c : std::wstring(L"Note 1")) backend_->TapKey(0, std::wstring(1, c));
    Pump();

    // The save comes from the keyboard while the text is still open. The typing must be ended
    // before the picture is written, or "Note 1" would be missing from the picture and its
    // comment.
    PressKey('S', true);
    EXPECT_EQ(view.GetEditControlWindow(), nullptr) << "the save ended the typing";
    std::vector<std::string> texts;
    Access::Editor(*frame_)->CollectTexts(texts);
    EXPECT_EQ(texts, std::vector<std::string>{"Note 1"}) << "the text stays in the picture";
    // In the chunk, five zero bytes stand between keyword and text: the keyword's end, the
    // compression flag, the compression method, and the ends of the empty language tag and the
    // empty translated keyword.
    const std::string written = testing_support::ReadTextFile(CurrentFile());
    // An international text chunk: keyword, NUL, two flags, empty language and translation.
    EXPECT_NE(written.find(std::string("iTXtComment") + std::string(5, '\0') + "Note 1"), std::string::npos)
        << "the comment names the text";
}

TEST_F(FrameSaveTest, SaveAsAsksBeforeReplacingTheFileItsDefaultExtensionNames) {
    const fs::path folder = home_.Root() / "pictures";
    const fs::path existing = folder / "shot.png";
    struct Case {
        int answer;
        bool replaced;
    };
    for (const Case c : {Case{IDNO, false}, Case{IDYES, true}}) {
        SCOPED_TRACE(c.answer);
        // Written anew for both rounds, because the round answered with Yes replaces it.
        testing_support::WriteTextFile(existing, "the user's picture");
        NewFrame();
        ASSERT_TRUE(CreateFrame());
        OpenBlankDocument();
        // With no current file, Save has no target and opens the Save As dialog.
        Access::CurrentFile(*frame_).clear();
        frame_->SetSaveJobRunner([](std::function<void()>) { return true; });
        // The name typed without its extension; after No the dialog comes back, and is cancelled.
        backend_->ScriptedDialogs().QueueFileAnswer(platform::FileDialogAnswer{folder / "shot", 0});
        // After No the dialog opens a second time, and this queued cancel ends it. After Yes there
        // is no second dialog, so nothing more is queued.
        if (!c.replaced) backend_->ScriptedDialogs().QueueFileAnswer(std::nullopt);
        DialogAnswers answers({c.answer});
        Command(frame_commands::kFileSave);
        ASSERT_EQ(answers.Shown().size(), 1u) << "nothing asked before replacing shot.png";
        EXPECT_NE(answers.Shown()[0].text.find(L"shot.png"), std::wstring::npos);
        const std::string now = testing_support::ReadTextFile(existing);
        // One comparison covers both rounds: the old text must still be there exactly when the
        // answer was No.
        EXPECT_EQ(now == "the user's picture", !c.replaced);
        if (!c.replaced) {
            // The user typed "shot", but the reopened dialog starts from the full path of
            // shot.png, the name the question was about.
            EXPECT_EQ(backend_->ScriptedDialogs().FileRequests().back().initialName, platform::PathToWide(existing));
            EXPECT_TRUE(Access::CurrentFile(*frame_).empty());
        } else {
            EXPECT_EQ(now.rfind("\x89PNG", 0), 0u);
        }
        DestroyFrame();  // its quit message is drained by the next NewFrame
    }
}

TEST_F(FrameSaveTest, OneCopyJobRunsAtATimeAndClosingWaitsForIt) {
    OpenCapture();
    // Jobs are kept here instead of run, so the test decides when the copy ends and can act while
    // it is still pending.
    std::vector<std::function<void()>> held;
    frame_->SetSaveJobRunner([&held](std::function<void()> work) {
        held.push_back(std::move(work));
        return true;
    });
    DialogAnswers answers({});
    Command(frame_commands::kFileSave);
    Command(frame_commands::kUpload);
    ::SendMessageW(frame_->m_hWnd, WM_CLOSE, 0, 0);
    Pump();
    // Save started the one job; the upload and the close that came during it must not start
    // another or end the frame.
    EXPECT_EQ(held.size(), 1u);
    EXPECT_TRUE(FrameIsOpen()) << "the running copy still reads the picture's file";
    EXPECT_TRUE(fs::exists(CurrentFile()));

    // Runs the copy on the test's own thread. The frame learns of the end through a posted
    // message, so it closes in the Pump that follows.
    held.front()();
    Pump();
    EXPECT_FALSE(FrameIsOpen());
    EXPECT_TRUE(answers.Shown().empty());
    ASSERT_FALSE(browserStarts_.empty());
    // The action is that of the first command. The upload sent while the copy was pending is not
    // carried out afterwards.
    EXPECT_EQ(browserStarts_[0].action, kBrowserSave);
    EXPECT_TRUE(fs::exists(downloads_ / "shot.png"));
}

TEST_F(FrameSaveTest, TheCloseQuestionCancelledKeepsTheEditorOpenAndIsAskedAgain) {
    OpenCapture();
    const fs::path written = CurrentFile();
    // The answers are used in order: the first close is cancelled, the second discards the
    // picture.
    DialogAnswers answers({IDCANCEL, kAnswerDontSave});
    ::SendMessageW(frame_->m_hWnd, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(FrameIsOpen());
    EXPECT_TRUE(browserStarts_.empty());
    ::SendMessageW(frame_->m_hWnd, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(answers.Shown().size(), 2u);
    EXPECT_FALSE(FrameIsOpen());
    EXPECT_FALSE(fs::exists(written));
    EXPECT_NE(Logged().find("Exiting by Close command (screenshot was not edited)"), std::string::npos);
    EXPECT_EQ(Counted(26512), 1);
    ASSERT_EQ(browserStarts_.size(), 1u);
    EXPECT_EQ(browserStarts_[0].action, kBrowserNone);
    // Closing without saving still tells the browser, with no action and an empty file name, so
    // that it knows the editor has ended.
    EXPECT_EQ(browserStarts_[0].file, L"");
}

TEST_F(FrameSaveTest, ACancelledSaveAsOrAFailedWriteArmsTheQuestionAgain) {
    ASSERT_TRUE(CreateFrame());
    OpenBlankDocument();
    Access::CurrentFile(*frame_).clear();
    {
        // Save, then the Save As dialog is cancelled (no answer is scripted).
        DialogAnswers answers({kAnswerSave});
        ::SendMessageW(frame_->m_hWnd, WM_CLOSE, 0, 0);
        Pump();
        EXPECT_EQ(answers.Shown().size(), 1u);
    }
    EXPECT_TRUE(FrameIsOpen());
    // Choosing Save in the question and then cancelling Save As must leave the question armed,
    // since nothing was saved.
    EXPECT_TRUE(Access::AskOnClose(*frame_));

    // Here the write itself fails because the folder does not exist, unlike the tests that remove
    // the downloads folder and fail in the copy. The user sees the same message in both cases.
    Access::CurrentFile(*frame_) = platform::PathToWide(home_.Root() / "no-such-folder" / "picture.png");
    {
        DialogAnswers answers({IDOK});
        Command(frame_commands::kFileSave);
        FinishJobs();
        ASSERT_EQ(answers.Shown().size(), 1u);
        EXPECT_EQ(answers.Shown()[0].text, GetLocalizedString(4388));
    }
    EXPECT_TRUE(FrameIsOpen());
    EXPECT_TRUE(Access::AskOnClose(*frame_));
    EXPECT_TRUE(browserStarts_.empty());
    EXPECT_EQ(Logged().find("Exiting by Save command"), std::string::npos) << "a failed write is no exit";
}

TEST_F(FrameSaveTest, ClosingDeletesOnlyAFileInTheProgramsOwnTemporaryFolder) {
    // With a stored choice to discard, both closes go through without a question, so what happens
    // to the file depends on its folder alone.
    StoreLastingAnswer(UnsavedDiscard);
    const fs::path outside = home_.Root() / "pictures" / "prepared.png";
    testing_support::WriteTextFile(outside, "the user's picture");
    DialogAnswers answers({});
    for (const bool inTemporaryFolder : {true, false}) {
        OpenCapture();
        // Only the path changes; the flags set by OpenCapture still say temporary and delete on
        // close. The file can therefore survive only because the frame checks where it lies.
        if (!inTemporaryFolder) Access::CurrentFile(*frame_) = platform::PathToWide(outside);
        const fs::path file = CurrentFile();
        ::SendMessageW(frame_->m_hWnd, WM_CLOSE, 0, 0);
        Pump();
        EXPECT_FALSE(FrameIsOpen());
        EXPECT_EQ(fs::exists(file), !inTemporaryFolder) << file;
        // Also drains the quit message of the closed frame, which the next round must not find in
        // the queue.
        NewFrame();
    }
    EXPECT_TRUE(answers.Shown().empty()) << "the lasting answer stood in for the question";
}

TEST_F(FrameSaveTest, APreparedPictureOutsideTheTemporaryFolderOutlivesEveryWayOfClosing) {
    const fs::path outside = home_.Root() / "pictures" / "prepared.png";
    const std::vector<std::uint8_t> png = frame_testing::QuadrantsPng(120, 80);
    struct Case {
        const char* name;
        bool downloadsExist;  // false: the hand-over fails and the editor stays
    };
    for (const Case c : {Case{"handed over", true}, Case{"hand-over failed", false}}) {
        SCOPED_TRACE(c.name);
        const std::size_t logMark = Logged().size();
        // The file has to hold a real PNG, because the frame loads it from the command line at its
        // start.
        testing_support::WriteTextFile(outside, std::string(png.begin(), png.end()));
        NewFrame();
        fs::create_directories(downloads_);  // the start needs it
        // The quotes keep a path with spaces together as one argument.
        ASSERT_TRUE(CreateFrame(L"pictrix -downloads \"" + downloads_.wstring() + L"\" -temp \"" + outside.wstring() + L"\""));
        ShowFrame();
        EXPECT_FALSE(Access::IsTemporaryFile(*frame_)) << "the caller's file is not the program's own";
        // Removed only after the start, so the frame opens normally and the upload is what fails.
        if (!c.downloadsExist) fs::remove_all(downloads_);
        {
            DialogAnswers answers({IDOK});
            Command(frame_commands::kUpload);
            FinishJobs();
        }
        // Only the failed hand-over leaves the frame open; it is then closed by hand, so both ways
        // of closing are checked for the same file.
        if (FrameIsOpen()) {
            DialogAnswers answers({kAnswerDontSave});
            ::SendMessageW(frame_->m_hWnd, WM_CLOSE, 0, 0);
            Pump();
        }
        EXPECT_FALSE(FrameIsOpen());
        EXPECT_TRUE(fs::exists(outside));
        // The log must not even show a failed attempt: the frame is not to try deleting a file
        // that is the caller's.
        EXPECT_EQ(Logged().find("temporary file was not deleted", logMark), std::string::npos) << Logged();
    }
}

TEST_F(FrameSaveTest, CopyPutsThePictureOnTheClipboardAndHandsCopyToTheBrowser) {
    OpenCapture();
    DialogAnswers answers({});
    Command(frame_commands::kCopyAndClose);
    FinishJobs();
    ASSERT_FALSE(browserStarts_.empty());
    EXPECT_EQ(browserStarts_[0].action, kBrowserCopy);
    EXPECT_FALSE(FrameIsOpen());
    ASSERT_TRUE(OpenClipboard(nullptr));
    // A non-fatal check, so the test goes on to CloseClipboard even when the format is missing.
    // Registering the same name again yields the same format number, which is how the test finds
    // the frame's format.
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(L"PNG")));
    CloseClipboard();

    // Once the window is to close at once, Copy closes without saving.
    NewFrame();
    // Another name than in the first half, so a file left from there cannot affect the check at
    // the end.
    OpenCapture(L"second.png");
    Access::CloseWithoutAsking(*frame_) = true;
    Command(frame_commands::kCopyAndClose);
    FinishJobs();
    EXPECT_FALSE(FrameIsOpen());
    EXPECT_FALSE(fs::exists(downloads_ / "second.png"));
}

}  // namespace
