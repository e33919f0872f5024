// The main frame on the headless desktop: creation and destruction, tool
// selection, layout and title.

#include "frame_test_support.h"

#include "app/panels/panel_commands.h"
#include "app/tools/find_tool_by_name.h"

#include "services/persistent_data.h"

#include "platform/win/gdi_device_caps.h"
#include "platform/win/mul_div.h"
#include "platform/win/window.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using frame_test::FrameTest;

// Counts what the frame asks of a tool it is handed.
class CountingTool : public GlobalTool {
public:
    // The base method is not called, so the object does nothing but count.
    void Activate() override { ++activations; }
    void Deactivate() override { ++deactivations; }
    int activations = 0;
    int deactivations = 0;
};

// Gives the window's rectangle in the parent's client coordinates. A RECT is laid out as two
// points, so mapping 2 points converts both corners in one call.
RECT WindowRectIn(HWND window, HWND parent) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The colour the editor paints around the picture, as bytes.
std::array<int, 3> OuterColour(CairoEditor::VectorEditor& editor) {
    // Four pixels square is enough, since one pixel is read back.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    static_cast<void>(editor.FillOuterBackground(surface, 0, 0, 4, 4));
    // This format keeps a pixel as one 32-bit number in the machine's byte order, so it is read
    // whole and taken apart by shifts. 0xFFC7D2DF, for example, gives {199, 210, 223}.
    const auto pixel = *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    // The surface owns the pixel memory, so it may be destroyed only after the value was copied
    // out.
    cairo_surface_destroy(surface);
    return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
            static_cast<int>(pixel & 0xFF)};
}

std::wstring WindowText(HWND window) {
    // The buffer starts as zeros, so a window without text gives an empty string; a text of 512
    // characters or more would be cut.
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return text;
}

class MainFrameTest : public FrameTest {
protected:
    Tool* Named(const char* name) { return FindToolByName(frame_->GetGlobalTools(), name); }
    std::string ActiveName() { return frame_->GetActiveTool()->GetName(); }
};

TEST_F(MainFrameTest, CreationBuildsTheViewAndPanelsAndKeepsTheFrameDisabledUntilThePictureIsShown) {
    ASSERT_TRUE(CreateFrame());
    wchar_t className[256] = {};
    ::GetClassNameW(frame_->m_hWnd, className, 256);
    EXPECT_STREQ(className, kMainFrameClassName);
    for (HWND child : {frame_->GetView().m_hWnd, frame_->GetToolbarPanel().GetToolbarWindow(),
                       frame_->GetContextPanel()->m_hWnd, frame_->GetFooterPanel().m_hWnd}) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(::GetParent(child), frame_->m_hWnd);
    }
    EXPECT_NE(MainFrameTestAccess::Accelerators(*frame_), nullptr);
    EXPECT_FALSE(::IsWindowEnabled(frame_->m_hWnd));
    const std::string log = Logged();
    const std::size_t starting = log.find("Starting app...");
    const std::size_t parsing = log.find("Parsing command line...");
    const std::size_t started = log.find("App started");
    // Only this position needs its own check. A missing line gives npos, the largest value, so if
    // one of the other two were absent, a comparison below would fail.
    ASSERT_NE(started, std::string::npos) << log;
    EXPECT_LT(starting, parsing);
    EXPECT_LT(parsing, started);

    OpenBlankDocument();
    EXPECT_TRUE(::IsWindowEnabled(frame_->m_hWnd)) << "the view's first paint enables the frame";
}

TEST_F(MainFrameTest, DestroyingTheWindowSavesTheSettingsAndEndsTheLoopWithCodeOne) {
    ASSERT_TRUE(CreateFrame());
    OpenBlankDocument();
    frame_->SetActiveTool(Named("pen"));
    // Set on the tool, not in the settings, so the value must be carried over to the record while
    // the window is being destroyed.
    frame_->GetActiveTool()->SetInt("width", 12);
    frame_->DestroyWindow();

    // Stays empty when no quit message arrives, which keeps a missing message apart from one with
    // code 0.
    std::optional<WPARAM> quitCode;
    MSG message{};
    // Messages are taken off the queue but not dispatched, which is enough to find the quit code
    // and leaves the queue empty.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) quitCode = message.wParam;
    }
    EXPECT_EQ(quitCode, std::optional<WPARAM>(1));
    PersistentData saved;
    // Read from the file into a fresh record, so the check proves that the width was written out
    // and not just held in memory.
    ASSERT_TRUE(saved.LoadFromFile()) << Logged();
    EXPECT_EQ(saved.MarkerWidth, "12");
}

