/*
 * Runs the page setup dialog, the print dialog and whole print jobs against the backend's headless
 * dialog service and printer. A test queues the user's answer, calls the Win32-style function and
 * reads the structure that comes back; for jobs it reads the printer's list of finished jobs and
 * the file written. The DEVMODE and DEVNAMES blocks belong to the caller, so the tests free them
 * before they use the structure again or drop it.
 */
#include "support/headless_fixture.h"
#include "support/temp_home.h"

#include "platform/win/gdi_brush_pen.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_draw.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/global_memory.h"
#include "platform/wtl/print_dialogs.h"
#include "platform/wtl/print_job.h"

#include <cwchar>
#include <filesystem>
#include <vector>

using headless::HeadlessTest;

namespace {

class WtlPrintingTest : public HeadlessTest {
protected:
    // Returns the structure by value, so the block may be freed as soon as this is done.
    DEVMODEW ReadDevMode(HGLOBAL block) { return platform::ReadDevModeBlock(block, DEVMODEW{}); }
    platform::HeadlessDialogService& Dialogs() { return backend_->ScriptedDialogs(); }
};

TEST_F(WtlPrintingTest, PageSetupReturnsMarginsInTheUnitsAskedForAndNewBlocks) {
    platform::PageSettings chosen;
    // Margins are held in micrometres, 25400 to the inch.
    chosen.margins = RECT{25400, 12700, 25400, 25400};  // 1 inch, half an inch, ...
    chosen.landscape = true;
    struct Case {
        DWORD unitFlag;
        RECT expected;
    };
    // Without a unit flag the answer is in thousandths of an inch: 12700 / 25.4 = 500. With the
    // metric flag it is in hundredths of a millimetre: 12700 / 10 = 1270.
    const std::vector<Case> cases = {{0, {1000, 500, 1000, 1000}},
                                     {PSD_INHUNDREDTHSOFMILLIMETERS, {2540, 1270, 2540, 2540}}};
    for (const auto& c : cases) {
        // One answer is queued for each call to the dialog.
        Dialogs().QueuePageSetupAnswer(chosen);
        PAGESETUPDLGW setup{};
        setup.Flags = PSD_MARGINS | PSD_ENABLEPAGESETUPHOOK | c.unitFlag;
        // The top margin expected back, 500 or 1270, differs from the 1000 given in, so a dialog
        // that wrote nothing would fail.
        setup.rtMargin = RECT{1000, 1000, 1000, 1000};
        ASSERT_TRUE(PageSetupDlgW(&setup));
        EXPECT_EQ(setup.rtMargin.left, c.expected.left);
        EXPECT_EQ(setup.rtMargin.top, c.expected.top);
        // The flag tells the caller which unit the margins are in, so it has to agree with the
        // numbers.
        EXPECT_EQ((setup.Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0, c.unitFlag != 0);
        DEVMODEW devMode = ReadDevMode(setup.hDevMode);
        // Orientation has no field in the page setup structure; it travels in the DEVMODE block.
        EXPECT_EQ(devMode.dmOrientation, DMORIENT_LANDSCAPE);
        EXPECT_EQ(platform::ReadDevNamesDevice(setup.hDevNames), L"Headless PDF");
        GlobalFree(setup.hDevMode);
        GlobalFree(setup.hDevNames);
    }
    // Cancelled: the blocks given stay.
    Dialogs().QueuePageSetupAnswer(std::nullopt);
    PAGESETUPDLGW setup{};
    HGLOBAL given = platform::MakeDevModeBlock(DEVMODEW{});
    setup.hDevMode = given;
    EXPECT_FALSE(PageSetupDlgW(&setup));
    // After a cancel the handle is still the caller's own, and the caller still has to free it.
    EXPECT_EQ(setup.hDevMode, given);
    GlobalFree(given);
}

TEST_F(WtlPrintingTest, PrintDialogGivesPrintOrCancel) {
    PRINTDLGEXW print{};
    print.Flags = PD_NOPAGENUMS | PD_NOSELECTION | PD_NOCURRENTPAGE | PD_USEDEVMODECOPIESANDCOLLATE;
    print.nStartPage = START_PAGE_GENERAL;
    // No answer is queued yet, which counts as a cancel. S_OK says only that the dialog ran; what
    // the user chose is in dwResultAction.
    EXPECT_EQ(PrintDlgExW(&print), S_OK);
    EXPECT_EQ(print.dwResultAction, PD_RESULT_CANCEL);

    platform::PrintSettings settings;
    settings.printerName = L"Headless PDF";
    settings.dpi = 600;
    settings.copies = 2;
    Dialogs().QueuePrintAnswer(settings);
    EXPECT_EQ(PrintDlgExW(&print), S_OK);
    EXPECT_EQ(print.dwResultAction, PD_RESULT_PRINT);
    EXPECT_EQ(print.nCopies, 2u);
    // The resolution chosen comes back in the DEVMODE, while the copies are in the dialog
    // structure itself.
    EXPECT_EQ(ReadDevMode(print.hDevMode).dmPrintQuality, 600);
    GlobalFree(print.hDevMode);
    GlobalFree(print.hDevNames);

    // Applied without printing: new blocks with the choice, and no DC even when one was asked for.
    print.hDevMode = print.hDevNames = nullptr;
    settings.applyOnly = true;
    settings.dpi = 1200;
    Dialogs().QueuePrintAnswer(settings);
    // Asks for a DC on purpose: applying is not printing, so none may be handed out.
    print.Flags |= PD_RETURNDC;
    print.hDC = nullptr;
    EXPECT_EQ(PrintDlgExW(&print), S_OK);
    EXPECT_EQ(print.dwResultAction, PD_RESULT_APPLY);
    EXPECT_EQ(ReadDevMode(print.hDevMode).dmPrintQuality, 1200);
    EXPECT_EQ(print.hDC, nullptr);
    GlobalFree(print.hDevMode);
    GlobalFree(print.hDevNames);

    PRINTDLGEXW wrong{};
    // A wrong structure size is an argument error, which the caller can tell from a cancel.
    wrong.lStructSize = 1;
    EXPECT_EQ(PrintDlgExW(&wrong), E_INVALIDARG);
}

// The callbacks of a print job with a single page. It notes the pages asked for, the DC's
// resolution and how the job ended, and failPage makes the page fail after it has been drawn.
class OnePage : public CPrintJobInfo {
public:
    bool PrintPage(UINT page, HDC dc) override {
        pages.push_back(page);
        // Read from the DC, so the test can see that the DEVMODE's 600 really reached the printer
        // DC.
        dpi = GetDeviceCaps(dc, LOGPIXELSX);
        RECT r{100, 100, 600, 600};
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        return !failPage;
    }
    // Pages count from 0, matching the range 0 to 0 the tests pass to StartPrintJob.
    bool IsValidPage(UINT page) override { return page == 0; }
    // Keeps the job's verdict, so ended stays false unless the job reports that it was done.
    void EndPrintJob(HDC, bool done) override { ended = done; }
    std::vector<UINT> pages;
    int dpi = 0;
    bool failPage = false;
    bool ended = false;
};

TEST_F(WtlPrintingTest, APrintJobDrawsItsPageOnThePrinterAndAFailedPageAbortsIt) {
    testing_support::TempHome home;
    // Has to be set before the job starts, so that its file lands in the temporary folder.
    backend_->Printer().SetOutputFolder(home.TempDir());
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(nullptr, &printer, nullptr));
    DEVMODEW devMode{};
    // DM_OUT_BUFFER fills the DEVMODE with the printer's settings, and 1 means success. Only the
    // resolution is changed afterwards.
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer, nullptr, &devMode, nullptr, DM_OUT_BUFFER), 1);
    devMode.dmPrintQuality = 600;

    OnePage info;
    CPrintJob job;
    // The first argument asks for no background thread, so the job is over when the call returns;
    // info can live on the stack and be checked at once.
    EXPECT_TRUE(job.StartPrintJob(false, printer, &devMode, &info, L"Pictrix Document", 0, 0));
    EXPECT_EQ(info.pages, (std::vector<UINT>{0}));
    EXPECT_EQ(info.dpi, 600);
    EXPECT_TRUE(info.ended);
    auto finished = backend_->Printer().FinishedJobs();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].name, L"Pictrix Document");
    EXPECT_EQ(finished[0].pages, 1) << "the page drawn on the printer DC reaches the print service";
    EXPECT_TRUE(std::filesystem::exists(finished[0].file));
    EXPECT_GT(std::filesystem::file_size(finished[0].file), 0u);

    OnePage failing;
    failing.failPage = true;
    EXPECT_FALSE(job.StartPrintJob(false, printer, &devMode, &failing, L"Broken", 0, 0));
    EXPECT_FALSE(failing.ended);
    // Still only the first job: an aborted one isn't listed as finished.
    EXPECT_EQ(backend_->Printer().FinishedJobs().size(), 1u);

    ASSERT_TRUE(ClosePrinter(printer));
    // The handle is dead after the first close, so a second close and a new job on it both fail.
    EXPECT_FALSE(ClosePrinter(printer));
    EXPECT_FALSE(job.StartPrintJob(false, printer, &devMode, &info, L"Stale", 0, 0));
    HANDLE unknown = nullptr;
    EXPECT_FALSE(OpenPrinterW(L"No such printer", &unknown, nullptr));
}

