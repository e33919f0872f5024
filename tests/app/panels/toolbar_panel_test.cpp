/*
 * Drives a ToolbarPanel with real mouse clicks and messages and checks what reaches the fake
 * frame. Build creates the parent window, routes its messages to the panel and then creates the
 * panel. A press travels from the toolbar to the parent as WM_COMMAND, from there into the panel,
 * and on to the frame's call record. Changes made elsewhere take the other way: a test sets the
 * frame's active tool and notifies, and the panel moves its check mark.
 */
#include "app/panels/command_image_map.h"
#include "app/panels/panel_commands.h"
#include "app/panels/toolbar_panel.h"
#include "panel_test_support.h"
#include "platform/controls/toolbar_control.h"

#include <memory>
#include <string>

using namespace panel_commands;

namespace {

class ToolbarPanelTest : public panels_test::PanelTest {
protected:
    // The active tool is set before Create, since the panel checks that tool's button from the
    // start. panel_ is assigned before Create too, so messages that reach the parent during
    // creation already find the panel. Tests that build more than once reset panel_ first, which
    // takes the old panel off the frame's subscriber list.
    void Build(const std::string& shapeName = "", int width = 900) {
        parent_ = MakeParent(SIZE{width, 120});
        frame_.window = parent_;
        frame_.active = tools_.Named("arrow");
        Handle([this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
            LRESULT result = 0;
            if (w == parent_ && panel_ && panel_->ProcessWindowMessage(w, m, wp, lp, result, 0)) return result;
            // The frame's answer for the undo and redo pictures.
            auto* request = reinterpret_cast<NMTBDISPINFOW*>(lp);
            // lp is a pointer to a notification just for WM_NOTIFY, so the message has to be
            // tested before request is read.
            if (w == parent_ && m == WM_NOTIFY && request->hdr.code == TBN_GETDISPINFOW) {
                const bool enabled = SendMessageW(bar_, TB_ISBUTTONENABLED, static_cast<WPARAM>(request->idCommand), 0);
                request->iImage = GetCommandImageIndex(request->idCommand, enabled, false);
                return 0;
            }
            return std::nullopt;
        });
        panel_ = std::make_unique<ToolbarPanel>();
        panel_->Create({&frame_, tools_.List(), shapeName, parent_});
        ASSERT_TRUE(panel_->GetToolbarWindow());
        bar_ = panel_->GetToolbarWindow();
    }
    // TB_GETRECT takes the command id, not the button's index, and answers in the toolbar's client
    // coordinates, which is what ClickAt expects.
    RECT ButtonRect(int command) {
        RECT r{};
        SendMessageW(bar_, TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    void Press(int command) {
        const RECT r = ButtonRect(command);
        ClickAt(bar_, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    bool Checked(int command) { return SendMessageW(bar_, TB_GETSTATE, static_cast<WPARAM>(command), 0) & TBSTATE_CHECKED; }
    std::string Active() { return frame_.active ? frame_.active->GetName() : std::string(); }

    panels_test::ToolSet tools_;
    panels_test::FakeFrame frame_;
    // Declared after tools_ and frame_, so it is destroyed before them and can still unsubscribe
    // from a living frame.
    std::unique_ptr<ToolbarPanel> panel_;
    HWND parent_ = nullptr;
    HWND bar_ = nullptr;
};

TEST_F(ToolbarPanelTest, EachToolButtonSwitchesTheToolLogsAndMovesTheCheck) {
    Build();
    EXPECT_TRUE(Checked(kArrowTool)) << "the frame's tool is checked from the start";
    struct Case {
        int command;
        const char* tool;
    };
    // Arrow comes last because it is active at the start: every press is then a real change, and
    // the loop ends on the tool that the next check presses again.
    const Case cases[] = {{kTextTool, "text"}, {kShapeTool, "rectangle"}, {kPenTool, "pen"},
                          {kHideTool, "hide"}, {kCropTool, "crop"},       {kArrowTool, "arrow"}};
    int previous = kArrowTool;
    for (const Case& c : cases) {
        frame_.calls.clear();
        log_->str("");
        Press(c.command);
        EXPECT_EQ(Active(), c.tool);
        // The order matters: editing ends while the old tool is still active, and subscribers are
        // told after the new one is in place.
        EXPECT_EQ(frame_.calls, (std::vector<std::string>{"finish", std::string("set ") + c.tool, "notify"}));
        EXPECT_NE(log_->str().find(std::string("Selecting tool: ") + c.tool), std::string::npos) << log_->str();
        EXPECT_TRUE(Checked(c.command)) << c.tool;
        EXPECT_FALSE(Checked(previous)) << c.tool;
        previous = c.command;
    }
    // The tool that is already active: no log line, no notification.
    frame_.calls.clear();
    log_->str("");
    Press(kArrowTool);
    EXPECT_TRUE(frame_.calls.empty());
    EXPECT_EQ(log_->str(), "");
    // Undo, redo and settings are the frame's commands.
    SendMessageW(bar_, TB_ENABLEBUTTON, kUndo, MAKELPARAM(TRUE, 0));
    // Drops the WM_COMMAND messages of the tool buttons, leaving just the two presses below in the
    // record.
    ClearRecord();
    Press(kSettings);
    Press(kUndo);
    EXPECT_EQ(CommandIds(parent_), (std::vector<int>{kSettings, kUndo}));
    EXPECT_EQ(Active(), "arrow");
}

TEST_F(ToolbarPanelTest, TheShapesButtonStandsForTheSavedOrLastPickedShape) {
    struct Case {
        const char* saved;
        const char* expected;
    };
    // An empty name, an unknown one, and a tool that exists but is no shape all fall back to the
    // rectangle.
    const Case cases[] = {{"star", "star"}, {"", "rectangle"}, {"nothing", "rectangle"}, {"arrow", "rectangle"}};
    for (const Case& c : cases) {
        panel_.reset();
        Build(c.saved);
        EXPECT_EQ(panel_->GetCurrentShapeTool()->GetName(), c.expected) << c.saved;
    }
    // A saved name of a tool that is no shape never turns Shapes into it.
    panel_.reset();
    Build("line");
    Press(kShapeTool);
    EXPECT_EQ(Active(), "line");
    // The user picks circle elsewhere (context panel or canvas).
    frame_.active = tools_.Named("circle");
    // The notification carries the sender but no tool, so the frame's active tool has to be set
    // first.
    frame_.NotifyActiveToolChanged(nullptr);
    EXPECT_TRUE(Checked(kShapeTool));
    Press(kArrowTool);
    EXPECT_FALSE(Checked(kShapeTool));
    Press(kShapeTool);
    EXPECT_EQ(Active(), "circle");
    // An object adapter without a button leaves the check off every button.
    panels_test::FakeTool adapter("text object");
    frame_.active = &adapter;
    frame_.NotifyActiveToolChanged(nullptr);
    for (int command : {kArrowTool, kTextTool, kShapeTool, kPenTool, kHideTool, kCropTool})
        EXPECT_FALSE(Checked(command)) << command;
}

TEST_F(ToolbarPanelTest, TheGapPushesSettingsRightOnlyWhenThereIsRoom) {
    Build("", 1200);
    TBBUTTONINFOW gap;
    gap.dwMask = TBIF_SIZE;
    SendMessageW(bar_, TB_GETBUTTONINFOW, kToolStripGap, reinterpret_cast<LPARAM>(&gap));
    const WORD before = gap.cx;
    const int ideal = panel_->GetIdealWidth();
    // Also keeps the width of ideal - 50 used below positive.
    ASSERT_GT(ideal, 300);
    // Asked for less than it needs, the panel answers with its ideal width.
    EXPECT_EQ(panel_->FitToWidth(ideal - 50), ideal);
    SendMessageW(bar_, TB_GETBUTTONINFOW, kToolStripGap, reinterpret_cast<LPARAM>(&gap));
    EXPECT_EQ(gap.cx, before) << "too narrow: the gap stays";
    panel_->FitToWidth(1200);
    // Settings ends 4 pixels before the given width, here at 1196.
    EXPECT_EQ(ButtonRect(kSettings).right, 1200 - 4);
    // If the stretched gap counted, the ideal width would grow with every wide fit and the strip
    // would no longer seem to fit when narrowed.
    EXPECT_EQ(panel_->GetIdealWidth(), ideal) << "the gap is not counted";
}

TEST_F(ToolbarPanelTest, UndoAndRedoPicturesFollowEnabledAndDarkThemes) {
    Build();
    const int enabled = GetCommandImageIndex(kUndo, true, false);
    ASSERT_GE(enabled, 0);
    const int looks[4] = {GetCommandImageIndex(kUndo, true, false), GetCommandImageIndex(kUndo, false, false),
                          GetCommandImageIndex(kUndo, true, true), GetCommandImageIndex(kUndo, false, true)};
    // Compares neighbours: enabled with disabled, disabled with enabled dark, and enabled dark
    // with disabled dark.
    for (int i = 1; i < 4; ++i) EXPECT_NE(looks[i], looks[i - 1]);
    EXPECT_NE(GetCommandImageIndex(kRedo, true, false), enabled);
    // -1 means that the map has no picture for the command.
    EXPECT_EQ(GetCommandImageIndex(kSettings, true, false), -1);
    EXPECT_EQ(GetCommandImageIndex(12345, false, true), -1);
}

TEST_F(ToolbarPanelTest, ThePanelLeavesTheFrameWhenDestroyed) {
    Build();
    EXPECT_EQ(frame_.SubscriberCount(), 1);
    panel_.reset();
    EXPECT_EQ(frame_.SubscriberCount(), 0);
    frame_.NotifyActiveToolChanged(nullptr);  // would reach a destroyed panel
}

TEST_F(ToolbarPanelTest, IconsAndButtonsScaleWithTheScreen) {
    struct Case {
        int dpi;
        int icon;
    };
    // The icon is 32 pixels at 96 dpi and grows in proportion: 32 * 120 / 96 = 40.
    for (const Case c : {Case{96, 32}, Case{120, 40}, Case{144, 48}, Case{192, 64}}) {
        panel_.reset();
        // The panel is gone by now, so its window can go too. The new density is set before Build,
        // so that the panel is created under it.
        if (parent_) DestroyWindow(parent_);
        UseDensity(c.dpi);
        // The parent grows with the density, to 1375 pixels at 120 dpi, so the strip has
        // comparable room in each picture.
        Build("", 1100 * c.dpi / 96);
        HIMAGELIST list = reinterpret_cast<HIMAGELIST>(SendMessageW(bar_, TB_GETIMAGELIST, 0, 0));
        int cx = 0, cy = 0;
        ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy)) << c.dpi;
        EXPECT_EQ(cx, c.icon);
        EXPECT_EQ(cy, c.icon);
        const RECT arrow = ButtonRect(kArrowTool);
        EXPECT_GE(arrow.bottom - arrow.top, c.icon + 7) << c.dpi;
        RECT client;
        GetClientRect(parent_, &client);
        panel_->FitToWidth(client.right);
        frame_.active = tools_.Named("text");
        frame_.NotifyActiveToolChanged(nullptr);
        SaveArtefact(parent_, "tool_strip_" + std::to_string(c.dpi));
    }
}

}  // namespace