TEST_F(MainFrameTest, ToolSelectionKeepsTheLastGlobalToolOtherThanCrop) {
    struct Case {
        std::vector<const char*> steps;  // null selects no tool
        std::string active;
        std::string lastGlobal;
        std::string remembered;
    };
    const std::vector<Case> cases = {
        {{"arrow", "crop"}, "crop", "arrow", "crop"},
        {{"arrow", "crop", nullptr}, "arrow", "arrow", "arrow"},
        {{"pen", "text"}, "text", "text", "text"},
        {{"crop", "star", "crop", nullptr}, "star", "star", "star"},
    };
    ASSERT_TRUE(CreateFrame());
    OpenBlankDocument();
    for (const Case& c : cases) {
        // Each case starts from the line tool, so its result does not depend on the case before.
        frame_->SetActiveTool(Named("line"));
        // Selecting null goes back to the last global tool. In crop, star, crop, null, neither
        // crop is remembered as that tool, so star is the one that returns.
        for (const char* step : c.steps) frame_->SetActiveTool(step ? Named(step) : nullptr);
        EXPECT_EQ(ActiveName(), c.active);
        EXPECT_EQ(frame_->GetLastGlobalTool()->GetName(), c.lastGlobal);
        EXPECT_EQ(frame_->GetSettingsRecord().ActiveTool, c.remembered);
        EXPECT_EQ(frame_->GetEditor()->GetCurrentTool(), c.active) << "the editor takes the tool";
    }
}

TEST_F(MainFrameTest, SelectingTheActiveToolAgainOrAToolWithoutEditorTellsOnlyWhatChanged) {
    ASSERT_TRUE(CreateFrame());
    CountingTool counting;
    // No document is opened in this test, so the tool change has to work without an editor.
    frame_->SetActiveTool(&counting);
    frame_->SetActiveTool(&counting);
    EXPECT_EQ(counting.activations, 1);
    EXPECT_EQ(counting.deactivations, 0);
    // Besides giving the one deactivation, this takes the local tool out of the frame, which would
    // otherwise keep a pointer to it after the test has ended.
    frame_->SelectToolQuietly(Named("arrow"));
    EXPECT_EQ(counting.deactivations, 1);
    EXPECT_EQ(ActiveName(), "arrow");
}

TEST_F(MainFrameTest, SelectingByNameFindsOnlyGlobalToolsAndTellsTheSubscribers) {
    ASSERT_TRUE(CreateFrame());
    OpenBlankDocument();
    frame_->SetActiveTool(Named("pen"));
    // The circle is known as "circle", so this name matches no global tool. A failed search
    // returns null and leaves the pen active.
    EXPECT_EQ(frame_->SelectToolByName(L"ellipse"), nullptr);
    EXPECT_EQ(frame_->SelectToolByName(L"Arrow"), nullptr) << "names are compared exactly";
    EXPECT_EQ(frame_->SelectToolByName(L"стрелка"), nullptr);
    EXPECT_EQ(ActiveName(), "pen");

    EXPECT_EQ(frame_->SelectToolByName(L"crop"), Named("crop"));
    // Crop is not a shape, so the strip keeps the shape it offered before.
    EXPECT_EQ(frame_->GetToolbarPanel().GetCurrentShapeTool()->GetName(), "rectangle");
    // With crop active the surroundings are painted a neutral grey; any leftover of it after the
    // change to the circle would show in the second colour check.
    EXPECT_EQ(OuterColour(*frame_->GetEditor()), (std::array<int, 3>{110, 110, 110}));
    EXPECT_EQ(frame_->SelectToolByName(L"circle"), Named("circle"));
    EXPECT_EQ(frame_->GetToolbarPanel().GetCurrentShapeTool()->GetName(), "circle")
        << "the tool strip heard of the change";
    EXPECT_EQ(OuterColour(*frame_->GetEditor()), (std::array<int, 3>{199, 210, 223}));
}

