// The editor view on the real desktop: a picture annotated with the real
// pointer and keyboard, a text typed in place, a picture copied to and
// pasted from another client, and a file dropped by another client.

#include "desktop_backend_test.h"

#include "app/view/clipboard_formats.h"
#include "app/view/fake_frame.h"
#include "app/view/pictrix_view.h"

#include "editor/surface.h"
#include "platform/win/clipboard.h"
#include "platform/win/message.h"
#include "platform/win/text.h"
#include "platform/win/window.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace desktop {
namespace {

// The title is more than decoration: SetUp and the drop test look the frame up by it among the
// window manager's clients, so it must not match another window's name.
constexpr wchar_t kTitle[] = L"Pictrix view on the desktop";
// The two halves MakePicture paints, as bytes: 0.1, 0.2 and 0.6 of 255 round to 1A, 33 and 99. The
// yellow is 1.0, 0.85 and 0.1 in the same way, and the two must change together with the fractions
// there.
constexpr std::uint32_t kBlue = 0x1A3399;
constexpr std::uint32_t kYellow = 0xFFD91A;

// Compares channel by channel with a slack of 8: 0x223399 still counts as 0x1A3399, 0x233399 does
// not. A pixel that could not be read is near nothing, so a negated Near also holds for it.
bool Near(std::optional<std::uint32_t> pixel, std::uint32_t expected) {
    if (!pixel) return false;
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((*pixel >> shift) & 0xFF);
        const int b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > 8) return false;
    }
    return true;
}

// A file that cannot be opened reads as an empty string, which Run takes as "no status written".
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A picture of width × height: a dark blue left half, a yellow right half.
CairoEditor::Surface MakePicture(int width, int height) {
    CairoEditor::Surface picture(width, height);
    cairo_t* context = cairo_create(picture.GetCairoSurface());
    cairo_set_source_rgb(context, 0.1, 0.2, 0.6);
    cairo_rectangle(context, 0, 0, width / 2.0, height);
    cairo_fill(context);
    cairo_set_source_rgb(context, 1.0, 0.85, 0.1);
    cairo_rectangle(context, width / 2.0, 0, width - width / 2.0, height);
    cairo_fill(context);
    cairo_destroy(context);
    // Cairo may still hold drawing back; the flush brings it into the surface's memory before
    // anyone reads the pixels directly.
    cairo_surface_flush(picture.GetCairoSurface());
    return picture;
}

// A solid green PNG file of another program.
void WriteGreenPng(const std::filesystem::path& path, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* context = cairo_create(surface);
    // As bytes this is 0x00CC33, the colour the paste and drop tests look for on the screen.
    cairo_set_source_rgb(context, 0.0, 0.8, 0.2);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_write_to_png(surface, path.string().c_str());
    cairo_surface_destroy(surface);
}

// The view's message filters, kept in the order they were added, which is also the order
// PumpWithFilters offers them a message. The pointers are borrowed, so a filter has to be taken
// out before it dies.
class Filters : public MainMessageFilter {
public:
    void AddMessageFilter(WTL::CMessageFilter* filter) override { list.push_back(filter); }
    void RemoveMessageFilter(WTL::CMessageFilter* filter) override {
        const auto found = std::find(list.begin(), list.end(), filter);
        if (found != list.end()) list.erase(found);
    }
    std::vector<WTL::CMessageFilter*> list;
};

class ViewDesktopTest : public DesktopBackendTest {
protected:
    Options DesktopOptions() const override {
        Options options = ProfileOptions();
        options.clipboardManager = true;
        return options;
    }

