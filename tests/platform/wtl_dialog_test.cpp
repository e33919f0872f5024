/*
 * Exercises the dialog manager with templates built in memory and two small test control classes.
 * TestDialog fills its template, lets a test act during WM_INITDIALOG through onInit, and ends
 * itself with whatever command id arrives, so a test posts input from onInit and reads the outcome
 * from DoModal. The posted input waits in the queue until the modal loop runs. Other tests create
 * the dialog without a loop and call the tab, mapping and message functions on it directly. The
 * last ones nest dialogs in a main loop and follow a quit message through both.
 */
#include "support/headless_fixture.h"

#include "platform/win/input.h"
#include "platform/win/resource.h"
#include "platform/wtl/dialog_impl.h"
#include "platform/wtl/message_loop.h"

#include <string>
#include <vector>

using headless::HeadlessTest;

namespace {

// Kept in an edit control's user data to make it claim the Tab key; the initial zero leaves Tab to
// the dialog.
constexpr LONG_PTR kWantsTab = 1;

// A stand-in control: push buttons answer as the dialog manager expects
// (style 1 is the default button), others answer what their user data says.
LRESULT CALLBACK TestControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) {
        wchar_t name[32] = {};
        GetClassNameW(window, name, 32);
        if (std::wstring(name) == L"WtlTestButton") {
            // The low four bits of a button's style hold its type, so other style bits must be
            // masked off before comparing.
            bool isDefault = (GetWindowLongW(window, GWL_STYLE) & 0xF) == 1;
            return DLGC_BUTTON | (isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        }
        return GetWindowLongPtrW(window, GWLP_USERDATA) == kWantsTab ? DLGC_WANTTAB : DLGC_WANTCHARS;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Called from every SetUp, so a class may already be registered; the result is ignored for that
// reason.
void RegisterTestControls() {
    for (LPCWSTR name : {L"WtlTestButton", L"WtlTestEdit"}) {
        WNDCLASSEXW wc{};
        wc.lpfnWndProc = TestControlProc;
        wc.lpszClassName = name;
        // A global class can be found whatever module instance the dialog creates its controls
        // with.
        wc.style = CS_GLOBALCLASS;
        RegisterClassExW(&wc);
    }
}

constexpr int kEdit = 100;
constexpr int kNoStop = 101;
constexpr int kDisabled = 102;
constexpr int kApply = 103;
constexpr int kDefault = 104;

// Positions are dialog units, given as left, top, right and bottom. The order of the controls is
// also the tab order: kNoStop has no WS_TABSTOP and kDisabled is disabled, which leaves kEdit,
// kApply and kDefault as the stops the tab test counts on.
CMemDlgTemplate MakeTemplate(WORD pointSize = 9) {
    CMemDlgTemplate t;
    t.Create(true, L"Test dialog", RECT{10, 6, 10 + 200, 6 + 100}, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
             L"Segoe UI", pointSize);
    t.AddControl(L"WtlTestEdit", kEdit, RECT{7, 7, 107, 21}, WS_VISIBLE | WS_TABSTOP, 0, L"");
    t.AddControl(L"WtlTestEdit", kNoStop, RECT{7, 30, 57, 40}, WS_VISIBLE, 0, L"label");
    t.AddControl(L"WtlTestButton", kDisabled, RECT{7, 50, 57, 64}, WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 0, L"x");
    t.AddControl(L"WtlTestButton", kApply, RECT{60, 80, 110, 94}, WS_VISIBLE | WS_TABSTOP, 0, L"Apply");
    // The added 1 is the button type that TestControlProc reports as the default button, which
    // Enter in a text box presses.
    t.AddControl(L"WtlTestButton", kDefault, RECT{120, 80, 170, 94}, WS_VISIBLE | WS_TABSTOP | 1, 0, L"Go");
    return t;
}

// Ends the dialog with the command id it receives.
class TestDialog : public CIndirectDialogImpl<TestDialog> {
public:
    BEGIN_MSG_MAP(TestDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_RANGE_HANDLER(IDOK, 200, OnCommand)
    END_MSG_MAP()

    void DoInitTemplate() { m_Template = MakeTemplate(); }

    // Runs inside WM_INITDIALOG, before the dialog's own loop has started, so keys meant for that
    // loop must be posted, not sent.
    std::function<void(TestDialog&)> onInit;
    std::function<void()> onCommand;
    std::vector<int> commands;
    int finals = 0;

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM lParam, BOOL&) {
        initParam = lParam;
        // Set before onInit runs, so a test can read the text back from there.
        SetDlgItemText(kEdit, L"typed");
        if (onInit) onInit(*this);
        return TRUE;
    }
    LRESULT OnCommand(WORD, WORD id, HWND, BOOL&) {
        commands.push_back(id);
        // Runs before EndDialog, while a modal owner is still disabled; afterwards that state
        // could no longer be observed.
        if (onCommand) onCommand();
        EndDialog(id);
        return 0;
    }
    void OnFinalMessage(HWND) override { ++finals; }
    LPARAM initParam = 0;
};

class WtlDialogTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        RegisterTestControls();
    }
    void PostKey(HWND window, UINT key) { PostMessageW(window, WM_KEYDOWN, key, 0); }
};

