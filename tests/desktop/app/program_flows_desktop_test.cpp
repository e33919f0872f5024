// The program's own flows on the private desktop, driven from outside as a
// person would: a capture of each kind started from the command line or the
// start dialog, annotating with the pointer, undo and redo, zoom, saving,
// copying with the picture still on the clipboard after the program ended,
// pictures named on the command line and the question asked when closing
// an annotated picture.

#include "program_desktop_fixture.h"

#ifdef PICTRIX_PROGRAM

using namespace panel_commands;

namespace desktop {
namespace {

class ProgramFlowsDesktopTest : public ProgramDesktopTest {};

TEST_F(ProgramFlowsDesktopTest, TheStartDialogShowsAndEscapeEndsTheProgram) {
    ASSERT_TRUE(run_->Start(Arguments({})));
    const auto dialog = run_->WaitForWindow([](XWindow) { return true; }, std::chrono::seconds(20));
    ASSERT_TRUE(dialog) << "the start dialog never showed";
    ASSERT_TRUE(WaitUntil([&] { return Desktop().HasFocus(*dialog); }));
    ASSERT_TRUE(Desktop().WaitForStillScreen());
    Shot("start-dialog");
    Desktop().TapKey(XK_Escape);
    EXPECT_EQ(run_->WaitForExit(), 0) << "a cancelled start ends the program without an editor";
    EXPECT_TRUE(run_->Logged("Show welcome dialog"));
    EXPECT_TRUE(run_->Logged("User canceled"));
}

TEST_F(ProgramFlowsDesktopTest, AnAreaCaptureIsAnnotatedUndoneRedoneZoomedAndSaved) {
    // The bare desktop is captured: no other window can come above the editor.
    const RootPoint origin = Desktop().PrimaryOrigin();
    const std::uint32_t background = Desktop().Pixel(origin.x + 600, 400).value_or(0);
    ASSERT_TRUE(run_->Start(Arguments({"-action", "CaptureArea"})));
    ASSERT_TRUE(WaitUntil([&] { return Desktop().OverrideRedirectShown(2560, 1024); }, std::chrono::seconds(20)))
        << "the capture's overlay never showed";
    Shot("overlay");
    DragInView(RootPoint{origin.x + 400, 260}, RootPoint{origin.x + 800, 560});
    ASSERT_TRUE(WaitForEditor()) << "no editor after the capture";
    ASSERT_TRUE(WaitUntil([&] { return Near(Desktop().Pixel(ViewCentre().x, ViewCentre().y), background); }))
        << "the captured picture is not shown";
    Shot("captured");
    // Shown over the very pixels it was taken from: the view's own colour
    // just outside the area, the picture just inside it (to the step in
    // which the window manager places windows at a GDK scale).
    const int step = Desktop().CurrentOptions().gdkScale - 1;
    const std::uint32_t around = Desktop().Pixel(origin.x + 380, 400).value_or(0);
    EXPECT_FALSE(Near(around, background)) << "the view does not reach left of the area";
    const int in = step, out = step + 1;
    for (const RootPoint p : {RootPoint{400 + in, 260 + in}, RootPoint{799 - in, 559 - in}})
        EXPECT_EQ(Desktop().Pixel(origin.x + p.x, p.y), background) << "inside at " << p.x << "," << p.y;
    for (const RootPoint p : {RootPoint{400 - out, 400}, RootPoint{600, 260 - out}, RootPoint{799 + out, 400},
                              RootPoint{600, 559 + out}})
        EXPECT_EQ(Desktop().Pixel(origin.x + p.x, p.y), around) << "outside at " << p.x << "," << p.y;

    // An arrow across the middle, in the default tool.
    const RootPoint centre = ViewCentre();
    ClickOnStrip(kArrowTool);
    DragInView(RootPoint{centre.x - 120, centre.y + 60}, RootPoint{centre.x + 60, centre.y - 40});
    const RootPoint onArrow{centre.x - 30, centre.y + 10};
    ASSERT_TRUE(WaitUntil([&] { return !Near(Desktop().Pixel(onArrow.x, onArrow.y), background); }))
        << "the arrow was not drawn";
    Shot("arrow");
    Chord(XK_Control_L, XK_z);
    EXPECT_TRUE(WaitUntil([&] { return Near(Desktop().Pixel(onArrow.x, onArrow.y), background); })) << "undo left the arrow";
    Shot("undone");
    Chord(XK_Control_L, XK_y);
    EXPECT_TRUE(WaitUntil([&] { return !Near(Desktop().Pixel(onArrow.x, onArrow.y), background); })) << "redo lost it";

    // Zooming in makes the picture wider on the screen.
    const int before = ColouredWidth(background);
    Chord(XK_Control_L, XK_equal);
    EXPECT_TRUE(WaitUntil([&] { return ColouredWidth(background) > before + 20; })) << before;
    Shot("zoomed");

    // Saved, handed to the browser through the downloads folder, and the program ends.
    Chord(XK_Control_L, XK_s);
    EXPECT_EQ(run_->WaitForExit(std::chrono::seconds(20)), 1);
    const auto files = Downloads();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".png");
    EXPECT_NE(BrowserWasGiven().find(files[0].filename().string()), std::string::npos) << BrowserWasGiven();
    cairo_surface_t* saved = cairo_image_surface_create_from_png(files[0].c_str());
    EXPECT_EQ(cairo_image_surface_get_width(saved), 400);
    EXPECT_EQ(cairo_image_surface_get_height(saved), 300);
    cairo_surface_destroy(saved);
}

TEST_F(ProgramFlowsDesktopTest, AnAreaAtTheTopEdgeLeavesTheEditorsTitleBarOnTheScreen) {
    const RootPoint origin = Desktop().PrimaryOrigin();
    ASSERT_TRUE(run_->Start(Arguments({"-action", "CaptureArea"})));
    ASSERT_TRUE(WaitUntil([&] { return Desktop().OverrideRedirectShown(2560, 1024); }, std::chrono::seconds(20)))
        << "the capture's overlay never showed";
    DragInView(RootPoint{origin.x + 400, 10}, RootPoint{origin.x + 800, 310});
    ASSERT_TRUE(WaitForEditor()) << "no editor after the capture";
    Shot("editor");
    const std::vector<long> frame = Desktop().FrameExtents(editor_);
    ASSERT_EQ(frame.size(), 4u) << "the window manager gave no frame";
    EXPECT_GT(frame[2], 0) << "no title bar";
    EXPECT_GE(area_.y - frame[2], 0) << "the title bar is above the screen";
    EXPECT_GE(area_.x - frame[0], origin.x) << "the frame is off the monitor's left edge";
}

TEST_F(ProgramFlowsDesktopTest, PicturesNamedOnTheCommandLineAreShown) {
    struct Case {
        const char* name;
        std::uint32_t colour;
    };
    for (const Case c : {Case{"green.png", 0x20A040}, Case{"orange.jpg", 0xE08020}}) {
        SCOPED_TRACE(c.name);
        const auto file = folder_ / c.name;
        ASSERT_TRUE(WritePicture(file, c.colour, 640, 400));
        run_ = std::make_unique<ProgramRun>(Desktop(), folder_ / (std::string("run-") + c.name));
        ASSERT_TRUE(run_->Start({file.string()}));
        ASSERT_TRUE(WaitForEditor()) << "no editor for " << c.name;
        EXPECT_TRUE(WaitUntil([&] { return Near(Desktop().Pixel(ViewCentre().x, ViewCentre().y), c.colour, 12); }))
            << std::hex << Desktop().Pixel(ViewCentre().x, ViewCentre().y).value_or(0);
        Shot(std::string("opened-") + c.name);
        run_->Stop();
    }
}


TEST_F(ProgramFlowsDesktopTest, TheStartDialogsWindowAndDelayedFullScreenCapturesOpenTheEditor) {
    const RootPoint origin = Desktop().PrimaryOrigin();
    ShowPaper(origin.x + 300, 200);
    struct Case {
        const char* name;
        std::vector<unsigned long> keys;  // Area has the focus first
        const char* logged;
    };
    const Case cases[] = {{"window", {XK_Tab, XK_Return}, "Window screenshot taken"},
                          {"fullscreen", {XK_Tab, XK_Tab, XK_Return}, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run_ = std::make_unique<ProgramRun>(Desktop(), folder_ / (std::string("run-") + c.name));
        ASSERT_TRUE(run_->Start(Arguments({})));
        const auto dialog = run_->WaitForWindow([](XWindow) { return true; }, std::chrono::seconds(20));
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(WaitUntil([&] { return Desktop().HasFocus(*dialog); }));
        for (unsigned long key : c.keys) Desktop().TapKey(key);
        if (std::string(c.name) == "window") {
            ASSERT_TRUE(WaitUntil([&] { return Desktop().OverrideRedirectShown(2560, 1024); }, std::chrono::seconds(20)));
            Desktop().MovePointer(origin.x + 590, 390);
            Desktop().MovePointer(origin.x + 600, 400);
            Shot("window-hover");
            Desktop().Click(origin.x + 600, 400);
        }
        // The full screen is taken when its countdown has run out; the dialog is gone first.
        ASSERT_TRUE(WaitUntil([&] { return !run_->Viewable(*dialog); }, std::chrono::seconds(20)));
        ASSERT_TRUE(WaitForEditor()) << "no editor after the " << c.name << " capture";
        Shot(std::string("editor-") + c.name);
        if (c.logged) {
            EXPECT_TRUE(run_->WaitForLog(c.logged));
        }
        run_->Stop();
    }
}

TEST_F(ProgramFlowsDesktopTest, CopyLeavesThePictureOnTheClipboardAfterTheProgramEnded) {
    ASSERT_TRUE(run_->Start(Arguments({"-action", "CaptureScreen"})));
    ASSERT_TRUE(WaitForEditor()) << "no editor after the full-screen capture";
    Shot("captured");
    ClickOnFooter(kCopy);
    EXPECT_EQ(run_->WaitForExit(std::chrono::seconds(20)), 1);
    EXPECT_NE(BrowserWasGiven().find("copy"), std::string::npos) << BrowserWasGiven();
    // Another client reads it from the clipboard manager.
    const auto pasted = folder_ / "pasted.png";
    ChildProcess* xclip = Desktop().Spawn({"sh", "-c", "xclip -selection clipboard -t image/png -o > '" + pasted.string() + "'"});
    ASSERT_TRUE(xclip);
    ASSERT_TRUE(WaitUntil([&] { return !xclip->Running(); }));
    cairo_surface_t* read = cairo_image_surface_create_from_png(pasted.c_str());
    EXPECT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS) << "no picture on the clipboard";
    EXPECT_EQ(cairo_image_surface_get_width(read), 2560);
    EXPECT_EQ(cairo_image_surface_get_height(read), 1024);
    cairo_surface_destroy(read);
}

TEST_F(ProgramFlowsDesktopTest, ClosingAnAnnotatedCaptureAsksAndSaveHandsItOn) {
    ASSERT_TRUE(run_->Start(Arguments({"-action", "CaptureScreen"})));
    ASSERT_TRUE(WaitForEditor()) << "no editor after the full-screen capture";
    const RootPoint centre = ViewCentre();
    ClickOnStrip(kArrowTool);
    DragInView(RootPoint{centre.x - 80, centre.y + 40}, RootPoint{centre.x + 60, centre.y - 30});
    ASSERT_TRUE(run_->WaitForLog("Object created: arrow"));
    // Closing asks, Escape keeps it open, and Enter (Save) on the second question saves it.
    Chord(XK_Alt_L, XK_F4);
    ASSERT_TRUE(WaitForQuestion()) << "closing asked nothing";
    Shot("question");
    Desktop().TapKey(XK_Escape);
    EXPECT_TRUE(WaitUntil([&] { return run_->Windows().size() == 1u; })) << "Cancel did not keep the editor";
    EXPECT_TRUE(run_->Running());
    ASSERT_TRUE(WaitUntil([&] { return Desktop().HasFocus(editor_); })) << "the editor did not get the focus back";
    Chord(XK_Alt_L, XK_F4);
    ASSERT_TRUE(WaitForQuestion()) << "the second close asked nothing";
    Desktop().TapKey(XK_Return);
    EXPECT_EQ(run_->WaitForExit(std::chrono::seconds(20)), 1);
    const auto files = Downloads();
    ASSERT_EQ(files.size(), 1u) << "Save did not hand the picture on";
    EXPECT_NE(BrowserWasGiven().find(files[0].filename().string()), std::string::npos) << BrowserWasGiven();
}

}  // namespace
}  // namespace desktop

#endif
