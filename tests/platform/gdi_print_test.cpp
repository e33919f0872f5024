#include "gdi_test_support.h"

#include "platform/win/gdi_print.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Letter paper at 600 dpi with a quarter-inch unprintable border.
platform::DeviceCaps LetterAt600() {
    platform::DeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = 600;
    caps.physicalWidth = 5100;
    caps.physicalHeight = 6600;
    caps.physicalOffsetX = caps.physicalOffsetY = 150;
    caps.horzRes = 4800;
    caps.vertRes = 6300;
    return caps;
}

// Keeps the pages as recordings so that a test can look at them.
class RecordingTarget final : public platform::PrintTarget {
public:
    cairo_surface_t* BeginDocument(std::wstring_view name, std::wstring_view, double width, double height) override {
        documentName = name;
        pageWidth = width;
        pageHeight = height;
        recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        return cairo_surface_reference(recording);
    }
    bool EndDocument(cairo_surface_t*, bool done) override {
        completed = done;
        ended = true;
        return true;
    }
    ~RecordingTarget() override {
        if (recording) cairo_surface_destroy(recording);
    }
    // The recording drawn at 72 dpi onto an image of the page (the scale
    // to printer pixels is the printer DC's, not the replay's).
    std::uint32_t PixelAtPoint(int x, int y) const {
        cairo_surface_set_device_scale(recording, 1, 1);
        cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(pageWidth), int(pageHeight));
        cairo_t* cr = cairo_create(page);
        cairo_set_source_surface(cr, recording, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(page);
        const auto* row = cairo_image_surface_get_data(page) + y * cairo_image_surface_get_stride(page);
        const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
        cairo_surface_destroy(page);
        return pixel;
    }

    cairo_surface_t* recording = nullptr;
    std::wstring documentName;
    double pageWidth = 0, pageHeight = 0;
    bool ended = false, completed = false;
};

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