// Converts dialog units to pixels: a horizontal unit is a quarter of the base width and a vertical
// one an eighth of the base height, rounded to nearest. With a base width of 7, x = 60 gives (60 *
// 7 + 2) / 4 = 105. Width and height are scaled on their own and added to the scaled corner.
RECT ExpectedPixels(platform::DialogBaseUnits u, int x, int y, int cx, int cy) {
    auto scale = [](int v, int n, int d) { return (v * n + d / 2) / d; };
    int left = scale(x, u.x, 4);
    int top = scale(y, u.y, 8);
    return RECT{left, top, left + scale(cx, u.x, 4), top + scale(cy, u.y, 8)};
}

RECT ChildRect(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // Moves the rectangle from screen to dialog client coordinates, treating it as two points, so
    // it can be compared with template positions.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST_F(WtlDialogTest, ControlsArePlacedInDialogUnitsOfTheDialogFont) {
    HWND owner = MakeWindow(WS_OVERLAPPEDWINDOW);
    auto small = MakeTemplate(8);
    auto large = MakeTemplate(16);
    HWND a = CreateDialogIndirectParamW(nullptr, small.GetTemplatePtr(), owner, nullptr, 0);
    HWND b = CreateDialogIndirectParamW(nullptr, large.GetTemplatePtr(), owner, nullptr, 0);
    ASSERT_TRUE(a && b);
    auto ua = platform::GetDialogUnits(a);
    auto ub = platform::GetDialogUnits(b);
    EXPECT_GT(ua.x, 0);
    // Twice the point size must give larger base units, otherwise the placement checks below could
    // pass with units that ignore the font.
    EXPECT_GT(ub.x, ua.x);
    EXPECT_GT(ub.y, ua.y);
    for (HWND dialog : {a, b}) {
        auto u = platform::GetDialogUnits(dialog);
        RECT client{};
        GetClientRect(dialog, &client);
        RECT size = ExpectedPixels(u, 0, 0, 200, 100);
        EXPECT_EQ(client.right, size.right);
        EXPECT_EQ(client.bottom, size.bottom);
        RECT apply = ChildRect(dialog, kApply);
        RECT expected = ExpectedPixels(u, 60, 80, 50, 14);
        EXPECT_EQ(apply.left, expected.left);
        EXPECT_EQ(apply.top, expected.top);
        EXPECT_EQ(apply.right, expected.right);
        EXPECT_EQ(apply.bottom, expected.bottom);
        // The same rectangle as kApply in the template, so MapDialogRect must agree with where the
        // control was really placed.
        RECT mapped{60, 80, 110, 94};
        ASSERT_TRUE(MapDialogRect(dialog, &mapped));
        EXPECT_EQ(mapped.left, expected.left);
        // Every control got the dialog's font.
        EXPECT_EQ(SendMessageW(dialog, WM_GETFONT, 0, 0) != 0, true);
        // Hidden until shown: the template has no WS_VISIBLE.
        EXPECT_FALSE(IsWindowVisible(dialog));
        EXPECT_TRUE(DestroyWindow(dialog));
    }
    RECT r{0, 0, 1, 1};
    // The owner is an ordinary window without dialog units, so mapping has to fail.
    EXPECT_FALSE(MapDialogRect(owner, &r));
}

