// The frame's commands on the headless desktop: what each does, which are
// enabled when, where edit commands go while a text is typed, the undo and
// redo buttons' pictures and tips, and the usage events of commands.

#include "frame_test_support.h"

#include "app/frame/dark_high_contrast.h"
#include "app/panels/command_image_map.h"
#include "app/panels/panel_commands.h"
#include "app/tools/find_tool_by_name.h"

#include "platform/controls/edit_control.h"
#include "platform/controls/toolbar_control.h"
#include "platform/controls/tooltip_control.h"
#include "platform/win/input.h"
#include "platform/win/window.h"

#include <gtest/gtest.h>

namespace {

using namespace frame_commands;
using frame_test::FrameTest;

// Tests of single commands against a small known picture. Most start from one arrow and one undo
// step, so the object count shows at once whether a command reached the editor: 1 with the arrow,
// 0 after an undo or a delete.
class MainFrameCommandsTest : public FrameTest {
protected:
    // The tool has to be active before the drag, which then draws the arrow and leaves exactly one
    // undo step. A failed ASSERT leaves only this helper, not the test that called it.
    void OpenWithArrow() {
        ASSERT_TRUE(CreateFrame());
        OpenBlankDocument();
        frame_->SetActiveTool(FindToolByName(frame_->GetGlobalTools(), "arrow"));
        DragInView(POINT{100, 100}, POINT{220, 160});
        ASSERT_EQ(frame_->GetEditor()->GetUndoCount(), 1u);
    }
    bool Enabled(int command) {
        // UIGetState returns only what was last stored, so the idle handler has to run first to
        // bring the states up to date. It also passes them on to the tool strip.
        frame_->OnIdle();
        return (frame_->UIGetState(command) & UPDUI_DISABLED) == 0;
    }
    HWND ToolStrip() { return frame_->GetToolbarPanel().GetToolbarWindow(); }
    unsigned ObjectCount() { return frame_->GetEditor()->GetScene().GetCount(); }
};

TEST_F(MainFrameCommandsTest, UndoAndRedoFollowTheHistoryOnTheToolStrip) {
    OpenWithArrow();
    EXPECT_TRUE(Enabled(kEditUndo));
    EXPECT_FALSE(Enabled(kEditRedo));
    // The strip's buttons are asked only after Enabled has run the idle handler; before that they
    // could still show the earlier state.
    EXPECT_NE(::SendMessageW(ToolStrip(), TB_ISBUTTONENABLED, kEditUndo, 0), 0);
    EXPECT_EQ(::SendMessageW(ToolStrip(), TB_ISBUTTONENABLED, kEditRedo, 0), 0);

    Command(kEditUndo, ToolStrip());
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_FALSE(Enabled(kEditUndo));
    EXPECT_TRUE(Enabled(kEditRedo));
    EXPECT_NE(::SendMessageW(ToolStrip(), TB_ISBUTTONENABLED, kEditRedo, 0), 0);

    Command(kEditRedo, ToolStrip());
    EXPECT_EQ(ObjectCount(), 1u);
}

TEST_F(MainFrameCommandsTest, KeysReachTheirCommandsThroughTheAcceleratorTable) {
    OpenWithArrow();
    // The object count goes 1, 0, 1, 0, 1 over the four key presses, so each key has to do the
    // opposite of the one before it.
    EXPECT_TRUE(PressKey('Z', true));
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_TRUE(PressKey('Y', true));
    EXPECT_EQ(ObjectCount(), 1u);
    EXPECT_TRUE(PressKey(VK_BACK, false, false, true)) << "Alt+Backspace";
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_TRUE(PressKey('Z', true, true)) << "Ctrl+Shift+Z";
    EXPECT_EQ(ObjectCount(), 1u);

    // Ctrl+O and F1 are translated, and do nothing.
    EXPECT_TRUE(PressKey('O', true));
    EXPECT_TRUE(PressKey(VK_F1));
    EXPECT_TRUE(::IsWindow(frame_->m_hWnd));
    EXPECT_EQ(Counted(26503), 4);
    EXPECT_EQ(Counted(26839), 0) << "accelerators count no command event";
    EXPECT_NE(Logged().find("User action: Undo"), std::string::npos);
}

// The same command counts a different event, or none, depending on the control and the
// notification code it arrives with.
TEST_F(MainFrameCommandsTest, CommandsCountTheirEventByWhereTheyCameFrom) {
    struct Case {
        int command;
        bool fromControl;
        WORD notifyCode;
        int event;  // 0: none
    };
    // Undo sent without a control counts 26839 and from the tool strip 26825. With notification
    // code 1, the code an accelerator sends, it counts nothing.
    const std::vector<Case> cases = {
        {kEditUndo, false, 0, 26839}, {kEditUndo, true, 0, 26825}, {kEditRedo, true, 0, 26826},
        {kZoomIn, false, 0, 26845},   {kZoomIn, true, 0, 26827},   {kZoomOut, true, 0, 26828},
        {kOpen, false, 0, 26831},     {kHelp, false, 0, 26847},    {kEditPaste, false, 0, 26843},
        {kZoomReset, false, 0, 0},    {kEditUndo, false, 1, 0},
    };
    OpenWithArrow();
    for (const Case& c : cases) {
        const auto before = CountedEvents();
        Command(c.command, c.fromControl ? ToolStrip() : nullptr, c.notifyCode);
        auto after = CountedEvents();
        // Turns the running totals into what this row added: an event that stood at 1 and now
        // stands at 2 is left with 1, and an untouched one drops to 0 and is erased below. The
        // rows share one frame, so the totals are never reset.
        for (const auto& [id, count] : before) after[id] -= count;
        // Only the command events: the editor counts its own (undo, auto-crop).
        std::erase_if(after, [](const auto& entry) {
            // The keys are event numbers written as text, so they are converted before the range
            // is compared.
            const int id = std::stoi(entry.first);
            return entry.second == 0 || id < 26822 || id > 26848;
        });
        if (c.event == 0) {
            EXPECT_TRUE(after.empty()) << c.command;
        } else {
            // Comparing the whole map also catches a second command event counted by mistake, not
            // just a missing one.
            EXPECT_EQ(after, (std::map<std::string, int>{{std::to_string(c.event), 1}})) << c.command;
        }
    }
}

TEST_F(MainFrameCommandsTest, ZoomCommandsStepWithinTheViewportsLimits) {
    struct Case {
        double start;
        int command;
        double zoom;
    };
    // From 1.0 one step leads to 1.1 or 0.9. The rows that start at 4.0 and 0.2 already sit on the
    // limits and have to stay there.
    const std::vector<Case> cases = {
        {1.0, kZoomIn, 1.1}, {1.0, kZoomOut, 0.9}, {4.0, kZoomIn, 4.0},
        {0.2, kZoomOut, 0.2}, {2.5, kZoomReset, 1.0},
    };
    ASSERT_TRUE(CreateFrame());
    OpenBlankDocument();
    auto editor = frame_->GetEditor();
    for (const Case& c : cases) {
        editor->SetZoom(c.start);
        Command(c.command);
        // The tolerance is needed because steps such as 1.1 have no exact binary value.
        EXPECT_NEAR(editor->GetViewport().GetZoom(), c.zoom, 1e-9) << c.start << " " << c.command;
    }
    editor->SetZoom(2.0);
    EXPECT_TRUE(PressKey('0', true));
    EXPECT_NEAR(editor->GetViewport().GetZoom(), 1.0, 1e-9);
}

// F5 and the edit commands used to reach for the editor before there was one
// (a start always ends with a picture, so the frame is made to hold none).
TEST_F(MainFrameCommandsTest, CommandsBeforeTheFirstPictureDoNothingHarmful) {
    ASSERT_TRUE(CreateFrame());
    MainFrameTestAccess::Editor(*frame_).reset();
    // Nothing is compared inside the loop. The commands pass by returning without a crash and by
    // leaving the window and the empty editor pointer as they were, which is checked further down.
    for (int command : {kRefresh, kEditCopy, kEditCut, kEditPaste, kEditClear, kEditUndo, kEditRedo, kZoomIn,
                        kZoomOut, kZoomReset}) {
        Command(command);
    }
    // Keys do not reach a frame that has shown nothing yet; its table still
    // answers them.
    MSG f5{};
    f5.hwnd = frame_->m_hWnd;
    f5.message = WM_KEYDOWN;
    f5.wParam = VK_F5;
    // True means that the accelerator table took the key, even with no editor for the command to
    // act on.
    EXPECT_TRUE(frame_->PreTranslateMessage(&f5));
    EXPECT_TRUE(::IsWindow(frame_->m_hWnd));
    EXPECT_EQ(frame_->GetEditor(), nullptr);
    EXPECT_FALSE(Enabled(kEditUndo));
    EXPECT_FALSE(Enabled(kEditPaste));
    // Copy stays enabled without a picture, unlike undo and paste.
    EXPECT_TRUE(Enabled(kEditCopy));
}

TEST_F(MainFrameCommandsTest, RefreshMarksThePictureChanged) {
    OpenWithArrow();
    std::vector<unsigned char> png;
    bool tooLarge = false;
    // Encoding clears the modified mark that drawing the arrow had set. Without this step the last
    // check would pass whether or not F5 did anything.
    ASSERT_TRUE(frame_->GetEditor()->EncodePng(png, "", "", &tooLarge));
    ASSERT_FALSE(frame_->GetEditor()->IsModified());
    EXPECT_TRUE(PressKey(VK_F5));
    EXPECT_TRUE(frame_->GetEditor()->IsModified());
}

TEST_F(MainFrameCommandsTest, DeleteAndCutActOnTheSelection) {
    OpenWithArrow();
    // The arrow is still selected after being drawn, so both commands are available without
    // picking it first. Once it is deleted there is no selection left, and Delete is disabled
    // again.
    EXPECT_TRUE(Enabled(kEditCut));
    EXPECT_TRUE(Enabled(kEditClear));
    Command(kEditClear);
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_FALSE(Enabled(kEditClear));
    EXPECT_NE(Logged().find("User action: Delete"), std::string::npos);
}

TEST_F(MainFrameCommandsTest, EditCommandsGoToTheOpenTextEditorInstead) {
    OpenWithArrow();
    // A plain child window takes the place of the text editor. It only has to be known to the view
    // and have its messages recorded.
    HWND editControl = MakeWindow(WS_CHILD | WS_VISIBLE, frame_->GetView().m_hWnd, RECT{0, 0, 50, 20});
    frame_->GetView().SetEditControlWindow(editControl);
    for (int command : {kEditUndo, kEditRedo, kEditCopy, kEditCut, kEditPaste, kEditClear}) {
        // The record is emptied for each command, so the single message expected below can only be
        // this turn's.
        ClearRecord();
        // The notification code 1 fills the high word, so the later comparison shows that wParam
        // is forwarded whole and not just its command number.
        const WPARAM wParam = MAKEWPARAM(command, 1);
        ::SendMessageW(frame_->m_hWnd, WM_COMMAND, wParam, 0);
        Pump();
        const auto forwarded = Recorded(editControl, WM_COMMAND);
        ASSERT_EQ(forwarded.size(), 1u) << command;
        EXPECT_EQ(forwarded[0].wParam, wParam);
        EXPECT_EQ(ObjectCount(), 1u) << command << " reached the editor";
    }
    EXPECT_EQ(frame_->GetEditor()->GetUndoCount(), 1u);
    EXPECT_NE(Logged().find("User action: Redo"), std::string::npos);
    // The view is made to forget the window before the test's teardown begins.
    frame_->GetView().SetEditControlWindow(nullptr);
}

TEST_F(MainFrameCommandsTest, WhileTextIsTypedTheStatesAreTheEditControls) {
    struct Case {
        DWORD start;
        DWORD end;
        LRESULT canUndo;
    };
    OpenWithArrow();
    HWND editControl = MakeWindow(WS_CHILD | WS_VISIBLE, frame_->GetView().m_hWnd, RECT{0, 0, 50, 20});
    frame_->GetView().SetEditControlWindow(editControl);
    // The first case has characters 2 to 5 selected and something to undo; the second has only a
    // caret at 3 and nothing to undo.
    for (const Case c : {Case{2, 5, 1}, Case{3, 3, 0}}) {
        // Answers only for the edit control; an empty result lets the other messages take their
        // normal way. EM_GETSEL may be sent with either pointer null, so both are checked before
        // they are written through.
        Handle([c, editControl](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (window != editControl) return std::nullopt;
            if (message == EM_CANUNDO) return c.canUndo;
            if (message != EM_GETSEL) return std::nullopt;
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = c.start;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = c.end;
            return 0;
        });
        const bool selection = c.start != c.end;
        EXPECT_EQ(Enabled(kEditUndo), c.canUndo != 0);
        // A plain edit control has no redo, so the command is off in both cases.
        EXPECT_FALSE(Enabled(kEditRedo));
        EXPECT_EQ(Enabled(kEditCut), selection);
        EXPECT_EQ(Enabled(kEditCopy), selection);
        EXPECT_EQ(Enabled(kEditClear), selection);
    }
    Handle(nullptr);
    frame_->GetView().SetEditControlWindow(nullptr);
}

TEST_F(MainFrameCommandsTest, TheUndoButtonsPictureAndTipFollowItsState) {
    OpenWithArrow();
    // Sends the request a toolbar makes when it needs a button's picture. The index is preset to
    // -7 so that a request the frame leaves unanswered shows up as a mismatch.
    auto imageFor = [&](int command) {
        NMTBDISPINFOW request{};
        request.hdr.hwndFrom = ToolStrip();
        request.hdr.code = TBN_GETDISPINFOW;
        request.dwMask = TBNF_IMAGE;
        request.idCommand = command;
        request.iImage = -7;
        ::SendMessageW(frame_->m_hWnd, WM_NOTIFY, command, reinterpret_cast<LPARAM>(&request));
        return request.iImage;
    };
    EXPECT_EQ(imageFor(kEditUndo), GetCommandImageIndex(kEditUndo, true, IsDarkHighContrast()));
    EXPECT_EQ(imageFor(kEditRedo), GetCommandImageIndex(kEditRedo, false, IsDarkHighContrast()));
    // Makes sure that the enabled and disabled pictures differ at all; otherwise the checks around
    // it could not tell the two states apart.
    ASSERT_NE(GetCommandImageIndex(kEditUndo, true, false), GetCommandImageIndex(kEditUndo, false, false));
    Command(kEditUndo);
    EXPECT_EQ(imageFor(kEditUndo), GetCommandImageIndex(kEditUndo, false, IsDarkHighContrast()));
    EXPECT_EQ(imageFor(kEditRedo), GetCommandImageIndex(kEditRedo, true, IsDarkHighContrast()));

    auto tipFor = [&](UINT_PTR id) {
        NMTTDISPINFOW tip{};
        tip.hdr.code = TTN_GETDISPINFOW;
        tip.hdr.idFrom = id;
        ::SendMessageW(frame_->m_hWnd, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&tip));
        // The structure starts out zeroed, so a null text means that the frame gave no tip for
        // this command.
        return std::wstring(tip.lpszText ? tip.lpszText : L"(none)");
    };
    EXPECT_EQ(tipFor(kEditUndo), L"Undo");
    EXPECT_EQ(tipFor(kEditRedo), L"Redo");
    EXPECT_EQ(tipFor(kFileSave), L"(none)");
}

TEST_F(MainFrameCommandsTest, TheSettingsButtonStartsTheBrowserAndTheEditorStays) {
    ASSERT_TRUE(CreateFrame());
    OpenBlankDocument();
    Command(panel_commands::kSettings, ToolStrip());
    ASSERT_EQ(browserStarts_.size(), 1u);
    EXPECT_EQ(browserStarts_[0].action, kBrowserSettings);
    // The settings request carries no file, since no picture is handed over with it.
    EXPECT_TRUE(browserStarts_[0].file.empty());
    EXPECT_TRUE(browserStarts_[0].shown);
    EXPECT_TRUE(::IsWindow(frame_->m_hWnd));
}

TEST_F(MainFrameCommandsTest, ExitPostsAClose) {
    ASSERT_TRUE(CreateFrame());
    OpenBlankDocument();
    // Lets the close go through without a question that nobody would be there to answer.
    MainFrameTestAccess::CloseWithoutAsking(*frame_) = true;
    EXPECT_TRUE(PressKey(VK_F4, false, false, true));
    // The handle becomes null once the window is destroyed, so this shows that the posted close
    // has already been run as well.
    EXPECT_EQ(frame_->m_hWnd, nullptr);
}

}  // namespace
