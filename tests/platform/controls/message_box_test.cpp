/*
 * Tests modal message boxes from inside their own message loop, since MessageBoxW does not return
 * until the box is answered. Run stores a script and starts a timer before it opens the box; the
 * loop dispatches the timer to RunScript, which finds the box and passes it to the script. The
 * script sends clicks or keys through the backend, and the answer comes back as Run's result. Only
 * the test of refused arguments calls MessageBoxW directly, as no box should appear there.
 */
#include "controls_fixture.h"

#include "platform/controls/message_box.h"
#include "platform/win/clipboard.h"
#include "platform/win/global_memory.h"
#include "platform/win/timer.h"

#include <functional>
#include <string>

using controls_test::ControlsTest;

namespace {

// Runs `script` once the message box is up, from a timer of the modal loop.
std::function<void(HWND)> pendingScript;

// A timer callback has no parameter for user data, so the script reaches it through pendingScript.
void CALLBACK RunScript(HWND, UINT, UINT_PTR id, DWORD) {
    // Timers repeat, so this one is stopped before the script runs; otherwise it could fire again
    // while the script is still working.
    KillTimer(nullptr, id);
    // The caption has to match the one Run passes. If no box is found the script is skipped, and
    // with the timer gone nothing else would answer the box.
    HWND box = FindWindowW(WC_DIALOG, L"Question");
    if (pendingScript && box) pendingScript(box);
}

class MessageBoxTest : public ControlsTest {
protected:
    // The script must end the box by a click or key, or this call does not return.
    int Run(HWND owner, UINT type, std::function<void(HWND)> script) {
        pendingScript = std::move(script);
        // Without a window the system picks the timer id and ignores the 0, which is why RunScript
        // kills the id it is given.
        SetTimer(nullptr, 0, 10, RunScript);
        const int result = MessageBoxW(owner, L"Save the changes to the picture?", L"Question", type);
        // Scripts capture the test's locals by reference, so none may stay stored after the call.
        pendingScript = nullptr;
        return result;
    }
    void Click(HWND box, int id) {
        HWND button = GetDlgItem(box, id);
        ASSERT_TRUE(button) << id;
        RECT r;
        GetWindowRect(button, &r);
        // The click goes to the middle of the button in screen coordinates, so it takes the same
        // input path as a user's click rather than a posted command.
        backend_->Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
};

TEST_F(MessageBoxTest, ButtonsAnswerWithTheirIdsAndTheOwnerWaits) {
    struct Case {
        UINT type;
        int press;
    };
    const Case cases[] = {{MB_OK, IDOK},           {MB_OKCANCEL, IDCANCEL},   {MB_YESNO, IDNO},
                          {MB_YESNOCANCEL, IDYES}, {MB_RETRYCANCEL, IDRETRY}, {MB_ABORTRETRYIGNORE, IDIGNORE},
                          {MB_CANCELTRYCONTINUE, IDCONTINUE}};
    HWND owner = MakeParent();
    for (const Case& c : cases) {
        bool ownerDisabled = false;
        const int result = Run(owner, c.type | MB_ICONQUESTION, [&](HWND box) {
            // The owner's state has to be sampled while the box is open, because it is enabled
            // again by the time Run returns.
            ownerDisabled = !IsWindowEnabled(owner);
            EXPECT_TRUE(IsWindowVisible(box));
            Click(box, c.press);
        });
        EXPECT_EQ(result, c.press) << c.type;
        EXPECT_TRUE(ownerDisabled) << c.type;
        EXPECT_TRUE(IsWindowEnabled(owner));
        // A leftover box would also mislead the next case, which looks its box up by the same
        // caption.
        EXPECT_EQ(FindWindowW(WC_DIALOG, L"Question"), nullptr) << "gone after the answer";
    }
}

TEST_F(MessageBoxTest, EnterTakesTheDefaultButtonAndEscapeOnlyWhereCancelMakesSense) {
    struct Case {
        UINT type;
        UINT key;
        int expected;  // 0: the key leaves the box open, then Yes is clicked
    };
    // Yes/No has no Cancel, so Escape does nothing there, while a lone OK button accepts it.
    // MB_DEFBUTTON4 names a button that a two-button box lacks, so the default falls back to the
    // first, Yes.
    const Case cases[] = {
        {MB_YESNO, VK_RETURN, IDYES},           {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},     {MB_OK, VK_ESCAPE, IDOK},
        {MB_YESNO, VK_ESCAPE, 0},               {MB_YESNO | MB_DEFBUTTON4, VK_RETURN, IDYES},
    };
    for (const Case& c : cases) {
        const int result = Run(nullptr, c.type, [&](HWND box) {
            backend_->TapKey(c.key);
            if (c.expected == 0) Click(box, IDYES);
        });
        EXPECT_EQ(result, c.expected ? c.expected : IDYES) << c.type << " " << c.key;
    }
}

TEST_F(MessageBoxTest, AltAndTheMarkedLetterPressesThatButton) {
    // Nothing is clicked here, so IDNO can only come from the key pressed while Alt is held.
    const int result = Run(nullptr, MB_YESNOCANCEL, [&](HWND) {
        backend_->PressKey(VK_MENU);
        backend_->TapKey('N', L"n");
        backend_->ReleaseKey(VK_MENU);
    });
    EXPECT_EQ(result, IDNO);
}

TEST_F(MessageBoxTest, CtrlCCopiesTheCaptionTextAndButtons) {
    const int result = Run(nullptr, MB_YESNO | MB_ICONWARNING, [&](HWND box) {
        backend_->PressKey(VK_CONTROL);
        backend_->TapKey('C');
        backend_->ReleaseKey(VK_CONTROL);
        // Copying leaves the box open, so a click is needed to end it.
        Click(box, IDNO);
    });
    EXPECT_EQ(result, IDNO);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(data);
    // The clipboard owns the memory, so the text is copied out before the unlock and close, and
    // the handle is not freed.
    const std::wstring text(static_cast<const wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
    CloseClipboard();
    // Each button label is followed by three spaces, the last one included, and carries no
    // mnemonic marker.
    EXPECT_EQ(text, L"---------------------------\r\nQuestion\r\n---------------------------\r\n"
                    L"Save the changes to the picture?\r\n---------------------------\r\nYes   No   \r\n"
                    L"---------------------------\r\n");
}

TEST_F(MessageBoxTest, AnUnknownButtonSetIsRefusedWithoutAWindow) {
    // Button sets run from 0 to 6, so 7 is the first invalid one. No timer is running, so a box
    // shown by mistake would wait for an answer.
    EXPECT_EQ(MessageBoxW(nullptr, L"x", L"y", 7), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MessageBoxW(nullptr, L"x", L"y", MB_OK | 0x50), 0);
}

class MessageBoxRenderTest : public MessageBoxTest, public ::testing::WithParamInterface<UINT> {};

TEST_P(MessageBoxRenderTest, TheBoxOfEachKindIsDrawn) {
    // The density has to be set before the box is created, so that its layout is measured with it.
    UseDensity(GetParam());
    const UINT kinds[] = {MB_ICONERROR, MB_ICONWARNING, MB_ICONQUESTION, MB_ICONINFORMATION};
    const char* names[] = {"error", "warning", "question", "information"};
    for (int i = 0; i < 4; ++i) {
        // Both button sets contain Cancel, so the same click ends every kind of box.
        Run(nullptr, (i == 2 ? MB_YESNOCANCEL : MB_OKCANCEL) | kinds[i], [&](HWND box) {
            SaveArtefact(box, std::string("message_box_") + names[i] + "_" + std::to_string(GetParam()));
            // The picture's colour sits left of the text.
            RECT icon;
            GetWindowRect(GetDlgItem(box, platform::kMessageBoxIconId), &icon);
            EXPECT_GT(icon.right - icon.left, 0);
            Click(box, IDCANCEL);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Densities, MessageBoxRenderTest, ::testing::Values(96u, 192u));

}  // namespace