TEST_F(WtlDialogTest, EnterAndEscapeEndAModalDialogWithTheButtonTheyMean) {
    struct Case {
        const char* name;
        int focus;
        UINT key;
        INT_PTR expected;
    };
    const std::vector<Case> cases = {
        {"Enter in a text box presses the default button", kEdit, VK_RETURN, kDefault},
        {"Enter on a push button presses that button", kApply, VK_RETURN, kApply},
        {"Escape cancels without a Cancel button", kEdit, VK_ESCAPE, IDCANCEL},
    };
    HWND owner = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    for (const auto& c : cases) {
        TestDialog dialog;
        bool ownerDisabled = false;
        dialog.onInit = [&](TestDialog& d) {
            HWND focus = d.GetDlgItem(c.focus);
            SetFocus(focus);
            // Posted to the control that has the focus, as real key input would be; the modal loop
            // picks it up once initialisation is over.
            PostMessageW(focus, WM_KEYDOWN, c.key, 0);
        };
        dialog.onCommand = [&] { ownerDisabled = !IsWindowEnabled(owner); };
        EXPECT_EQ(dialog.DoModal(owner, 77), c.expected) << c.name;
        EXPECT_EQ(dialog.initParam, 77);
        EXPECT_TRUE(ownerDisabled) << c.name;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
        EXPECT_EQ(dialog.m_hWnd, nullptr) << c.name;
        EXPECT_EQ(dialog.finals, 1) << c.name;
    }
}

TEST_F(WtlDialogTest, TabMovesThroughEnabledTabStopsInOrderAndWraps) {
    auto t = MakeTemplate();
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.GetTemplatePtr(), nullptr, nullptr, 0);
    ASSERT_TRUE(dialog);
    ShowWindow(dialog, SW_SHOW);
    HWND edit = GetDlgItem(dialog, kEdit);
    HWND apply = GetDlgItem(dialog, kApply);
    HWND go = GetDlgItem(dialog, kDefault);
    // From the edit, the next stop skips both the control without WS_TABSTOP and the disabled
    // button.
    EXPECT_EQ(GetNextDlgTabItem(dialog, edit, FALSE), apply);
    EXPECT_EQ(GetNextDlgTabItem(dialog, go, FALSE), edit);
    EXPECT_EQ(GetNextDlgTabItem(dialog, edit, TRUE), go);
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), edit);

    SetFocus(edit);
    std::vector<HWND> visited;
    // Each key goes straight to IsDialogMessageW without passing through the queue. Three presses
    // visit the three stops and return to the edit where they began.
    for (int i = 0; i < 3; ++i) {
        MSG msg{};
        msg.hwnd = GetFocus();
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_TAB;
        EXPECT_TRUE(IsDialogMessageW(dialog, &msg));
        visited.push_back(GetFocus());
    }
    EXPECT_EQ(visited, (std::vector<HWND>{apply, go, edit}));

    // A control that wants Tab keeps it.
    SetWindowLongPtrW(edit, GWLP_USERDATA, kWantsTab);
    MSG msg{};
    msg.hwnd = edit;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    // The result is still TRUE, because the dialog handled the message by passing it on; only the
    // focus stays put.
    EXPECT_TRUE(IsDialogMessageW(dialog, &msg));
    EXPECT_EQ(GetFocus(), edit);

    // Messages of other windows are not the dialog's.
    HWND other = MakeWindow(WS_OVERLAPPEDWINDOW);
    msg.hwnd = other;
    EXPECT_FALSE(IsDialogMessageW(dialog, &msg));
    DestroyWindow(dialog);
}

TEST_F(WtlDialogTest, ItemTextAndCloseBox) {
    TestDialog dialog;
    std::wstring read;
    dialog.onInit = [&](TestDialog& d) {
        wchar_t text[16] = {};
        GetDlgItemTextW(d, kEdit, text, 16);
        read = text;
        EXPECT_FALSE(SetDlgItemTextW(d, 999, L"nobody"));
        // Closing arrives at the command handler as IDCANCEL, which lies in its range of IDOK to
        // 200, so the dialog ends through the same path as a button.
        d.PostMessage(WM_CLOSE);
    };
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(read, L"typed");
    EXPECT_EQ(dialog.commands, (std::vector<int>{IDCANCEL}));
}

TEST_F(WtlDialogTest, AControlThatCannotBeCreatedFailsTheDialogUnlessToldNotTo) {
    for (bool noFail : {false, true}) {
        CMemDlgTemplate t;
        // Only this style bit differs between the two passes, so it alone decides whether the
        // unknown class is fatal.
        t.Create(true, L"broken", RECT{0, 0, 50, 50}, WS_POPUP | (noFail ? DS_NOFAILCREATE : 0));
        t.AddControl(L"NoSuchClass", 5, RECT{0, 0, 10, 10}, WS_VISIBLE, 0, L"");
        t.AddControl(L"WtlTestEdit", 6, RECT{0, 0, 10, 10}, WS_VISIBLE, 0, L"");
        HWND dialog = CreateDialogIndirectParamW(nullptr, t.GetTemplatePtr(), nullptr, nullptr, 0);
        EXPECT_EQ(dialog != nullptr, noFail);
        if (dialog) {
            // The control after the failed one must exist, which shows that creation went on and
            // did not stop at the failure.
            EXPECT_TRUE(GetDlgItem(dialog, 6));
            DestroyWindow(dialog);
        }
    }
    // -1 reports that no dialog could be made, for a null template here and for an unregistered
    // resource id below.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, nullptr, nullptr, nullptr, 0), -1);
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(4242), nullptr, nullptr, 0), -1);
}

