/*
 * Drives the GDI print calls from start to end of a document and checks what reaches the print
 * target. The path is StartDocW, StartPage, drawing, EndPage, EndDoc; a call out of that order
 * must return SP_ERROR. Drawing is given in printer pixels at 600 dpi from the printable corner,
 * while the targets are read in points, 72 to the inch. One target records the output, one writes
 * a PDF file, and one defined here keeps a separate surface per page.
 */
#include "gdi_test_support.h"

#include "platform/win/gdi_print.h"
#include "support/recording_print_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testing_support::LetterAt600;
using RecordingTarget = testing_support::RecordingPrintTarget;

TEST(PrintTest, DrawsInPrinterPixelsFromThePrintableCorner) {
    auto target = std::make_shared<RecordingTarget>();
    HDC printer = platform::CreatePrinterDC(LetterAt600(), target);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(GetDeviceCaps(printer, PHYSICALWIDTH), 5100);
    // The paper is 8.5 inches, 5100 pixels; the printable width leaves out 150 pixels, a quarter
    // inch, on either side.
    EXPECT_EQ(GetDeviceCaps(printer, HORZRES), 4800);
    DOCINFOW info;
    info.lpszDocName = L"Pictrix Document";
    ASSERT_GT(StartDocW(printer, &info), 0);
    EXPECT_EQ(target->documentName, L"Pictrix Document");
    EXPECT_DOUBLE_EQ(target->pageWidth, 612);  // 8.5 inches
    ASSERT_GT(StartPage(printer), 0);
    gdi_test::Fill(printer, RECT{0, 0, 600, 600}, RGB(0, 0, 0));  // one inch from the printable corner
    ASSERT_GT(EndPage(printer), 0);
    ASSERT_GT(EndDoc(printer), 0);
    EXPECT_TRUE(target->completed);
    // The 600-pixel square is 72 points wide and starts 18 points in, so it covers 18 to 90: 20
    // and 89 are inside, 16 and 92 outside.
    EXPECT_EQ(target->PixelAtPoint(20, 20), 0xFF000000u);  // 18 points is the border
    EXPECT_EQ(target->PixelAtPoint(89, 89), 0xFF000000u);
    EXPECT_EQ(target->PixelAtPoint(16, 16), 0u);
    EXPECT_EQ(target->PixelAtPoint(92, 40), 0u);
    EXPECT_EQ(EndPage(printer), SP_ERROR);  // outside a document
    EXPECT_TRUE(DeleteDC(printer));
}

// A document left open is ended by deleting the DC, and the target learns that it was not
// completed.
TEST(PrintTest, DeletingThePrinterDcAbortsTheDocument) {
    auto target = std::make_shared<RecordingTarget>();
    HDC printer = platform::CreatePrinterDC(LetterAt600(), target);
    ASSERT_GT(StartDocW(printer, nullptr), 0);
    EXPECT_EQ(StartDocW(printer, nullptr), SP_ERROR);  // one document at a time
    DeleteDC(printer);
    EXPECT_TRUE(target->ended);
    EXPECT_FALSE(target->completed);
}