TEST_F(MainFrameTest, SubscribersAreToldInOrderOnceForEachTimeTheyWereAdded) {
    struct Subscriber : EditorFrameEventSubscriber {
        Subscriber(std::vector<int>& told, int id) : told(told), id(id) {}
        void OnActiveToolChanged(EditorFrameEventSubscriber*) override { told.push_back(id); }
        // The flag goes into the sign: subscriber 2 records -2 for true and 2 for false. One list
        // thus shows order, repetition and flag together.
        void OnToolOptionChanged(EditorFrameEventSubscriber*, bool flag) override { told.push_back(flag ? -id : id); }
        std::vector<int>& told;
        int id;
    };
    ASSERT_TRUE(CreateFrame());
    // A second picture attaches the view again; it must still hear each change once.
    Command(frame_commands::kFileNew);
    Command(frame_commands::kFileNew);
    std::vector<int> told;
    Subscriber first(told, 1);
    Subscriber twice(told, 2);
    Subscriber gone(told, 3);
    frame_->AddSubscriber(&first);
    frame_->AddSubscriber(&twice);
    // The list allows duplicates, and an object added twice is told twice in a row.
    frame_->AddSubscriber(&twice);
    frame_->AddSubscriber(&gone);
    frame_->RemoveSubscriber(&gone);
    // Removing a subscriber that is no longer listed must do nothing.
    frame_->RemoveSubscriber(&gone);
    frame_->NotifyActiveToolChanged(nullptr);
    frame_->NotifyToolOptionChanged(nullptr, true);
    // The first three entries come from the tool change, the negative ones from the option change
    // with its flag set. The removed subscriber 3 appears in neither.
    EXPECT_EQ(told, (std::vector<int>{1, 2, 2, -1, -2, -2}));
    // The subscribers are local objects, so they leave the list before they go out of scope; the
    // one added twice is removed twice.
    frame_->RemoveSubscriber(&first);
    frame_->RemoveSubscriber(&twice);
    frame_->RemoveSubscriber(&twice);
    const auto& listed = MainFrameTestAccess::Subscribers(*frame_);
    // Two documents were opened above, yet the view must be listed once, or it would hear each
    // change twice.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), &frame_->GetView()), 1);
}

TEST_F(MainFrameTest, AreaPromotionIsClearedByAnyToolNameButCrop) {
    ASSERT_TRUE(CreateFrame());
    MainFrameTestAccess::AreaPromo(*frame_) = true;
    // Calls the handler directly, so the flag is checked without a real change of tool.
    frame_->OnToolNameChanged(L"crop");
    EXPECT_TRUE(MainFrameTestAccess::AreaPromo(*frame_));
    frame_->OnToolNameChanged(L"arrow");
    EXPECT_FALSE(MainFrameTestAccess::AreaPromo(*frame_));
}

// Without ending the editing of the selected object first, the editor
// stayed in its editing state and the first drag with the new tool only
// deselected.
TEST_F(MainFrameTest, TheFirstDragAfterSwitchingToolsWhileAnObjectIsSelectedDrawsWithTheNewTool) {
    struct Case {
        const char* how;
        bool byToolStrip;
        const char* drawn;
    };
    const std::vector<Case> cases = {
        {"the tool strip's Shapes button", true, "rectangle"},
        {"a request by name", false, "circle"},
    };
    ASSERT_TRUE(CreateFrame());
    OpenBlankDocument();
    for (const Case& c : cases) {
        auto editor = frame_->GetEditor();
        // The frame is shared by both cases. Emptying the scene lets the counts 1 and 2 below hold
        // in the second case as well.
        editor->GetScene().Clear();
        frame_->SetActiveTool(Named("arrow"));
        DragInView(POINT{100, 100}, POINT{220, 160});
        ASSERT_EQ(editor->GetScene().GetCount(), 1u) << c.how;
        // The freshly drawn arrow stays selected, and that is the state the switch of tools has to
        // end.
        ASSERT_NE(editor->GetSelectedObject(), nullptr) << c.how;

        if (c.byToolStrip) {
            // The tool strip is named as the sender, so the command takes the path of a click on
            // its button.
            Command(panel_commands::kShapeTool, frame_->GetToolbarPanel().GetToolbarWindow());
        } else {
            static_cast<void>(frame_->SelectToolByName(L"circle"));
        }
        EXPECT_EQ(ActiveName(), c.drawn) << c.how;
        DragInView(POINT{300, 250}, POINT{420, 330});
        // A drag that merely deselected the arrow would leave the count at 1.
        EXPECT_EQ(editor->GetScene().GetCount(), 2u) << c.how;
        ASSERT_NE(editor->GetSelectedObject(), nullptr) << c.how;
    }
}