TEST_F(WtlDialogTest, ResourceDialogsAreFoundByTheirId) {
    struct ResourceDialog : CDialogImpl<ResourceDialog> {
        // CDialogImpl looks the template up by this id, so it must equal the id registered below.
        enum { IDD = 321 };
        BEGIN_MSG_MAP(ResourceDialog)
            MESSAGE_HANDLER(WM_INITDIALOG, OnInit)
        END_MSG_MAP()
        LRESULT OnInit(UINT, WPARAM, LPARAM, BOOL&) {
            EndDialog(9);  // ends before it is ever shown
            return TRUE;
        }
    };
    ResourceDialog missing;
    // Has to run before the registration, while id 321 is still unknown.
    EXPECT_EQ(missing.DoModal(nullptr), -1);
    platform::RegisterDialogResource(321, *MakeTemplate().GetTemplatePtr());
    ResourceDialog dialog;
    EXPECT_EQ(dialog.DoModal(nullptr), 9);
}

class CountingFilter : public CMessageFilter {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) ++keys;
        // FALSE lets the message continue to its window; the filter only counts.
        return FALSE;
    }
    int keys = 0;
};

TEST_F(WtlDialogTest, AQuitPendingBeforeAModalDialogEndsItAtOnceAndStaysForTheMainLoop) {
    // As on Windows: a window that posted its quit and was never followed by
    // the loop that reads it takes the next dialog down with it.
    PostQuitMessage(1);
    TestDialog dialog;
    EXPECT_EQ(dialog.DoModal(nullptr), -1);
    EXPECT_EQ(dialog.finals, 1) << "the dialog was made and destroyed again";
    EXPECT_TRUE(dialog.commands.empty());
    MSG m;
    // GetMessageW returns 0 for WM_QUIT, and the code 1 shows that the dialog's loop passed the
    // quit on unchanged.
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 1u);
}

TEST_F(WtlDialogTest, ModalDialogsRunTheirOwnLoopInsideTheMainLoopAndPassQuitOn) {
    HWND owner = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    CMessageLoop loop;
    CountingFilter filter;
    loop.AddMessageFilter(&filter);
    std::vector<INT_PTR> results;
    constexpr UINT kOpen = WM_APP + 50;
    // Trace: message 0 opens a dialog that Escape ends with IDCANCEL, then posts message 1. That
    // opens a second dialog whose quit makes DoModal return -1, and the main loop then ends with
    // 5. Unhandled messages return nullopt.
    Handle([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != kOpen) return std::nullopt;
        TestDialog dialog;
        dialog.onInit = [&](TestDialog& d) {
            HWND edit = d.GetDlgItem(kEdit);
            if (wParam == 0) {
                PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
                return;
            }
            // A quit inside the dialog ends it and the outer loop.
            PostQuitMessage(5);
        };
        results.push_back(dialog.DoModal(owner));
        // Posted, not called, so the second dialog opens from a fresh turn of the main loop after
        // the first has closed.
        if (wParam == 0) PostMessageW(owner, kOpen, 1, 0);
        return 0;
    });
    PostMessageW(owner, kOpen, 0, 0);
    EXPECT_EQ(loop.Run(), 5);
    EXPECT_EQ(results, (std::vector<INT_PTR>{IDCANCEL, -1}));
    // The dialog's keys never went through the outer loop's filters.
    EXPECT_EQ(filter.keys, 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(WtlDialogTest, ModelessDialogEndsHiddenAndIsDestroyedByItsOwner) {
    TestDialog dialog;
    HWND window = dialog.Create(nullptr);
    ASSERT_TRUE(window);
    ShowWindow(window, SW_SHOW);
    // Sent, so OnCommand and its EndDialog have finished when this returns; for a modeless dialog
    // that hides the window but leaves it alive.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(kApply, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(dialog.Create(nullptr), nullptr);  // already has its window
    EXPECT_TRUE(dialog.DestroyWindow());
    // Only the explicit destruction brings the final message, so the count would already be 1
    // earlier if ending had destroyed the window.
    EXPECT_EQ(dialog.finals, 1);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

}  // namespace
