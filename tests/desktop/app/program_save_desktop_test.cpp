// Saving in the real program on the private desktop, driven from outside:
// after the start dialog's Window and Full screen captures, by the footer's
// Save button and by Ctrl+S; and a picture that has no file yet, saved
// through the file chooser under a name typed into it.

#include "program_desktop_fixture.h"

#include "platform/imaging/jpeg_decoder.h"

#ifdef PICTRIX_PROGRAM

#include <png.h>

using namespace panel_commands;

namespace desktop {
namespace {

// The text chunks of a PNG file, keyword → text; nothing when it is no PNG.
std::optional<std::map<std::string, std::string>> PngTexts(const std::filesystem::path& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::optional<std::map<std::string, std::string>> texts;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        png_textp chunks = nullptr;
        int count = 0;
        png_get_text(png, info, &chunks, &count);
        texts.emplace();
        for (int i = 0; i < count; ++i) (*texts)[chunks[i].key] = chunks[i].text ? chunks[i].text : "";
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::fclose(file);
    return texts;
}

std::optional<std::uint32_t> PixelOf(cairo_surface_t* surface, int x, int y) {
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface))
        return std::nullopt;
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

class ProgramSaveDesktopTest : public ProgramDesktopTest {
protected:
    enum class Capture { kWindow, kFullScreen };

    // Starts the program with its start dialog and captures with one of its
    // buttons, reached by the keyboard (Area has the focus first).
    void CaptureFromTheStartDialog(Capture capture, const std::string& run) {
        const RootPoint origin = Desktop().PrimaryOrigin();
        run_ = std::make_unique<ProgramRun>(Desktop(), folder_ / run);
        ASSERT_TRUE(run_->Start(Arguments({})));
        const auto dialog = run_->WaitForWindow([](XWindow) { return true; }, std::chrono::seconds(20));
        ASSERT_TRUE(dialog) << "the start dialog never showed";
        ASSERT_TRUE(WaitUntil([&] { return Desktop().HasFocus(*dialog); }));
        Desktop().TapKey(XK_Tab);
        if (capture == Capture::kFullScreen) Desktop().TapKey(XK_Tab);
        Desktop().TapKey(XK_Return);
        if (capture == Capture::kWindow) {
            ASSERT_TRUE(WaitUntil([&] { return Desktop().OverrideRedirectShown(2560, 1024); }, std::chrono::seconds(20)));
            // The overlay shades the window it would take once it has seen the
            // pointer over it; on a busy machine it may still be starting.
            // An overlay that lost the focus (the window manager still
            // settling the start dialog's going) comes back after a moment
            // with nothing hovered, as a user would see it: then the window
            // is pointed at and clicked again.
            const RootPoint paper{origin.x + 600, 400};
            bool taken = false;
            for (int click = 0; click < 3 && !taken; ++click) {
                bool hovered = false;
                for (int attempt = 0; attempt < 5 && !hovered; ++attempt) {
                    Desktop().MovePointer(paper.x - 10 - attempt, paper.y - 10);
                    Desktop().MovePointer(paper.x, paper.y);
                    hovered = WaitUntil([&] { return Desktop().Pixel(paper.x, paper.y) != kPaperColour; },
                                        std::chrono::seconds(2));
                }
                ASSERT_TRUE(hovered) << "the overlay never showed the window hovered";
                Desktop().Click(paper.x, paper.y);
                taken = WaitUntil([&] { return !Desktop().OverrideRedirectShown(2560, 1024); }, std::chrono::seconds(5)) &&
                        !WaitUntil([&] { return Desktop().OverrideRedirectShown(2560, 1024); }, std::chrono::seconds(1));
            }
            ASSERT_TRUE(taken) << "the overlay stayed after every click";
        }
        ASSERT_TRUE(WaitUntil([&] { return !run_->Viewable(*dialog); }, std::chrono::seconds(20)));
        ASSERT_TRUE(WaitForEditor()) << "no editor after the capture";
    }

    // The window manager may move a window once more after it was first
    // shown (when it frames it): the panels are mapped where the editor is
    // now, once it has stayed there over a still screen.
    void MapTheEditorWhereItIs() {
        std::optional<ClientArea> last;
        ASSERT_TRUE(WaitUntil([&] {
            const auto before = run_->AreaOf(editor_);
            if (!before || !Desktop().WaitForStillScreen()) return false;
            const auto after = run_->AreaOf(editor_);
            last = after;
            return after && after->x == before->x && after->y == before->y && after->width == before->width &&
                   after->height == before->height;
        }));
        if (last->width != area_.width || last->height != area_.height) {
            int primaryWidth = 0;
            for (const auto& monitor : Desktop().CurrentOptions().monitors)
                if (monitor.primary) primaryWidth = monitor.width;
            map_ = std::make_unique<PanelMap>(SIZE{last->width, last->height}, last->width >= primaryWidth);
        }
        area_ = *last;
    }

