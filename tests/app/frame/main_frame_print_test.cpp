/*
 * Sends the frame's print and page setup commands with scripted dialog answers and checks the
 * finished jobs, the event counter, the message boxes and the settings the next dialog opens with.
 * An answer is queued before its command is sent, and a queued std::nullopt plays a cancelled
 * dialog. Margins are measured separately, through a recording printer context that is made and
 * deleted for one reading.
 */
#include "dialog_answers.h"
#include "frame_test_support.h"

#include "app/frame/frame_commands.h"

#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_print.h"
#include "services/localization.h"
#include "support/recording_print_target.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Counts print attempts: a failed job adds one as well, while a cancelled or apply-only dialog
// adds nothing.
constexpr int kPrintEvent = 26860;

class MainFramePrintTest : public frame_test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        backend_->Printer().SetOutputFolder(home_.TempDir());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
        // frame_ without checking it.
        ASSERT_TRUE(CreateFrame());
    }
    platform::HeadlessDialogService& Dialogs() { return backend_->ScriptedDialogs(); }
    // Starts from the printer's defaults and changes the resolution alone, which later serves to
    // recognise these settings in a dialog request.
    platform::PrintSettings Printer(int dpi) {
        platform::PrintSettings settings = backend_->Printer().DefaultSettings();
        settings.dpi = dpi;
        return settings;
    }
    std::array<int, 4> MarginsOnA600DpiPrinter() {
        HDC printer = platform::CreatePrinterDC(testing_support::LetterAt600(),
                                                std::make_shared<testing_support::RecordingPrintTarget>());
        // The result is in pixels of this context, so 600 stands for one inch. The context is
        // needed only for the conversion and is deleted before returning.
        const std::array<int, 4> margins = frame_->MarginsToDeviceUnits(printer);
        DeleteDC(printer);
        return margins;
    }
};

TEST_F(MainFramePrintTest, PrintingWritesThePictureOnOnePageAndCountsIt) {
    Dialogs().QueuePrintAnswer(Printer(600));
    Command(frame_commands::kFilePrint);
    const auto jobs = backend_->Printer().FinishedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, L"Pictrix Document");
    EXPECT_EQ(jobs[0].pages, 1);
    EXPECT_NE(testing_support::ReadTextFile(jobs[0].file).find("/Count 1"), std::string::npos);
    EXPECT_EQ(Counted(kPrintEvent), 1);
    // The dialog starts from the settings of the last print.
    Dialogs().QueuePrintAnswer(std::nullopt);
    Command(frame_commands::kFilePrint);
    // The first dialog counts as a request too, so index 1 is the second dialog, the one that was
    // cancelled.
    ASSERT_EQ(Dialogs().PrintRequests().size(), 2u);
    EXPECT_EQ(Dialogs().PrintRequests()[1].dpi, 600);
    EXPECT_EQ(backend_->Printer().FinishedJobs().size(), 1u);
    EXPECT_EQ(Counted(kPrintEvent), 1);  // a cancelled dialog counts nothing
}

TEST_F(MainFramePrintTest, ApplyKeepsTheChosenSettingsWithoutPrinting) {
    platform::PrintSettings applied = Printer(1200);
    // This answer carries settings but asks for no job, so the frame has to store them without
    // starting the printer.
    applied.applyOnly = true;
    applied.page.landscape = true;
    Dialogs().QueuePrintAnswer(applied);
    Command(frame_commands::kFilePrint);
    EXPECT_TRUE(backend_->Printer().FinishedJobs().empty());
    EXPECT_EQ(Counted(kPrintEvent), 0);
    Dialogs().QueuePrintAnswer(std::nullopt);
    Command(frame_commands::kFilePrint);
    ASSERT_EQ(Dialogs().PrintRequests().size(), 2u);
    EXPECT_EQ(Dialogs().PrintRequests()[1].dpi, 1200);
    EXPECT_TRUE(Dialogs().PrintRequests()[1].page.landscape);
}

TEST_F(MainFramePrintTest, PageSetupMarginsReachThePrintedPage) {
    EXPECT_EQ(MarginsOnA600DpiPrinter(), (std::array<int, 4>{600, 600, 600, 600}));  // an inch each at first
    platform::PageSettings page;
    // The order is left, top, right, bottom. 50800 is 50.8 mm or two inches, which gives 1200
    // pixels at 600 dpi; 12700 is half an inch and gives 300.
    page.margins = RECT{50800, 25400, 12700, 25400};  // thousandths of a millimetre
    Dialogs().QueuePageSetupAnswer(page);
    Command(frame_commands::kFilePageSetup);
    EXPECT_EQ(MarginsOnA600DpiPrinter(), (std::array<int, 4>{1200, 600, 300, 600}));
    // The next dialog starts from them; a cancelled one changes nothing.
    Dialogs().QueuePageSetupAnswer(std::nullopt);
    Command(frame_commands::kFilePageSetup);
    ASSERT_EQ(Dialogs().PageSetupRequests().size(), 2u);
    EXPECT_EQ(Dialogs().PageSetupRequests()[1].margins.left, 50800);
    EXPECT_EQ(MarginsOnA600DpiPrinter(), (std::array<int, 4>{1200, 600, 300, 600}));
}

TEST_F(MainFramePrintTest, WithoutAPictureThePageFailsAndNothingIsPrinted) {
    EXPECT_FALSE(frame_->IsValidPage(1));
    // Page numbers start at 0 and the picture fills one page, so 1 is already out of range.
    EXPECT_TRUE(frame_->IsValidPage(0));
    // Takes the picture away after the frame was built, so the dialog still opens and the failure
    // comes while the page is printed.
    MainFrameTestAccess::Editor(*frame_).reset();
    Dialogs().QueuePrintAnswer(Printer(300));
    frame_testing::DialogAnswers answers({IDOK});
    Command(frame_commands::kFilePrint);
    EXPECT_TRUE(backend_->Printer().FinishedJobs().empty());
    EXPECT_EQ(Counted(kPrintEvent), 1);
    EXPECT_NE(Logged().find("the picture could not be printed"), std::string::npos);
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].text, GetLocalizedString(4477));
}

TEST_F(MainFramePrintTest, AJobThePrinterRefusesIsToldToTheUserAndCounted) {
    backend_->Printer().SetAvailable(false);
    Dialogs().QueuePrintAnswer(Printer(300));
    frame_testing::DialogAnswers answers({IDOK});
    Command(frame_commands::kFilePrint);
    EXPECT_TRUE(backend_->Printer().FinishedJobs().empty());
    // One failure leads to one message box, not one for the page and another for the job.
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].caption, GetLocalizedString(4393));
    EXPECT_EQ(answers.Shown()[0].text, GetLocalizedString(4477));
    EXPECT_EQ(Counted(kPrintEvent), 1);
    // A printed page and a cancelled dialog say nothing.
    backend_->Printer().SetAvailable(true);
    Dialogs().QueuePrintAnswer(Printer(300));
    Command(frame_commands::kFilePrint);
    Dialogs().QueuePrintAnswer(std::nullopt);
    Command(frame_commands::kFilePrint);
    EXPECT_EQ(backend_->Printer().FinishedJobs().size(), 1u);
    // The same answers object has watched all three commands, so a size still at 1 shows that the
    // last two opened no message box.
    EXPECT_EQ(answers.Shown().size(), 1u);
}

}  // namespace
