#include "support/headless_fixture.h"

#include <filesystem>

using headless::HeadlessTest;

namespace {

using HeadlessServicesTest = HeadlessTest;

TEST_F(HeadlessServicesTest, DialogsGiveTheScriptedAnswersInOrderThenCancel) {
    auto& dialogs = backend_->ScriptedDialogs();
    dialogs.QueueFileAnswer(platform::FileDialogAnswer{"/tmp/picture.png", 1});
    dialogs.QueueFileAnswer(std::nullopt);
    platform::FileDialogRequest request;
    request.save = true;
    request.title = L"Save as";
    auto first = backend_->Dialogs().ShowFileDialog(request);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, std::filesystem::path("/tmp/picture.png"));
    EXPECT_EQ(first->filterIndex, 1);
    // This call uses up the queued empty answer and the next one finds the queue empty. Both count
    // as cancelled, and both are still recorded, hence three requests.
    EXPECT_FALSE(backend_->Dialogs().ShowFileDialog(request));
    EXPECT_FALSE(backend_->Dialogs().ShowFileDialog(request)) << "nothing scripted means cancelled";
    ASSERT_EQ(dialogs.FileRequests().size(), 3u);
    EXPECT_EQ(dialogs.FileRequests()[0].title, L"Save as");
    EXPECT_FALSE(backend_->Dialogs().ShowPrintDialog(backend_->Printing().DefaultSettings()));
}

TEST_F(HeadlessServicesTest, PrintJobsWritePdfPages) {
    const auto folder = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "headless-print";
    // Output left by an earlier run is removed so that the file size check cannot pass on an old
    // PDF.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    backend_->Printer().SetOutputFolder(folder);
    auto job = backend_->Printing().StartJob(L"Picture", backend_->Printing().DefaultSettings());
    ASSERT_TRUE(job);
    for (int page = 0; page < 2; ++page) {
        cairo_t* cr = job->BeginPage();
        ASSERT_TRUE(cr);
        cairo_rectangle(cr, 100, 100, 600, 400);
        cairo_fill(cr);
        EXPECT_TRUE(job->EndPage());
    }
    EXPECT_TRUE(job->Finish());
    const auto jobs = backend_->Printer().FinishedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].pages, 2);
    EXPECT_GT(std::filesystem::file_size(jobs[0].file), 100u);
    // An unavailable printer makes StartJob return nothing rather than a job that fails later.
    backend_->Printer().SetAvailable(false);
    EXPECT_FALSE(backend_->Printing().StartJob(L"Picture", backend_->Printing().DefaultSettings()));
}

}  // namespace
