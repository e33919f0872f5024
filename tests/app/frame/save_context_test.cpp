// The copy job of a saved picture: what it copies where, and the one-job
// slot through which the frame starts it and takes it back.

#include "app/frame/save_context.h"

#include "app/frame/frame_commands.h"

#include "platform/win/text.h"
#include "platform/win/thread_pool.h"
#include "platform/win/window.h"
#include "services/known_folders.h"
#include "support/headless_fixture.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

// Gives each test a source picture and an empty downloads folder under a temporary home. Jobs run
// either directly through RunSaveJob or through a slot whose runner the test controls.
class SaveJobTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        downloads_ = home_.Root() / "downloads";
        fs::create_directories(downloads_);
        // The capital extension shows whether a copy's name is carried over unchanged.
        source_ = home_.Root() / "tmp-picture" / "2026-01-01_10-00-00.PNG";
        WriteTextFile(source_, "picture bytes");
    }

    std::shared_ptr<SaveContext> Context(const fs::path& folder, HWND window = nullptr) const {
        auto context = std::make_shared<SaveContext>();
        context->window = window;
        context->sourcePath = platform::PathToWide(source_);
        // An empty folder stays an empty string, which sends the copy to the desktop.
        context->targetFolder = folder.empty() ? std::wstring() : platform::PathToWide(folder);
        return context;
    }

    // A runner that keeps the work until the test runs it.
    SaveJobSlot::Runner Holding() {
        // Returning true tells the slot that the work was accepted, although nothing has run yet.
        // The lambda stores into the fixture, so a slot using it must not start work after the
        // fixture is gone.
        return [this](std::function<void()> work) {
            held_.push_back(std::move(work));
            return true;
        };
    }

    testing_support::TempHome home_;
    fs::path downloads_;
    fs::path source_;
    // Work kept here also keeps its context alive until the list is cleared.
    std::vector<std::function<void()>> held_;
};

TEST_F(SaveJobTest, TheCopyKeepsItsNameAndTakesANumberWhenTheNameIsTaken) {
    const char* expected[] = {"2026-01-01_10-00-00.PNG", "2026-01-01_10-00-00 (2).PNG", "2026-01-01_10-00-00 (3).PNG"};
    // The same source is copied three times into one folder. The first copy takes the plain name,
    // and numbering then starts at 2, placed before the extension.
    for (const char* name : expected) {
        const auto context = Context(downloads_);
        RunSaveJob(*context);
        EXPECT_EQ(context->result, kSaveJobCopied);
        EXPECT_EQ(platform::WideToPath(context->resultPath), downloads_ / name);
        EXPECT_EQ(ReadTextFile(downloads_ / name), "picture bytes");
    }
    // The source is still there with its content: the job copies and does not move.
    EXPECT_EQ(ReadTextFile(source_), "picture bytes");
}

TEST_F(SaveJobTest, WithoutADownloadsFolderTheCopyGoesOntoTheDesktop) {
    const fs::path desktop = platform::WideToPath(GetDesktopFolder());
    ASSERT_FALSE(desktop.empty());
    fs::create_directories(desktop);
    const auto context = Context({});
    RunSaveJob(*context);
    EXPECT_EQ(context->result, kSaveJobCopied);
    EXPECT_EQ(platform::WideToPath(context->resultPath), desktop / source_.filename());
}

TEST_F(SaveJobTest, ADesktopFolderNotMadeYetIsMadeForTheCopyButAFileInItsPlaceIsLeftAlone) {
    const fs::path desktop = platform::WideToPath(GetDesktopFolder());
    ASSERT_FALSE(desktop.empty());
    // The desktop folder is removed first, so the job has to create it before copying.
    fs::remove_all(desktop);
    const auto made = Context({});
    RunSaveJob(*made);
    EXPECT_EQ(made->result, kSaveJobCopied);
    EXPECT_EQ(ReadTextFile(desktop / source_.filename()), "picture bytes");

    fs::remove_all(desktop);
    // A plain file now holds the folder's name, so the folder cannot be made. The job has to fail
    // and leave that file's content as it was.
    WriteTextFile(desktop, "a file of that name");
    const auto blocked = Context({});
    RunSaveJob(*blocked);
    EXPECT_EQ(blocked->result, kSaveJobFailed);
    EXPECT_EQ(blocked->resultPath, L"");
    EXPECT_EQ(ReadTextFile(desktop), "a file of that name");
}