    // Builds the view in a real frame window and returns only once the picture is visible, so a
    // test can read and click the screen at once. The window comes first because the view is
    // created inside it; the editor needs the view, and the tools need the editor.
    void SetUp() override {
        DesktopBackendTest::SetUp();
        // A failed ASSERT in the base's SetUp leaves only that function, so without this check the
        // windows would be made on a desktop that never started.
        if (HasFatalFailure()) return;
        folder_ = OutputDirectory() / ("view-" + ProfileName() + "-" + TestName());
        // Emptied first, so that a status or picture left by an earlier run cannot be read as this
        // run's result.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        frame_.window = MakeColourWindow(0x404040, RECT{120, 100, 120 + 520, 100 + 400},
                                         WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, kTitle);
        ASSERT_TRUE(frame_.window);
        view_ = std::make_unique<CPictrixView>();
        viewWindow_ = view_->CreateView(frame_.window);
        ASSERT_TRUE(viewWindow_);
        view_->SetMessageFilterHost(&filters_);
        RECT client{};
        GetClientRect(frame_.window, &client);
        ::MoveWindow(viewWindow_, 0, 0, client.right, client.bottom, TRUE);

        editor_ = std::make_shared<CairoEditor::VectorEditor>(300, 200, view_.get(), view_.get());
        CairoEditor::Surface picture = MakePicture(300, 200);
        editor_->SetImage(picture.GetCairoSurface());
        frame_.editor = editor_;
        // The tools read and keep their options through the editor, so they get it before the view
        // is linked to them below.
        for (GlobalTool* tool : frame_.GlobalTools()) tool->SetOptionStore(editor_);
        view_->SetFrame(&frame_);
        view_->AttachEditor(editor_);
        view_->LinkGlobalTools(frame_.GlobalTools());
        view_->InvalidateOnce();
        // The frame hands its focus to the view, as the program's frame does.
        ::SetFocus(viewWindow_);