TEST_F(MainFrameTest, LayoutStacksStripPanelViewAndFooterAtEveryDensity) {
    for (UINT dpi : {96u, 144u, 192u}) {
        SCOPED_TRACE(dpi);
        // The density is set before the new frame is created, so the frame is laid out for it from
        // the start.
        backend_->SetMonitors({Monitor(dpi)});
        frame_ = std::make_unique<CMainFrame>();
        ASSERT_TRUE(CreateFrame());
        OpenBlankDocument();
        RECT client{};
        frame_->GetClientRect(&client);
        HWND frameWindow = frame_->m_hWnd;
        const RECT strip = WindowRectIn(frame_->GetToolbarPanel().GetToolbarWindow(), frameWindow);
        const RECT panel = WindowRectIn(frame_->GetContextPanel()->m_hWnd, frameWindow);
        const RECT view = WindowRectIn(frame_->GetView().m_hWnd, frameWindow);
        const RECT footer = WindowRectIn(frame_->GetFooterPanel().m_hWnd, frameWindow);
        EXPECT_EQ(strip.top, 0);
        EXPECT_EQ(panel.top, strip.bottom);
        // The panel is 34 pixels high at 96 dpi and grows with the density: 51 at 144 and 68 at
        // 192.
        EXPECT_EQ(panel.bottom - panel.top, ::MulDiv(34, static_cast<int>(dpi), 96));
        EXPECT_EQ(view.top, panel.bottom);
        // The view has no height of its own to check; it must fill what lies between panel and
        // footer without a gap or an overlap.
        EXPECT_EQ(view.bottom, footer.top);
        EXPECT_EQ(footer.bottom, client.bottom);
        for (const RECT& part : {strip, panel, view, footer}) {
            EXPECT_EQ(part.left, 0);
            EXPECT_EQ(part.right, client.right);
        }
        DestroyFrame();
    }
}

TEST_F(MainFrameTest, TheWindowNeverBecomesSmallerThanItsStripsNeed) {
    ASSERT_TRUE(CreateFrame());
    OpenBlankDocument();
    MINMAXINFO info{};
    ::SendMessageW(frame_->m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // Starts as a client area as wide as the strip wants to be. AdjustWindowRectEx then adds the
    // borders on both sides, which can make left negative, so the width is taken as right minus
    // left.
    RECT needed{0, 0, frame_->GetToolbarPanel().GetIdealWidth(), 0};
    ::AdjustWindowRectEx(&needed, frame_->GetStyle(), FALSE, frame_->GetExStyle());
    EXPECT_GE(info.ptMinTrackSize.x, needed.right - needed.left);
    const int strip = [&] {
        RECT rect{};
        ::GetWindowRect(frame_->GetToolbarPanel().GetToolbarWindow(), &rect);
        return rect.bottom - rect.top;
    }();
    // Strictly greater, because strip and panel together must still leave some height for the rest
    // of the window.
    EXPECT_GT(info.ptMinTrackSize.y, strip + ::MulDiv(34, 96, 96));
    // The window manager's frame, which resizes without asking, knows it too.
    const auto state = backend_->WindowState(NativeOf(frame_->m_hWnd));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->minimumSize.cx, info.ptMinTrackSize.x);
    EXPECT_EQ(state->minimumSize.cy, info.ptMinTrackSize.y);

    // Asks for far less than the minimum; the flags leave position and stacking alone, so only the
    // size is being tested.
    frame_->SetWindowPos(nullptr, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOMOVE);
    Pump();
    RECT window{};
    frame_->GetWindowRect(&window);
    EXPECT_GE(window.right - window.left, info.ptMinTrackSize.x);
    EXPECT_GE(window.bottom - window.top, info.ptMinTrackSize.y);
}

