/*
 * Puts a single-line and a multi-line edit into a dialog built from a memory template and checks
 * which keys go to the dialog and which to the edits. Each tap enters through the backend and is
 * pumped through IsDialogMessageW, so the dialog can take a key before its edit sees it. The
 * dialog procedure stores the dialog's own commands in a list shared by the file, which SetUp
 * empties.
 */
#include "support/headless_fixture.h"

#include "platform/controls/edit_control.h"
#include "platform/win/input.h"
#include "platform/wtl/dialog_manager.h"
#include "platform/wtl/dialog_template.h"

#include <string>
#include <vector>

using headless::HeadlessTest;

namespace {

constexpr int kName = 10;
constexpr int kNotes = 11;

std::vector<WORD> commands;

INT_PTR RecordCommands(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return TRUE;
    // Commands of the dialog itself, not the edits' notifications.
    if (message != WM_COMMAND || lParam != 0) return FALSE;
    // The dialog has no OK or Cancel button, so Enter and Escape arrive as IDOK and IDCANCEL with
    // no control handle in lParam.
    commands.push_back(LOWORD(wParam));
    return TRUE;
}

std::wstring TextOf(HWND window) {
    wchar_t buffer[256] = {};
    GetWindowTextW(window, buffer, 256);
    return buffer;
}

class EditInDialogTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        commands.clear();
        CMemDlgTemplate t;
        t.Create(true, L"Edits", RECT{10, 10, 210, 110}, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, L"Segoe UI", 9);
        t.AddControl(L"EDIT", kName, RECT{7, 7, 107, 21}, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, L"");
        // ES_WANTRETURN is what keeps Enter in this edit. The name edit lacks it, so Enter there
        // ends up as IDOK.
        t.AddControl(L"EDIT", kNotes, RECT{7, 30, 107, 70},
                     WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, L"");
        dialog_ = CreateDialogIndirectParamW(nullptr, t.GetTemplatePtr(), nullptr, RecordCommands, 0);
        ASSERT_TRUE(dialog_);
        SetFocus(GetDlgItem(dialog_, kName));
        PumpDialog();
    }
    void TearDown() override {
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        HeadlessTest::TearDown();
    }
    void PumpDialog() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A message taken here has been dealt with already; passing it on would deliver it
            // twice.
            if (IsDialogMessageW(dialog_, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    void Tap(UINT key, const std::wstring& text = {}) {
        backend_->TapKey(key, text);
        PumpDialog();
    }
    HWND dialog_ = nullptr;
};

TEST_F(EditInDialogTest, TabMovesBetweenEditsEnterIsTheDialogsUnlessTheEditWantsReturns) {
    Tap(0, L"A");
    Tap(0, L"l");
    EXPECT_EQ(TextOf(GetDlgItem(dialog_, kName)), L"Al");
    Tap(VK_RETURN);
    EXPECT_EQ(commands, (std::vector<WORD>{IDOK}));
    EXPECT_EQ(TextOf(GetDlgItem(dialog_, kName)), L"Al");

    Tap(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, kNotes));
    Tap(0, L"x");
    Tap(VK_RETURN);
    Tap(0, L"y");
    // Enter stayed in the edit and became CR LF.
    EXPECT_EQ(TextOf(GetDlgItem(dialog_, kNotes)), L"x\r\ny");
    // Tab leaves the multi-line edit too, and from the last control it goes round to the first.
    Tap(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, kName));
    commands.clear();
    Tap(VK_ESCAPE);
    EXPECT_EQ(commands, (std::vector<WORD>{IDCANCEL}));
}

}  // namespace