TEST_F(WtlPrintingTest, PrintToFileIsReportedByTheDialogsFlag) {
    for (const bool toFile : {true, false}) {
        SCOPED_TRACE(toFile);
        platform::PrintSettings settings = backend_->Printer().DefaultSettings();
        settings.printToFile = toFile;
        Dialogs().QueuePrintAnswer(settings);
        PRINTDLGEXW print{};
        // Set to the opposite of the answer in both rounds, so a flag merely left as it came in
        // fails either way.
        print.Flags = toFile ? 0 : PD_PRINTTOFILE;  // the flag given in is not the answer
        ASSERT_EQ(PrintDlgExW(&print), S_OK);
        EXPECT_EQ(print.dwResultAction, PD_RESULT_PRINT);
        EXPECT_EQ((print.Flags & PD_PRINTTOFILE) != 0, toFile);
        GlobalFree(print.hDevMode);
        GlobalFree(print.hDevNames);
    }
}

TEST_F(WtlPrintingTest, TheDeviceNamedIsThePrinterNotTheDevModesShortName) {
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(nullptr, &printer, nullptr));
    DEVMODEW devMode{};
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer, nullptr, &devMode, nullptr, DM_OUT_BUFFER), 1);
    // What is left of a long name in the DEVMODE's 32 characters.
    std::wcsncpy(devMode.dmDeviceName, L"Headless PDF on the second floor", CCHDEVICENAME - 1);

    // The print dialog opens on the printer DEVNAMES names.
    PRINTDLGEXW print{};
    // The two blocks disagree on purpose. The DEVMODE name is 32 characters cut to 31, "Headless
    // PDF on the second floo", which is not the printer's name, while DEVNAMES has the right one.
    print.hDevMode = platform::MakeDevModeBlock(devMode);
    print.hDevNames = platform::MakeDevNames(L"Headless PDF");
    // No answer is queued, so this ends as a cancel, but the request the dialog opened with is
    // recorded all the same.
    ASSERT_EQ(PrintDlgExW(&print), S_OK);
    ASSERT_EQ(Dialogs().PrintRequests().size(), 1u);
    EXPECT_EQ(Dialogs().PrintRequests()[0].printerName, L"Headless PDF");
    GlobalFree(print.hDevMode);
    GlobalFree(print.hDevNames);

    // A printer DC prints on the device named.
    OnePage info;
    CPrintJob job;
    EXPECT_TRUE(job.StartPrintJob(false, printer, &devMode, &info, L"Pictrix Document", 0, 0));
    const auto finished = backend_->Printer().FinishedJobs();
    ASSERT_EQ(finished.size(), 1u);
    // The job gets the same misleading DEVMODE, so the right name here comes from the printer that
    // was opened.
    EXPECT_EQ(finished[0].printer, L"Headless PDF");
    EXPECT_EQ(finished[0].pages, 1);
    ClosePrinter(printer);
}

}  // namespace