TEST_F(MainFrameTest, TheTitleNamesTheFileAndTheProduct) {
    struct Case {
        std::wstring file;
        std::wstring title;
    };
    // Both kinds of slash end the folder part, a bare name is kept whole, and an empty name still
    // gets the separator and the product.
    const std::vector<Case> cases = {
        {L"/tmp/shots/Shot.png", L"Shot.png - Korvel.Navia"},
        {L"C:\\tmp\\Shot.png", L"Shot.png - Korvel.Navia"},
        {L"Shot 1.png", L"Shot 1.png - Korvel.Navia"},
        {L"", L" - Korvel.Navia"},
    };
    ASSERT_TRUE(CreateFrame());
    for (const Case& c : cases) {
        // The files need not exist, as the title is made from the text of the path alone.
        MainFrameTestAccess::CurrentFile(*frame_) = c.file;
        frame_->UpdateTitle();
        EXPECT_EQ(WindowText(frame_->m_hWnd), c.title);
    }
}

TEST_F(MainFrameTest, TheRequestVerbRunsOnTheFirstShowOnly) {
    ASSERT_TRUE(CreateFrame());
    OpenBlankDocument();
    // Makes sure the first show is already over, since the verb set next must come too late to
    // run.
    ASSERT_TRUE(frame_->IsShown());
    // Another show (after a hide, say) must not carry out a verb again.
    MainFrameTestAccess::RequestVerb(*frame_) = L"close";
    frame_->ShowWindow(SW_HIDE);
    frame_->ShowWindow(SW_SHOW);
    Pump();
    EXPECT_TRUE(::IsWindow(frame_->m_hWnd));

    // A new frame has its first show still ahead, so the verb set before ShowFrame is carried out
    // this time.
    frame_ = std::make_unique<CMainFrame>();
    ASSERT_TRUE(CreateFrame());
    MainFrameTestAccess::RequestVerb(*frame_) = L"close";
    ShowFrame();
    EXPECT_EQ(frame_->m_hWnd, nullptr) << "\"close\" destroys the window at its first show";
}

TEST_F(MainFrameTest, ChildFiltersSeeMessagesBeforeTheAcceleratorsInTheOrderTheyWereAdded) {
    struct Filter : WTL::CMessageFilter {
        Filter(std::vector<int>& seen, int id, bool consume) : seen(seen), id(id), consume(consume) {}
        // Returning TRUE ends the handling of the message, so later filters and the accelerators
        // do not see it.
        BOOL PreTranslateMessage(MSG*) override {
            seen.push_back(id);
            return consume;
        }
        std::vector<int>& seen;
        int id;
        bool consume;
    };
    ASSERT_TRUE(CreateFrame());
    OpenBlankDocument();
    std::vector<int> seen;
    Filter first(seen, 1, false);
    Filter second(seen, 2, true);
    // Would consume the message if it were asked; it is removed before the message is sent, and
    // its id must not appear.
    Filter never(seen, 3, true);
    frame_->AddMessageFilter(&first);
    frame_->AddMessageFilter(&second);
    frame_->AddMessageFilter(&never);
    frame_->RemoveMessageFilter(&never);
    frame_->RemoveMessageFilter(&never);
    MSG message{};
    // The message is made by hand and passed straight to the frame, so nothing else in the queue
    // can reach the filters.
    message.hwnd = frame_->m_hWnd;
    message.message = WM_KEYDOWN;
    message.wParam = 'Z';
    // TRUE comes from the second filter. The first let the message pass, which is why both ids
    // were recorded.
    EXPECT_TRUE(frame_->PreTranslateMessage(&message));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    // The filters are local objects and must leave the frame's list before the test ends. With
    // them gone, the message gets as far as the accelerators.
    frame_->RemoveMessageFilter(&second);
    frame_->RemoveMessageFilter(&first);
    EXPECT_FALSE(frame_->PreTranslateMessage(&message)) << "Z alone is no accelerator";
}

}  // namespace