        ASSERT_TRUE(PumpUntil([&] { return Desktop().FindClientByName(platform::WideToUtf8(kTitle)).has_value(); }))
            << "the window manager never listed the frame";
        // One point in each half: the picture is 300 wide and changes colour at 150, so x = 40
        // must be blue and x = 260 yellow. A picture that is shifted far or only partly painted
        // does not pass.
        ASSERT_TRUE(PumpUntil([&] { return Near(CanvasPixel(40, 100), kBlue) && Near(CanvasPixel(260, 100), kYellow); }))
            << "the picture never reached the screen";
    }

    // The view goes first, while the editor it was attached to still lives. The frame shares
    // ownership of the editor, so both references have to be dropped before it is freed, and all
    // of it before the base closes the desktop.
    void TearDown() override {
        view_.reset();
        editor_.reset();
        frame_.editor.reset();
        DesktopBackendTest::TearDown();
    }

    // The main loop of the program: the frame's filters, then dispatch.
    void PumpWithFilters() {
        MSG message;
        // The limit returns control to the waiting condition and its deadline even if handling
        // messages keeps producing new ones.
        for (int count = 0; count < 10000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++count) {
            // A copy, because a filter may add or remove filters while it handles the message,
            // which would invalidate the iterators of the live list.
            const std::vector<WTL::CMessageFilter*> offered = filters_.list;
            // The first filter that takes the message ends its journey: later filters are not
            // asked, and it is neither translated nor dispatched.
            if (std::any_of(offered.begin(), offered.end(), [&](auto* f) { return f->PreTranslateMessage(&message); }))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The view lives on this thread, so input sent to the X server has an effect only while
    // messages are pumped; a wait without pumping would run into its deadline.
    bool PumpFilteredUntil(const std::function<bool()>& condition) {
        return WaitUntil(condition, kDefaultDeadline, [&] { PumpWithFilters(); });
    }

    // A canvas point as an X root position.
    RootPoint CanvasRoot(double x, double y) {
        // Goes from canvas to the view's client area, then to the screen, then to the X root. The
        // viewport is asked anew each time, so a point stays right after a zoom; fractions of a
        // pixel are cut off.
        const CairoEditor::Point client = editor_->GetViewport().CanvasToWindow(CairoEditor::Point(x, y));
        POINT point{static_cast<int>(client.x), static_cast<int>(client.y)};
        ::ClientToScreen(viewWindow_, &point);
        return Root(point);
    }
    std::optional<std::uint32_t> CanvasPixel(double x, double y) {
        const RootPoint root = CanvasRoot(x, y);
        return Desktop().Pixel(root.x, root.y);
    }
    void ClickCanvas(double x, double y) {
        const RootPoint at = CanvasRoot(x, y);
        Desktop().Click(at.x, at.y);
    }
    // Draws with the real pointer, in steps, as a hand would.
    void DragCanvas(double x0, double y0, double x1, double y1) {
        // Both ends are fixed before the button goes down, so the target stays put even if the
        // view moves its viewport during the drag.
        const RootPoint from = CanvasRoot(x0, y0);
        const RootPoint to = CanvasRoot(x1, y1);
        Desktop().MovePointer(from.x, from.y);
        PumpWithFilters();
        Desktop().Button(1, true);
        PumpWithFilters();
        for (int step = 1; step <= 8; ++step) {
            // Multiplied before dividing, so the last step lands exactly on the end: from 100 to
            // 260 the steps are 120, 140 and so on up to 260. Pumping after each one lets the view
            // handle the moves along the way and not just the last.
            Desktop().MovePointer(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8);
            PumpWithFilters();
        }
        // The release is not pumped here; callers wait with PumpFilteredUntil for what the drag
        // should have made.
        Desktop().Button(1, false);
    }
    unsigned Count() const { return editor_->GetScene().GetCount(); }
    std::string NewestType() const {
        // The scene keeps the newest object at the front, so after a paste this is the pasted one.
        return Count() ? editor_->GetScene().GetObjects().front()->GetTypeName() : std::string();
    }

    // Runs another client through the shell, answering our selections
    // meanwhile; its exit status, or -1 when it did not end in time.
    int Run(const std::string& command) {
        // The shell writes the command's exit status to a file, which is read once the shell has
        // ended.
        ChildProcess* child = Desktop().Spawn({"sh", "-c", command + "; echo $? > " + (folder_ / "status").string()});
        // A client such as xclip asks this very process for the clipboard's content. Blocking here
        // would leave it without an answer and both sides waiting, so messages are pumped while it
        // runs.
        if (!child || !WaitUntil([&] { return !child->Running(); }, kDefaultDeadline, [&] { PumpWithFilters(); }))
            return -1;
        const std::string status = ReadText(folder_ / "status");
        return status.empty() ? -1 : std::atoi(status.c_str());
    }

    std::filesystem::path folder_;
    view_testing::FakeFrame frame_;
    Filters filters_;
    std::unique_ptr<CPictrixView> view_;
    std::shared_ptr<CairoEditor::VectorEditor> editor_;
    HWND viewWindow_ = nullptr;
};

TEST_F(ViewDesktopTest, TheRealPointerDrawsAndTheKeyboardDeletesAndTheWheelZooms) {
    ASSERT_TRUE(frame_.SelectToolByName(L"rectangle"));
    DragCanvas(40, 40, 200, 150);
    // Exactly one object: a drag broken into several strokes would fail here too.
    ASSERT_TRUE(PumpFilteredUntil([&] { return Count() == 1u; })) << "the drag made no object";
    EXPECT_EQ(NewestType(), "rectangle");
    const auto bounds = editor_->GetScene().GetObjects().front()->GetBounds();
    // Within a few pixels of where the pointer went, whatever the density.
    EXPECT_NEAR(bounds.left, 40, 4);
    EXPECT_NEAR(bounds.top, 40, 4);
    EXPECT_NEAR(bounds.right, 200, 4);
    EXPECT_NEAR(bounds.bottom, 150, 4);
    // The outline is on the screen: its left edge no longer shows the picture.
    EXPECT_TRUE(PumpFilteredUntil([&] { return !Near(CanvasPixel(bounds.left + 1, 95), kBlue); }));
    Shot("drawn");

    // Keys reach the view through the window that has the focus.
    Desktop().TapKey(XK_Delete);
    // Nothing selects the rectangle in between, so this also shows that a newly drawn object stays
    // selected.
    ASSERT_TRUE(PumpFilteredUntil([&] { return Count() == 0u; })) << "Delete did not remove the selected object";
    EXPECT_TRUE(PumpFilteredUntil([&] { return Near(CanvasPixel(bounds.left + 1, 95), kBlue); }));
    // The keypad's plus zooms in around the view.
    const double zoom = editor_->GetViewport().GetZoom();
    Desktop().TapKey(XK_KP_Add);
    EXPECT_TRUE(PumpFilteredUntil([&] { return editor_->GetViewport().GetZoom() > zoom; })) << "keypad plus did not zoom";
    // Ctrl and the real wheel zoom on around the pointer.
    const double keyZoom = editor_->GetViewport().GetZoom();
    const RootPoint over = CanvasRoot(150, 100);
    Desktop().MovePointer(over.x, over.y);
    // The pointer's new place is handled before the wheel turns, since the zoom is centred on it.
    PumpWithFilters();
    Desktop().Key(XK_Control_L, true);
    Desktop().Wheel(true);
    Desktop().Key(XK_Control_L, false);
    EXPECT_TRUE(PumpFilteredUntil([&] { return editor_->GetViewport().GetZoom() > keyZoom; })) << "Ctrl+wheel did not zoom";
    Shot("zoomed");
}

TEST_F(ViewDesktopTest, ATextTypedOnTheKeyboardIsCommittedByAClickElsewhere) {
    ASSERT_TRUE(frame_.SelectToolByName(L"text"));
    ClickCanvas(40, 60);
    ASSERT_TRUE(PumpFilteredUntil([&] { return view_->GetEditControlWindow() != nullptr; })) << "no text editor opened";
    HWND control = view_->GetEditControlWindow();
    // The keys go to whichever window has the focus, so typing starts only after the edit control
    // has it.
    EXPECT_TRUE(PumpFilteredUntil([&] { return GetFocus() == control; }));
    for (unsigned long key : {XK_n, XK_o, XK_t, XK_e, XK_space, XK_4, XK_2}) Desktop().TapKey(key);
    const std::wstring typed = L"note 42";
    // Waits for all seven characters; a click after fewer would commit a shortened text.
    ASSERT_TRUE(PumpFilteredUntil([&] { return GetWindowTextLengthW(control) == static_cast<int>(typed.size()); }))
        << "the typed keys never reached the edit control";
    Shot("typing");

    ClickCanvas(260, 180);
    ASSERT_TRUE(PumpFilteredUntil([&] { return view_->GetEditControlWindow() == nullptr; }));
    std::vector<std::string> texts;
    editor_->CollectTexts(texts);
    EXPECT_EQ(texts, std::vector<std::string>{"note 42"});
    // The handle was kept from before the commit to show that the control is destroyed and not
    // merely forgotten by the view.
    EXPECT_FALSE(IsWindow(control));
    PumpWithFilters();
    Shot("committed");
}

TEST_F(ViewDesktopTest, APictureGoesToAnotherClientAndOneComesBackFromIt) {
    ASSERT_TRUE(frame_.SelectToolByName(L"rectangle"));
    DragCanvas(30, 30, 120, 100);
    ASSERT_TRUE(PumpFilteredUntil([&] { return Count() == 1u; }));
    // Copies the rectangle just drawn, which is still selected.
    view_->CopySelection();
    ASSERT_TRUE(PumpFilteredUntil([&] { return Desktop().SelectionOwned("CLIPBOARD"); }));

    const auto targets = folder_ / "targets.txt";
    ASSERT_EQ(Run("xclip -selection clipboard -t TARGETS -o > " + targets.string()), 0);
    EXPECT_NE(ReadText(targets).find("image/png"), std::string::npos) << ReadText(targets);
    const auto copied = folder_ / "copied.png";
    ASSERT_EQ(Run("xclip -selection clipboard -t image/png -o > " + copied.string()), 0);
    cairo_surface_t* read = cairo_image_surface_create_from_png(copied.string().c_str());
    EXPECT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS) << "xclip did not get a PNG";
    // The rectangle spans 90 by 70 canvas units, from (30, 30) to (120, 100). The copy may be
    // larger, as the outline's width can reach past those bounds.
    EXPECT_GE(cairo_image_surface_get_width(read), 90);
    EXPECT_GE(cairo_image_surface_get_height(read), 70);
    cairo_surface_destroy(read);

    // Another client takes the clipboard with a picture of its own.
    const auto offered = folder_ / "offered.png";
    WriteGreenPng(offered, 60, 40);
    // With -quiet xclip stays in the foreground as our child and goes on serving the picture. It
    // is not waited for, because it has to be alive when the view pastes.
    ASSERT_TRUE(Desktop().Spawn({"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i", offered.string()}));
    // Our own object format has to disappear first: while it is still offered, the clipboard is
    // ours and a paste could bring back the rectangle instead of the picture.
    ASSERT_TRUE(PumpFilteredUntil([&] { return !IsClipboardFormatAvailable(GetObjectClipboardFormat()) && view_->CanPaste(); }))
        << "the other client's picture was never offered";
    view_->Paste();
    ASSERT_EQ(Count(), 2u);
    EXPECT_EQ(NewestType(), "image");
    const auto bounds = editor_->GetScene().GetObjects().front()->GetBounds();
    EXPECT_NEAR(bounds.right - bounds.left, 60, 1);
    EXPECT_NEAR(bounds.bottom - bounds.top, 40, 1);
    const double x = (bounds.left + bounds.right) / 2, y = (bounds.top + bounds.bottom) / 2;
    EXPECT_TRUE(PumpFilteredUntil([&] { return Near(CanvasPixel(x, y), 0x00CC33); })) << "the pasted picture is not shown";
    Shot("pasted");
}

