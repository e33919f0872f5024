#include "gdi_test_support.h"

#include "platform/win/gdi_print.h"
#include "support/recording_print_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using testing_support::LetterAt600;
using RecordingTarget = testing_support::RecordingPrintTarget;

TEST(PrintTest, DrawsInPrinterPixelsFromThePrintableCorner) {
    auto target = std::make_shared<RecordingTarget>();
    HDC printer = platform::CreatePrinterDC(LetterAt600(), target);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(GetDeviceCaps(printer, PHYSICALWIDTH), 5100);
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
    EXPECT_EQ(target->PixelAtPoint(20, 20), 0xFF000000u);  // 18 points is the border
    EXPECT_EQ(target->PixelAtPoint(89, 89), 0xFF000000u);
    EXPECT_EQ(target->PixelAtPoint(16, 16), 0u);
    EXPECT_EQ(target->PixelAtPoint(92, 40), 0u);
    EXPECT_EQ(EndPage(printer), SP_ERROR);  // outside a document
    EXPECT_TRUE(DeleteDC(printer));
}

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
    std::filesystem::remove(file);
    HDC printer = platform::CreatePrinterDC(LetterAt600(), platform::CreatePdfPrintTarget(file));
    ASSERT_GT(StartDocW(printer, nullptr), 0);
    StartPage(printer);
    gdi_test::Fill(printer, RECT{0, 0, 600, 600}, RGB(0, 0, 0));
    EndPage(printer);
    ASSERT_GT(EndDoc(printer), 0);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    EXPECT_NE(bytes.find("/Count 1"), std::string::npos);

    std::filesystem::remove(file);
    ASSERT_GT(StartDocW(printer, nullptr), 0);
    StartPage(printer);
    EXPECT_GT(AbortDoc(printer), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    DeleteDC(printer);
}

}  // namespace
