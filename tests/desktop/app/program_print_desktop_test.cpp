// Printing from the real program on the private desktop: the picture
// opened, Ctrl+P, GTK's print dialog answered from the keyboard as a
// person would (Print to File, a file name typed into its chooser, Print),
// and the PDF read back: one page with the picture in its middle.

#include "program_desktop_fixture.h"

#include "pdf_reader.h"

#ifdef PICTRIX_PROGRAM

namespace desktop {
namespace {

constexpr std::uint32_t kPictureColour = 0x20A040;

class ProgramPrintDesktopTest : public ProgramDesktopTest {
protected:
    // Only GTK's file printer: a print server the machine may run is no
    // part of the test, and its printers would be offered first.
    void OnlyTheFilePrinter() {
        const auto config = run_->Home() / ".config" / "gtk-3.0";
        std::filesystem::create_directories(config);
        std::ofstream(config / "settings.ini") << "[Settings]\ngtk-print-backends=file\n";
    }
    std::optional<XWindow> WaitForDialog() {
        const auto dialog = run_->WaitForWindow([&](XWindow w) { return w != editor_; }, std::chrono::seconds(20));
        if (!dialog) return dialog;
        if (!WaitUntil([&] { return Desktop().HasFocus(*dialog); }) || !Desktop().WaitForStillScreen()) return std::nullopt;
        return dialog;
    }
    // Ctrl+P, the file printer's file chosen in its chooser, the copies
    // typed, Print; waits for the file. Screenshots named after `step`.
    void PrintThroughTheDialog(const std::filesystem::path& pdf, int copies, const std::string& step) {
        Chord(XK_Control_L, XK_p);
        const auto dialog = WaitForDialog();
        ASSERT_TRUE(dialog) << "no print dialog";
        Shot(step + "print-dialog");
        // The file printer is the only one, so it is chosen; two steps on, its file's button.
        Desktop().TapKey(XK_Tab);
        Desktop().TapKey(XK_Tab);
        Desktop().TapKey(XK_space);
        const auto chooser = run_->WaitForWindow([&](XWindow w) { return w != editor_ && w != *dialog; });
        ASSERT_TRUE(chooser) << "the file button did not open a chooser";
        ASSERT_TRUE(WaitUntil([&] { return Desktop().HasFocus(*chooser); }) && Desktop().WaitForStillScreen());
        Shot(step + "file-chooser");
        Type({"key ctrl+a", "type --delay 20 '" + pdf.string() + "'", "key Return"});
        ASSERT_TRUE(WaitUntil([&] { return !run_->Viewable(*chooser) && Desktop().HasFocus(*dialog); }));
        if (copies != 1) {
            Chord(XK_Alt_L, XK_s);  // "Copie_s"
            Type({"key ctrl+a", "type " + std::to_string(copies), "key Tab"});
        }
        ASSERT_TRUE(Desktop().WaitForStillScreen());
        Shot(step + "file-chosen");
        Chord(XK_Alt_L, XK_p);
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(pdf) && !run_->Viewable(*dialog); },
                              std::chrono::seconds(20)))
            << "no PDF written";
        // GTK writes the file as the printer takes it: wait for its end.
        ASSERT_TRUE(WaitUntil([&] { return ReadText(pdf).find("%%EOF") != std::string::npos; }));
        Shot(step + "printed");
    }
    void Type(const std::vector<std::string>& steps) {
        for (const std::string& step : steps) {
            ChildProcess* tool = Desktop().Spawn({"sh", "-c", "xdotool " + step});
            ASSERT_TRUE(tool);
            ASSERT_TRUE(WaitUntil([&] { return !tool->Running(); }));
        }
    }
};

TEST_F(ProgramPrintDesktopTest, ThePictureIsPrintedToAPdfFileNamedInThePrintDialog) {
    const auto picture = folder_ / "green.png";
    ASSERT_TRUE(WritePicture(picture, kPictureColour, 640, 400));
    OnlyTheFilePrinter();
    ASSERT_TRUE(run_->Start({picture.string()}));
    ASSERT_TRUE(WaitForEditor()) << "no editor for the picture";
    ASSERT_TRUE(WaitUntil([&] { return Near(Desktop().Pixel(ViewCentre().x, ViewCentre().y), kPictureColour, 12); }));
    Shot("editor");

    const auto pdf = folder_ / "printed.pdf";
    PrintThroughTheDialog(pdf, 1, "");
    if (HasFatalFailure()) return;

    const auto pages = ReadPdfPages(pdf);
    ASSERT_TRUE(pages) << "not a PDF";
    ASSERT_EQ(pages->size(), 1u);
    // The frame's page: A4 upright.
    EXPECT_NEAR((*pages)[0].width, 595, 1);
    EXPECT_NEAR((*pages)[0].height, 842, 1);
    cairo_surface_t* page = RenderPdfPage(pdf, 1, 72, folder_);
    ASSERT_NE(page, nullptr);
    const int width = cairo_image_surface_get_width(page);
    const int height = cairo_image_surface_get_height(page);
    const auto* data = cairo_image_surface_get_data(page);
    const int stride = cairo_image_surface_get_stride(page);
    auto at = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF; };
    EXPECT_TRUE(Near(at(width / 2, height / 2), kPictureColour, 12)) << std::hex << at(width / 2, height / 2);
    EXPECT_EQ(at(10, 10), 0xFFFFFFu) << "the paper around it stays white";
    // Where the picture lies: centred, inside the inch of margin, its shape kept.
    auto run = [&](bool across) {
        int first = -1, last = -1;
        const int length = across ? width : height;
        for (int i = 0; i < length; ++i) {
            if (!Near(across ? at(i, height / 2) : at(width / 2, i), kPictureColour, 12)) continue;
            if (first < 0) first = i;
            last = i;
        }
        return std::pair{first, last};
    };
    const auto [left, right] = run(true);
    const auto [top, bottom] = run(false);
    EXPECT_GE(left, 70);
    EXPECT_LE(right, width - 70);
    EXPECT_NEAR(left, width - 1 - right, 2);
    EXPECT_NEAR(top, height - 1 - bottom, 2);
    EXPECT_NEAR(double(right - left + 1) / (bottom - top + 1), 640.0 / 400.0, 0.03);
    cairo_surface_destroy(page);
    EXPECT_FALSE(run_->Logged("could not be printed")) << run_->Log();

    // Again, with two copies: the file printer leaves them to the program.
    const auto twice = folder_ / "printed-twice.pdf";
    PrintThroughTheDialog(twice, 2, "again-");
    if (HasFatalFailure()) return;
    const auto copies = ReadPdfPages(twice);
    ASSERT_TRUE(copies) << "not a PDF";
    EXPECT_EQ(copies->size(), 2u);
    EXPECT_FALSE(run_->Logged("could not be printed")) << run_->Log();
    run_->Stop();
}

}  // namespace
}  // namespace desktop

#endif  // PICTRIX_PROGRAM