    void ResetDownloads() {
        std::filesystem::remove_all(folder_ / "downloads");
        std::filesystem::create_directories(folder_ / "downloads");
        std::filesystem::remove(folder_ / "browser.txt");
    }

    // xdotool's steps, one after the other, each waited for.
    void RunXdotool(const std::vector<std::string>& steps) {
        for (const std::string& step : steps) {
            ChildProcess* tool = Desktop().Spawn({"sh", "-c", "xdotool " + step});
            ASSERT_TRUE(tool);
            ASSERT_TRUE(WaitUntil([&] { return !tool->Running(); }));
        }
    }
};

TEST_F(ProgramSaveDesktopTest, WindowAndFullScreenCapturesOfTheStartDialogAreSavedByTheFooterAndByCtrlS) {
    const RootPoint origin = Desktop().PrimaryOrigin();
    ShowPaper(origin.x + 300, 200);
    struct Case {
        const char* name;
        Capture capture;
        bool byFooter;
        int width, height;  // of the saved picture; 0: not checked
    };
    const Case cases[] = {{"window-ctrl-s", Capture::kWindow, false, 0, 0},
                          {"window-footer", Capture::kWindow, true, 0, 0},
                          {"fullscreen-ctrl-s", Capture::kFullScreen, false, 2560, 1024},
                          {"fullscreen-footer", Capture::kFullScreen, true, 2560, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDownloads();
        CaptureFromTheStartDialog(c.capture, std::string("run-") + c.name);
        if (HasFatalFailure()) return;
        MapTheEditorWhereItIs();
        Shot(std::string("editor-") + c.name);
        if (c.byFooter) {
            ClickOnFooter(kSave);
        } else {
            Chord(XK_Control_L, XK_s);
        }
        const auto code = run_->WaitForExit(std::chrono::seconds(20));
        if (!code) Shot(std::string("still-open-") + c.name);
        ASSERT_EQ(code, 1) << "the program did not end after the save";
        const auto files = Downloads();
        ASSERT_EQ(files.size(), 1u) << "the saved picture is not in the downloads folder";
        EXPECT_EQ(files[0].extension(), ".png");
        EXPECT_NE(BrowserWasGiven().find(files[0].filename().string()), std::string::npos) << BrowserWasGiven();
        EXPECT_TRUE(run_->Logged("Exiting by Save command (screenshot was not edited)")) << run_->Log();
        cairo_surface_t* saved = cairo_image_surface_create_from_png(files[0].c_str());
        ASSERT_EQ(cairo_surface_status(saved), CAIRO_STATUS_SUCCESS);
        if (c.width) {
            EXPECT_EQ(cairo_image_surface_get_width(saved), c.width);
            EXPECT_EQ(cairo_image_surface_get_height(saved), c.height);
        } else {
            // The clicked window: about its size, and its colour in the middle.
            EXPECT_GE(cairo_image_surface_get_width(saved), 600);
            EXPECT_LT(cairo_image_surface_get_width(saved), 700);
            const int w = cairo_image_surface_get_width(saved), h = cairo_image_surface_get_height(saved);
            EXPECT_TRUE(Near(PixelOf(saved, w / 2, h / 2), kPaperColour)) << std::hex << PixelOf(saved, w / 2, h / 2).value_or(0);
        }
        cairo_surface_destroy(saved);
    }
}

// A picture that can't be copied into the temporary folder stays on screen
// without a file: saving asks for one. Started with the picture alone, the
// program has no downloads folder, so the copy goes onto the Desktop.
TEST_F(ProgramSaveDesktopTest, APictureWithoutAFileIsSavedThroughTheFileChooserAsPngOrJpeg) {
    struct Case {
        const char* name;
        bool jpeg;
    };
    for (const Case c : {Case{"annotated.png", false}, Case{"annotated.jpg", true}}) {
        SCOPED_TRACE(c.name);
        const auto root = folder_ / (std::string("run-") + c.name);
        run_ = std::make_unique<ProgramRun>(Desktop(), root);
        // No temporary folder can be made (where it would go is a file), and
        // the log goes to the program's own data folder instead.
        std::filesystem::remove_all(run_->TempFolder());
        std::ofstream(run_->TempFolder()) << "not a folder";
        std::filesystem::create_directories(run_->Home() / ".local/share/Korvel/Korvel.Vimo.2");
        const auto picture = folder_ / "green.png";
        ASSERT_TRUE(WritePicture(picture, 0x20A040, 640, 400));
        ASSERT_TRUE(run_->Start({picture.string()}));
        ASSERT_TRUE(WaitForEditor()) << "no editor for the picture";
        MapTheEditorWhereItIs();

        // A text in the middle: it becomes the saved picture's comment.
        ClickOnStrip(kTextTool);
        ASSERT_TRUE(Desktop().WaitForStillScreen());
        Shot(std::string("text-tool-") + c.name);
        const RootPoint centre = ViewCentre();
        Desktop().Click(centre.x - 100, centre.y);
        ASSERT_TRUE(run_->WaitForLog("Object created: text")) << run_->Log();
        ASSERT_TRUE(Desktop().WaitForStillScreen());
        RunXdotool({"type --delay 20 'Note 42'"});
        ASSERT_TRUE(Desktop().WaitForStillScreen());
        Shot(std::string("typed-") + c.name);

        Chord(XK_Control_L, XK_s);
        const auto chooser = run_->WaitForWindow([&](XWindow w) { return w != editor_; }, std::chrono::seconds(20));
        ASSERT_TRUE(chooser) << "no file chooser came up";
        ASSERT_TRUE(WaitUntil([&] { return Desktop().HasFocus(*chooser); })) << "the chooser has no focus";
        ASSERT_TRUE(Desktop().WaitForStillScreen());
        Shot(std::string("chooser-") + c.name);
        // The chooser opens in the program's working folder; a plain name
        // typed there meets no completion of a longer path on the way.
        const auto target = root / c.name;
        std::filesystem::remove(target);
        RunXdotool({"key ctrl+a", std::string("type --delay 20 '") + c.name + "'"});
        ASSERT_TRUE(Desktop().WaitForStillScreen());
        Shot(std::string("named-") + c.name);
        // The first Return may only take the chooser's completion of the name.
        RunXdotool({"key Return"});
        if (!WaitUntil([&] { return !run_->Viewable(*chooser); }, std::chrono::seconds(3))) RunXdotool({"key Return"});

        const auto code = run_->WaitForExit(std::chrono::seconds(20));
        if (!code) Shot(std::string("still-open-") + c.name);
        ASSERT_EQ(code, 1) << "the program did not end after the save";
        EXPECT_TRUE(run_->Logged("Exiting by Save command (screenshot was edited)")) << run_->Log();
        ASSERT_TRUE(std::filesystem::exists(target)) << "nothing written where the chooser was told";
        // The copy on the Desktop, under the same name.
        EXPECT_TRUE(std::filesystem::exists(run_->Home() / "Desktop" / c.name)) << run_->Log();

        const std::string bytes = ReadText(target);
        if (c.jpeg) {
            ASSERT_GE(bytes.size(), 3u);
            EXPECT_EQ(bytes.substr(0, 3), std::string("\xFF\xD8\xFF")) << "not written as JPEG";
            const auto decoded = platform::DecodeJpeg(
                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->Width(), 640);
            EXPECT_EQ(decoded->Height(), 400);
            EXPECT_TRUE(Near(PixelOf(decoded->surface.get(), 600, 30), 0x20A040, 12));
            continue;
        }
        cairo_surface_t* saved = cairo_image_surface_create_from_png(target.c_str());
        ASSERT_EQ(cairo_surface_status(saved), CAIRO_STATUS_SUCCESS) << "not a PNG";
        EXPECT_EQ(cairo_image_surface_get_width(saved), 640);
        EXPECT_EQ(cairo_image_surface_get_height(saved), 400);
        EXPECT_TRUE(Near(PixelOf(saved, 600, 30), 0x20A040, 2)) << std::hex << PixelOf(saved, 600, 30).value_or(0);
        cairo_surface_destroy(saved);
        const auto texts = PngTexts(target);
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->count("Software"), 1u);
        EXPECT_FALSE(texts->count("Software") && texts->at("Software").empty());
        EXPECT_EQ(texts->count("Comment") ? texts->at("Comment") : std::string(), "Note 42");
    }
}

}  // namespace
}  // namespace desktop

#endif