TEST_F(ViewDesktopTest, AFileDroppedByAnotherClientBecomesAPictureWhereItFell) {
    // The window accepts drops only from here on, so this has to precede the other client's drag.
    ASSERT_EQ(view_->RegisterDropTarget(), S_OK);
    // The space in the name is deliberate work for the path: it has to be quoted for the shell
    // below and survive the transfer between the clients.
    const auto file = folder_ / "dropped picture.png";
    WriteGreenPng(file, 50, 30);
    // The source is given the X id of the frame, the top-level window, and not that of the view
    // inside it.
    const auto xid = Desktop().FindClientByName(platform::WideToUtf8(kTitle));
    ASSERT_TRUE(xid);
    const RootPoint at = CanvasRoot(150, 100);
    const auto log = folder_ / "source.log";
    const std::string tool = std::string(PICTRIX_DESKTOP_TOOLS_DIR) + "/pictrix_test_xdnd_source";
    // Run pumps messages while the tool works, which lets the view answer the drag's messages; the
    // tool's output goes to the log for the checks and failure texts.
    EXPECT_EQ(Run(tool + " " + std::to_string(*xid) + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " '" +
                  file.string() + "' > " + log.string() + " 2>&1"),
              0)
        << ReadText(log);
    EXPECT_NE(ReadText(log).find("finished 1 XdndActionCopy"), std::string::npos) << ReadText(log);
    ASSERT_TRUE(PumpFilteredUntil([&] { return Count() == 1u; })) << "the drop made no object";
    EXPECT_EQ(NewestType(), "image");
    const auto bounds = editor_->GetScene().GetObjects().front()->GetBounds();
    EXPECT_NEAR(bounds.right - bounds.left, 50, 1);
    EXPECT_NEAR(bounds.bottom - bounds.top, 30, 1);
    // It lands at the drop's point (within the view's scale), not at a corner.
    EXPECT_NEAR(bounds.left, 150, 30);
    EXPECT_NEAR(bounds.top, 100, 30);
    // Half of 50 by 30, so the middle of the dropped picture.
    EXPECT_TRUE(PumpFilteredUntil([&] { return Near(CanvasPixel(bounds.left + 25, bounds.top + 15), 0x00CC33); }));
    Shot("dropped");
    // Withdrawn while the view and its window still exist, before TearDown destroys them.
    view_->RevokeDropTarget();
}

}  // namespace
}  // namespace desktop
