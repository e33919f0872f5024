// Printing from the real program on the private desktop: the picture
// opened, Ctrl+P, GTK's print dialog answered from the keyboard as a
// person would (Print to File, a file name typed into its chooser, Print),
// and the PDF read back: one page with the picture in its middle; a
// cancelled dialog, and a file that can't be written told to the user.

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
    // typed; the dialog, ready for Print. Screenshots named after `step`.
    std::optional<XWindow> ChooseInTheDialog(const std::filesystem::path& pdf, int copies, const std::string& step) {
        Chord(XK_Control_L, XK_p);
        const auto dialog = WaitForDialog();
        EXPECT_TRUE(dialog) << "no print dialog";
        if (!dialog) return dialog;
        Shot(step + "print-dialog");
        // The file printer is the only one, so it is chosen; two steps on, its file's button.
        Desktop().TapKey(XK_Tab);
        Desktop().TapKey(XK_Tab);
        Desktop().TapKey(XK_space);
        const auto chooser = run_->WaitForWindow([&](XWindow w) { return w != editor_ && w != *dialog; });
        EXPECT_TRUE(chooser) << "the file button did not open a chooser";
        if (!chooser || !WaitUntil([&] { return Desktop().HasFocus(*chooser); }) || !Desktop().WaitForStillScreen())
            return std::nullopt;
        Shot(step + "file-chooser");
        // The path is pasted, not typed: the chooser completes names as they
        // are typed, and under load a completion racing the next key doubled
        // a letter of the path.
        ChildProcess* clip = Desktop().Spawn({"sh", "-c", "printf %s '" + pdf.string() + "' | xclip -selection clipboard"});
        EXPECT_TRUE(clip && WaitUntil([&] { return !clip->Running(); })) << "the path was not put on the clipboard";
        Type({"key ctrl+a", "key ctrl+v", "key Return"});
        if (!WaitUntil([&] { return !run_->Viewable(*chooser) && Desktop().HasFocus(*dialog); })) return std::nullopt;
        if (copies != 1) {
            Chord(XK_Alt_L, XK_s);  // "Copie_s"
            Type({"key ctrl+a", "type " + std::to_string(copies), "key Tab"});
        }
        Desktop().WaitForStillScreen();
        Shot(step + "file-chosen");
        return dialog;
    }
    // The same, then Print; waits for the whole file.
    void PrintThroughTheDialog(const std::filesystem::path& pdf, int copies, const std::string& step) {
        const auto dialog = ChooseInTheDialog(pdf, copies, step);
        ASSERT_TRUE(dialog);
        Chord(XK_Alt_L, XK_p);
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(pdf) && !run_->Viewable(*dialog); },
                              std::chrono::seconds(20)))
            << "no PDF written";
        // GTK writes the file as the printer takes it: wait for its end.
        ASSERT_TRUE(WaitUntil([&] { return ReadText(pdf).find("%%EOF") != std::string::npos; }));
        Shot(step + "printed");
    }
    void OpenThePicture() {
        const auto picture = folder_ / "green.png";
        ASSERT_TRUE(WritePicture(picture, kPictureColour, 640, 400));
        OnlyTheFilePrinter();
        ASSERT_TRUE(run_->Start({picture.string()}));
        ASSERT_TRUE(WaitForEditor()) << "no editor for the picture";
        // Read where the window is now: the window manager may still move it.
        std::optional<ClientArea> now;
        const bool shown = WaitUntil([&] {
            now = run_->AreaOf(editor_);
            return now && Near(Desktop().Pixel(now->Centre().x, now->Centre().y), kPictureColour, 12);
        });
        Shot("editor");
        ASSERT_TRUE(shown) << "the picture is not shown in the editor at " << (now ? now->x : -1) << ","
                           << (now ? now->y : -1) << " (first seen at " << area_.x << "," << area_.y << ")";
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
    OpenThePicture();
    if (HasFatalFailure()) return;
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

TEST_F(ProgramPrintDesktopTest, ACancelledPrintDoesNothingAndOneThatCannotBeWrittenIsTold) {
    OpenThePicture();
    if (HasFatalFailure()) return;
    Chord(XK_Control_L, XK_p);
    const auto cancelled = WaitForDialog();
    ASSERT_TRUE(cancelled) << "no print dialog";
    Desktop().TapKey(XK_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !run_->Viewable(*cancelled) && Desktop().HasFocus(editor_); }));

    // The folder chosen is gone by the time the file printer writes.
    const auto gone = folder_ / "gone";
    std::filesystem::create_directories(gone);
    const auto dialog = ChooseInTheDialog(gone / "printed.pdf", 1, "");
    ASSERT_TRUE(dialog);
    std::filesystem::remove_all(gone);
    Chord(XK_Alt_L, XK_p);
    const auto message = run_->WaitForWindow([&](XWindow w) { return w != editor_ && w != *dialog && w != *cancelled; },
                                             std::chrono::seconds(20));
    ASSERT_TRUE(message) << "the failure was not told";
    ASSERT_TRUE(WaitUntil([&] { return Desktop().HasFocus(*message); }) && Desktop().WaitForStillScreen());
    Shot("message");
    EXPECT_EQ(Desktop().WindowName(*message).value_or(""), "Error");
    EXPECT_TRUE(run_->Logged("could not be printed")) << run_->Log();
    Desktop().TapKey(XK_Return);
    EXPECT_TRUE(WaitUntil([&] { return !run_->Viewable(*message) && Desktop().HasFocus(editor_); }));
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(run_->Running()) << "the editor stays";
    run_->Stop();
}

}  // namespace
}  // namespace desktop

#endif  // PICTRIX_PROGRAM