TEST_F(SaveJobTest, ACopyThatCannotBeMadeFailsWithoutAPath) {
    // Unlike the desktop, a target folder named in the context is not created when it is missing.
    const auto missingFolder = Context(home_.Root() / "no-such-folder");
    RunSaveJob(*missingFolder);
    EXPECT_EQ(missingFolder->result, kSaveJobFailed);
    EXPECT_EQ(missingFolder->resultPath, L"");

    fs::remove(source_);
    const auto missingSource = Context(downloads_);
    RunSaveJob(*missingSource);
    EXPECT_EQ(missingSource->result, kSaveJobFailed);
    EXPECT_EQ(missingSource->resultPath, L"");
    // A failed copy leaves no empty or partial file behind.
    EXPECT_TRUE(fs::is_empty(downloads_));
}

TEST_F(SaveJobTest, OneJobRunsAtATimeAndOnlyItsOwnNumberTakesItBack) {
    const HWND frame = MakeWindow(WS_OVERLAPPEDWINDOW);
    SaveJobSlot slot(Holding());
    const auto first = Context(downloads_, frame);
    ASSERT_TRUE(slot.Start(first));
    EXPECT_TRUE(slot.Busy());
    // A busy slot refuses the second job without calling the runner, so only one piece of work is
    // held.
    EXPECT_FALSE(slot.Start(Context(downloads_, frame)));
    ASSERT_EQ(held_.size(), 1u);

    // Runs the job on the test's own thread. Its report is a window message, which is recorded
    // once Pump has dispatched it.
    held_.front()();
    Pump();
    const auto done = Recorded(frame, frame_commands::kSaveJobDoneMessage);
    ASSERT_EQ(done.size(), 1u);
    // The message carries the job's number in wParam. A different number or 0 returns null and
    // leaves the job in place, so the right number still takes it back afterwards, and only once.
    // That also frees the slot for the next start.
    EXPECT_EQ(slot.Finish(done[0].wParam + 1), nullptr);
    EXPECT_EQ(slot.Finish(0), nullptr);
    EXPECT_EQ(slot.Finish(done[0].wParam), first);
    EXPECT_EQ(first->result, kSaveJobCopied);
    EXPECT_EQ(slot.Finish(done[0].wParam), nullptr);
    EXPECT_FALSE(slot.Busy());
    EXPECT_TRUE(slot.Start(Context(downloads_, frame)));
}

TEST_F(SaveJobTest, AJobThePoolRefusesLeavesTheSlotFree) {
    // A runner that returns false stands for a pool that takes no work. The slot has to drop the
    // job again, or it would stay busy with one that never reports.
    SaveJobSlot slot([](std::function<void()>) { return false; });
    EXPECT_FALSE(slot.Start(Context(downloads_)));
    EXPECT_FALSE(slot.Busy());
    EXPECT_FALSE(slot.Start(nullptr));
}

TEST_F(SaveJobTest, AJobOnThePoolReportsToItsWindowAndOutlivesAFrameThatWentAway) {
    const HWND frame = MakeWindow(WS_OVERLAPPEDWINDOW);
    // Without a runner argument the slot uses the thread pool, so the test waits for the queued
    // work before it pumps the message.
    SaveJobSlot slot;
    ASSERT_TRUE(slot.Start(Context(downloads_, frame)));
    platform::WaitForQueuedWorkItems();
    Pump();
    const auto done = Recorded(frame, frame_commands::kSaveJobDoneMessage);
    ASSERT_EQ(done.size(), 1u);
    const auto context = slot.Finish(done[0].wParam);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->result, kSaveJobCopied);
    EXPECT_TRUE(fs::exists(platform::WideToPath(context->resultPath)));

    // The frame is destroyed with the job under way: the job still copies and frees its context.
    std::weak_ptr<SaveContext> orphan;
    {
        // This slot is destroyed at the end of the block, before its job has run, as happens when
        // a frame closes early.
        SaveJobSlot gone(Holding());
        const HWND closed = MakeWindow(WS_OVERLAPPEDWINDOW);
        auto job = Context(downloads_, closed);
        orphan = job;
        // The test gives up its own reference by moving it. From the end of the block only the
        // held work owns the context, which the weak pointer can then observe.
        ASSERT_TRUE(gone.Start(std::move(job)));
        DestroyWindow(closed);
    }
    EXPECT_FALSE(orphan.expired());
    held_.back()();
    // Running the work does not release it; clearing the list destroys the closure and with it the
    // last reference.
    held_.clear();
    EXPECT_TRUE(orphan.expired());
    // The number is 2 because the first job of this test already took the plain name.
    EXPECT_TRUE(fs::exists(downloads_ / "2026-01-01_10-00-00 (2).PNG"));
}

}  // namespace
