/*
 * Prints an editor's picture through a printer DC and checks what reaches the paper, first by
 * probing the pixels of a recording target, then by running a whole print job on the headless
 * printer. The fixture loads one solid blue picture into the editor, so blue marks where the
 * picture landed. PictureJob links the two levels: the job asks it for pages, and it hands the DC
 * and the editor to PrintEditorPicture. A missing editor or printer has to come back as a failure
 * at both levels.
 */
#include "app/frame/print_picture.h"

#include "editor/surface.h"
#include "editor/vector_editor.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_print.h"
#include "platform/wtl/print_job.h"
#include "support/fake_host.h"
#include "support/fake_telemetry.h"
#include "support/headless_fixture.h"
#include "support/recording_print_target.h"
#include "support/temp_home.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::LetterAt600;
using testing_support::RecordingPrintTarget;

class PrintPictureTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        editor_ = std::make_unique<CairoEditor::VectorEditor>(400, 300, &host_, &telemetry_);
        // The editor loads encoded bytes, so the blue picture is painted on a surface of its own
        // and passed through PNG.
        CairoEditor::Surface blue(400, 300);
        cairo_t* cr = cairo_create(blue.GetCairoSurface());
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        std::vector<unsigned char> png;
        ASSERT_EQ(blue.WritePng(png), CAIRO_STATUS_SUCCESS);
        editor_->LoadPng(png);
        // Stops a test here if the load failed, since the probes below rely on a 400 x 300
        // picture.
        ASSERT_EQ(editor_->GetCanvasWidth(), 400);
    }

    CairoEditor::Testing::RecordingHost host_;
    CairoEditor::Testing::RecordingTelemetry telemetry_;
    std::unique_ptr<CairoEditor::VectorEditor> editor_;
};

constexpr std::uint32_t kBlue = 0xFF0000FFu;

TEST_F(PrintPictureTest, ThePictureIsPrintedAtItsScreenSizeInTheMiddleOfTheMargins) {
    auto target = std::make_shared<RecordingPrintTarget>();
    HDC printer = platform::CreatePrinterDC(LetterAt600(), target);
    ASSERT_NE(printer, nullptr);
    // A page has to lie inside a document, so the calls nest: StartDoc, StartPage, drawing,
    // EndPage, EndDoc. The target is probed only after the document has ended.
    ASSERT_GT(StartDocW(printer, nullptr), 0);
    ASSERT_GT(StartPage(printer), 0);
    ASSERT_TRUE(PrintEditorPicture(printer, editor_.get(), RECT{1000, 1000, 1000, 1000}, false));
    ASSERT_GT(EndPage(printer), 0);
    ASSERT_GT(EndDoc(printer), 0);
    DeleteDC(printer);

    // 400 x 300 screen pixels are 300 x 225 points, centred on the 612 x 792 point sheet.
    struct Probe {
        int x, y;
        bool blue;
    };
    // The width is 400 * 72 / 96 = 300 points, so the picture spans x from (612 - 300) / 2 = 156
    // to 456, and y from 283.5 to 508.5. The blue probes are the centre and two points just inside
    // opposite corners; the others lie a few points beyond each side.
    const std::vector<Probe> probes = {{306, 396, true}, {160, 288, true},  {452, 505, true}, {150, 396, false},
                                       {462, 396, false}, {306, 278, false}, {306, 514, false}};
    for (const Probe& p : probes)
        EXPECT_EQ(target->PixelAtPoint(p.x, p.y) == kBlue, p.blue)
            << p.x << "," << p.y << ": " << std::hex << target->PixelAtPoint(p.x, p.y);
}

TEST_F(PrintPictureTest, NothingPrintsWithoutAnEditorOrAPrinter) {
    auto target = std::make_shared<RecordingPrintTarget>();
    HDC printer = platform::CreatePrinterDC(LetterAt600(), target);
    EXPECT_FALSE(PrintEditorPicture(printer, nullptr, RECT{}, false));
    EXPECT_FALSE(PrintEditorPicture(nullptr, editor_.get(), RECT{}, false));
    DeleteDC(printer);
}

// Borrows the editor, which has to outlive the job. A null editor is allowed and makes PrintPage
// fail.
class PictureJob : public CPrintJobInfo {
public:
    explicit PictureJob(CairoEditor::VectorEditor* editor) : editor_(editor) {}
    bool PrintPage(UINT page, HDC dc) override {
        // Pages count from 0 and the picture fills a single one. The margins are thousandths of an
        // inch, as the false for metric says.
        return page == 0 && PrintEditorPicture(dc, editor_, RECT{1000, 1000, 1000, 1000}, false);
    }
    bool IsValidPage(UINT page) override { return page == 0; }

private:
    CairoEditor::VectorEditor* editor_;
};

TEST_F(PrintPictureTest, AJobOnTheHeadlessPrinterWritesOnePage) {
    testing_support::TempHome home;
    backend_->Printer().SetOutputFolder(home.TempDir());
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(nullptr, &printer, nullptr));
    DEVMODEW devMode{};
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer, nullptr, &devMode, nullptr, DM_OUT_BUFFER), 1);
    // Set after DocumentPropertiesW, which fills the whole structure and would overwrite it.
    devMode.dmPrintQuality = 600;
    PictureJob info(editor_.get());
    CPrintJob job;
    // The first argument keeps the job in the foreground, so it has ended by the time the finished
    // jobs are read. Both page numbers are 0: the one page is first and last.
    EXPECT_TRUE(job.StartPrintJob(false, printer, &devMode, &info, L"Pictrix Document", 0, 0));
    const auto finished = backend_->Printer().FinishedJobs();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].name, L"Pictrix Document");
    const std::string pdf = testing_support::ReadTextFile(finished[0].file);
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos);

    // With no editor the page fails, and that has to fail the job. The count of finished jobs
    // stays at 1, so the broken job is not listed among them.
    PictureJob empty(nullptr);
    EXPECT_FALSE(job.StartPrintJob(false, printer, &devMode, &empty, L"Pictrix Document", 0, 0));
    EXPECT_EQ(backend_->Printer().FinishedJobs().size(), 1u);
    ClosePrinter(printer);
}

}  // namespace