TEST(PrintTest, CallsOnOtherDcsFail) {
    HDC memory = CreateCompatibleDC(nullptr);
    SetLastError(0);
    EXPECT_EQ(StartDocW(memory, nullptr), SP_ERROR);
    // A live DC of the wrong kind gives the parameter error above; once deleted, it gives the
    // handle error instead.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    DeleteDC(memory);
    SetLastError(0);
    EXPECT_EQ(EndDoc(memory), SP_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(platform::CreatePrinterDC(LetterAt600(), nullptr), nullptr);
}

TEST(PrintTest, PdfTargetWritesOnePageOrNothing) {
    const std::filesystem::path folder = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "gdi_print";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "page.pdf";
    // An earlier run's file is removed, so what is read below was written by this document.
    std::filesystem::remove(file);
    HDC printer = platform::CreatePrinterDC(LetterAt600(), platform::CreatePdfPrintTarget(file));
    ASSERT_GT(StartDocW(printer, nullptr), 0);
    StartPage(printer);
    gdi_test::Fill(printer, RECT{0, 0, 600, 600}, RGB(0, 0, 0));
    EndPage(printer);
    ASSERT_GT(EndDoc(printer), 0);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    EXPECT_NE(bytes.find("/Count 1"), std::string::npos);

    // The finished file is removed so that the check after AbortDoc shows whether the aborted
    // document left one. The same DC can start a second document.
    std::filesystem::remove(file);
    ASSERT_GT(StartDocW(printer, nullptr), 0);
    StartPage(printer);
    EXPECT_GT(AbortDoc(printer), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    DeleteDC(printer);
}

// A target that gives every page a surface of its own, as a print
// service's job does.
class PagedTarget final : public platform::PrintTarget {
public:
    // Releases the references taken in EndPage.
    ~PagedTarget() override {
        for (cairo_surface_t* page : pages) cairo_surface_destroy(page);
    }
    // Keeps the page size for BeginPage and PixelAtPoint, so it has to run before either of them.
    cairo_surface_t* BeginDocument(std::wstring_view, std::wstring_view, double width, double height) override {
        paper = cairo_rectangle_t{0, 0, width, height};
        return cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &paper);
    }
    cairo_surface_t* BeginPage(cairo_surface_t*) override {
        ++begun;
        return cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &paper);
    }
    bool EndPage(cairo_surface_t*, cairo_surface_t* page) override {
        // The target takes its own reference, so the page can still be read after the printing
        // code has released it.
        pages.push_back(cairo_surface_reference(page));
        return true;
    }
    bool EndDocument(cairo_surface_t*, bool done) override { return done; }

    // A pixel of a page, read at 72 dpi.
    std::uint32_t PixelAtPoint(std::size_t page, int x, int y) const {
        return testing_support::RecordedPixelAtPoint(pages[page], paper.width, paper.height, x, y);
    }

    cairo_rectangle_t paper{};
    int begun = 0;
    std::vector<cairo_surface_t*> pages;
};

TEST(PrintTest, EveryPageIsDrawnOnTheTargetsOwnPageAndHandedBackWhenItEnds) {
    auto target = std::make_shared<PagedTarget>();
    HDC printer = platform::CreatePrinterDC(LetterAt600(), target);
    ASSERT_GT(StartDocW(printer, nullptr), 0);
    // This fill would cover (200, 200) on the paper, so the check of that point on the first page
    // also shows that it was dropped.
    gdi_test::Fill(printer, RECT{0, 0, 5000, 5000}, RGB(0, 0, 0));  // outside any page: never printed
    const RECT squares[] = {{0, 0, 600, 600}, {1200, 1200, 1800, 1800}};
    for (const RECT& square : squares) {
        ASSERT_GT(StartPage(printer), 0);
        // The refused call must not reach the target either, which the count of begun pages
        // confirms below.
        EXPECT_EQ(StartPage(printer), SP_ERROR) << "a page is already open";
        gdi_test::Fill(printer, square, RGB(0, 0, 0));
        ASSERT_GT(EndPage(printer), 0);
    }
    ASSERT_GT(EndDoc(printer), 0);
    ASSERT_EQ(target->pages.size(), 2u);
    EXPECT_EQ(target->begun, 2);
    // Printer pixels from the printable corner, 18 points in: each page holds its own square only.
    EXPECT_EQ(target->PixelAtPoint(0, 50, 50), 0xFF000000u);
    EXPECT_EQ(target->PixelAtPoint(0, 200, 200), 0u);
    EXPECT_EQ(target->PixelAtPoint(1, 50, 50), 0u);
    // The second square starts at 1200 pixels, 144 points, plus the 18-point border, so it covers
    // 162 to 234.
    EXPECT_EQ(target->PixelAtPoint(1, 200, 200), 0xFF000000u);
    DeleteDC(printer);
}

}  // namespace
