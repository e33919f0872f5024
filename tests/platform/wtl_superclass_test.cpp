/*
 * Builds a window class on top of the headless recorder class and checks how messages split
 * between the two. What FakeEdit's map handles stops there, and the rest goes on to the recorder's
 * procedure, which notes it. CEditCommands turns edit commands into messages to the object's own
 * window, so these also end up in the record, where the tests compare them in order.
 */
#include "support/headless_fixture.h"

#include "platform/wtl/edit_commands.h"
#include "platform/wtl/window_impl.h"

#include <string>
#include <vector>

using headless::HeadlessTest;

namespace {

constexpr UINT kOwn = WM_APP + 30;
constexpr UINT kPassed = WM_APP + 31;

// Stands in front of the recorder class, as the text editor stands in
// front of the system edit control.
class FakeEdit : public CWindowImpl<FakeEdit>, public CEditCommands<FakeEdit> {
public:
    // With no name given, the class gets a generated one, which the first test expects to start
    // with "ATL:".
    DECLARE_WND_SUPERCLASS(nullptr, L"HeadlessRecorder")

    BEGIN_MSG_MAP(FakeEdit)
        MESSAGE_HANDLER(kOwn, OnOwn)
        CHAIN_MSG_MAP_ALT(CEditCommands<FakeEdit>, 0)
    END_MSG_MAP()

    LRESULT OnOwn(UINT, WPARAM, LPARAM, BOOL&) { return 5; }
};

using WtlSuperclassTest = HeadlessTest;

TEST_F(WtlSuperclassTest, ASuperclassHasItsOwnNameAndPassesTheRestToTheOriginalClass) {
    HWND parent = MakeWindow(WS_OVERLAPPEDWINDOW);
    FakeEdit edit;
    HWND window = edit.Create(parent, RECT{0, 0, 50, 20});
    ASSERT_TRUE(window);
    WCHAR name[64] = {};
    GetClassNameW(window, name, 64);
    EXPECT_NE(std::wstring(name), L"HeadlessRecorder");
    // Searching backwards from position 0 can only match at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(std::wstring(name).rfind(L"ATL:", 0), 0u);

    EXPECT_EQ(edit.SendMessage(kOwn), 5);
    ClearRecord();
    edit.SendMessage(kPassed);
    EXPECT_EQ(MessagesOf(window, {kOwn, kPassed}), (std::vector<UINT>{kPassed}));

    // A second object of the class shares the registration.
    FakeEdit other;
    ASSERT_TRUE(other.Create(parent, RECT{0, 30, 50, 50}));
    WCHAR otherName[64] = {};
    GetClassNameW(other, otherName, 64);
    // An equal generated name shows that the second Create registered no new class.
    EXPECT_STREQ(otherName, name);
}

TEST_F(WtlSuperclassTest, EditCommandsBecomeEditMessages) {
    HWND parent = MakeWindow(WS_OVERLAPPEDWINDOW);
    FakeEdit edit;
    ASSERT_TRUE(edit.Create(parent, RECT{0, 0, 50, 20}));
    struct Case {
        WORD command;
        std::vector<UINT> messages;
    };
    // Clearing all selects everything first, because WM_CLEAR removes only what is selected. The
    // last row is an id the command map doesn't know, so no edit message may follow.
    const std::vector<Case> cases = {
        {ID_EDIT_CLEAR, {WM_CLEAR}},
        {ID_EDIT_CLEAR_ALL, {platform::kEditSetSelection, platform::kEditScrollCaret, WM_CLEAR}},
        {ID_EDIT_COPY, {WM_COPY}},
        {ID_EDIT_CUT, {WM_CUT}},
        {ID_EDIT_PASTE, {WM_PASTE}},
        {ID_EDIT_SELECT_ALL, {platform::kEditSetSelection, platform::kEditScrollCaret}},
        {ID_EDIT_UNDO, {platform::kEditUndo}},
        {ID_EDIT_UNDO + 1, {}},
    };
    // WM_COMMAND is left out on purpose: an unknown command may be passed on to the recorder and
    // must not spoil the empty row.
    const std::vector<UINT> watched = {WM_CLEAR, WM_COPY, WM_CUT, WM_PASTE, platform::kEditSetSelection,
                                       platform::kEditScrollCaret, platform::kEditUndo};
    for (const auto& c : cases) {
        ClearRecord();
        edit.SendMessage(WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
        EXPECT_EQ(MessagesOf(edit, watched), c.messages) << c.command;
    }
    ClearRecord();
    edit.SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDIT_SELECT_ALL, 0), 0);
    auto selections = Recorded(edit, platform::kEditSetSelection);
    ASSERT_EQ(selections.size(), 1u);
    // A selection from 0 to -1 is the edit control's way of saying the whole text, whatever its
    // length.
    EXPECT_EQ(selections[0].wParam, 0u);
    EXPECT_EQ(selections[0].lParam, -1);
}

}  // namespace
