/*
 * Runs the task dialog modally on a headless desktop and checks its layout, its answers, the text
 * it copies and its rendering. A test builds a dialog with Make and the Set functions and hands it
 * to Run together with a script. Run posts a private message to the owner window before Show
 * starts the modal loop, and that loop delivers the message, so the script works on a live dialog.
 * A script has to end with something that closes the dialog, or Show would not return.
 * Measurements leave the script through captured locals and are checked after the loop has ended.
 */
#include "app/dialogs/task_dialog.h"

#include "platform/controls/button_control.h"
#include "platform/win/clipboard.h"
#include "platform/win/gdi_device_caps.h"
#include "platform/win/timer.h"
#include "platform/win/global_memory.h"
#include "platform/win/input.h"
#include "platform/win/text.h"
#include "platform/win/window.h"
#include "res/resource_ids.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using KoTaskDialog::Button;

constexpr UINT kScript = WM_APP + 1;
constexpr int kSave = 6, kDontSave = 7;

// The save question as the frame asks it.
std::shared_ptr<KoTaskDialog::Dialog> SaveQuestion(bool withImage = true) {
    // Buttons are listed from the right edge inwards: Cancel comes first here and ends up
    // rightmost. The third value marks the default button, the fourth moves a button to the left
    // group.
    auto dialog = KoTaskDialog::Make({{IDCANCEL, 4399, false, false, 25}, {kDontSave, 4398, false, false, 25},
                                      {kSave, 4397, true, false, 25}},
                                     L"", L"The screenshot was not saved. Save it?", true);
    if (withImage) KoTaskDialog::SetIcon(IDB_TASK_DIALOG_SAVE, dialog);
    KoTaskDialog::SetVerification(L"Don't ask again", false, dialog);
    return dialog;
}

// Gives a control's rectangle in the dialog's client coordinates. The RECT is mapped as its two
// corner points, hence the count of 2; the null source window stands for the screen, in whose
// coordinates GetWindowRect answers.
RECT ClientRectIn(HWND dialog, int id) {
    RECT rect{};
    HWND control = GetDlgItem(dialog, id);
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class TaskDialogTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        owner_ = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{100, 100, 900, 700});
    }

    // Shows the dialog; once it runs, script gets its window.
    KoTaskDialog::Result Run(const std::shared_ptr<KoTaskDialog::Dialog>& dialog, std::function<void(HWND)> script) {
        Handle([&, dialog](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (window != owner_ || message != kScript) return std::nullopt;
            script(dialog->m_hWnd);
            return 0;
        });
        // Posted, not sent: the dialog window comes into being inside Show, so m_hWnd may be read
        // only once the modal loop delivers the message.
        PostMessageW(owner_, kScript, 0, 0);
        KoTaskDialog::Result result = KoTaskDialog::Show(owner_, dialog);
        // The handler refers to script, a parameter of this call, so it has to be taken out before
        // the call returns.
        Handle(nullptr);
        return result;
    }

    // Posts the click, so the script returns to the modal loop before the button acts on it.
    static void Press(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

    HWND owner_ = nullptr;
};

TEST_F(TaskDialogTest, TheSaveQuestionIsLaidOutAndAnsweredWithItsButtons) {
    const auto dialog = SaveQuestion();
    RECT content{}, check{}, save{}, dontSave{}, cancel{}, client{}, minimum{0, 0, 384, 0}, m{0, 0, 7, 0};
    bool focusOnSave = false;
    const auto result = Run(dialog, [&](HWND window) {
        content = ClientRectIn(window, 101);
        check = ClientRectIn(window, 102);
        save = ClientRectIn(window, kSave);
        dontSave = ClientRectIn(window, kDontSave);
        cancel = ClientRectIn(window, IDCANCEL);
        GetClientRect(window, &client);
        // Turns dialog units into pixels in place. The result depends on the dialog's font, so
        // this has to happen while the window exists.
        MapDialogRect(window, &minimum);
        MapDialogRect(window, &m);
        focusOnSave = GetFocus() == GetDlgItem(window, kSave);
        Press(window, kDontSave);
    });
    EXPECT_EQ(result.button, kDontSave);
    EXPECT_FALSE(result.verificationChecked);
    EXPECT_EQ(result.dialog, dialog);
    // No main instruction: the content starts at 30, right of the picture.
    EXPECT_EQ(content.top, 30);
    // Margin, picture and gap add up to 52.
    EXPECT_EQ(content.left, 10 + 32 + 10);
    EXPECT_EQ(check.top, content.bottom + 20);
    // Save, Don't save, Cancel from left to right, on the band.
    EXPECT_LT(save.right, dontSave.left);
    EXPECT_LT(dontSave.right, cancel.left);
    EXPECT_GT(save.top, check.bottom);
    EXPECT_TRUE(focusOnSave);
    // Never narrower than 384 dialog units; the rightmost button ends twice m / 2 from the edge.
    EXPECT_GE(client.right, minimum.right);
    // The halving is done in whole pixels first, so an odd m loses one: 13 would give 2 * 6 = 12.
    EXPECT_EQ(cancel.right, client.right - 2 * (m.right / 2));
}

TEST_F(TaskDialogTest, EscapeTheCloseBoxAndStrayCommandsCancelEvenWithoutACancelButton) {
    enum Way { Escape, CloseBox, EnterWithoutDefault };
    for (Way way : {Escape, CloseBox, EnterWithoutDefault}) {
        auto dialog = KoTaskDialog::Make({{kSave, 4397, way != EnterWithoutDefault, false, 0}}, L"Title", L"Text",
                                         false);
        const auto result = Run(dialog, [&](HWND window) {
            if (way == CloseBox) PostMessageW(window, WM_CLOSE, 0, 0);
            // The key goes to the focused control, as typing would, and the dialog's loop has to
            // turn it into a cancel.
            if (way == Escape) PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
            // With no default button, Enter means IDOK, which is not offered.
            if (way == EnterWithoutDefault) PostMessageW(window, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(result.button, IDCANCEL) << way;
    }
}

TEST_F(TaskDialogTest, TheCheckBoxDoesNotCloseAndIsReadWhenAButtonDoes) {
    const auto dialog = SaveQuestion();
    const auto result = Run(dialog, [&](HWND window) {
        // Control 102 is the check box. Sending the click toggles it before the press that closes
        // the dialog is even posted.
        SendMessageW(GetDlgItem(window, 102), BM_CLICK, 0, 0);
        // Had the click closed the dialog, its id would be the answer.
        Press(window, kSave);
    });
    EXPECT_EQ(result.button, kSave);
    EXPECT_TRUE(result.verificationChecked);
}

TEST_F(TaskDialogTest, ALeftButtonWidensTheDialogAndStandsApart) {
    const std::vector<Button> right{{1, 4397, true, false, 0}, {2, 4399, false, false, 0}};
    std::vector<Button> mixed = right;
    mixed.push_back({3, 4398, false, true, 0});
    int widths[2] = {0, 0};
    RECT left{}, nearest{};
    for (int i = 0; i < 2; ++i) {
        // Many buttons, so the row and not the minimum decides the width.
        std::vector<Button> buttons = i == 0 ? right : mixed;
        // Ids 10 to 15 join the right group. As that group runs from the right edge inwards, 15 is
        // its leftmost button and so the neighbour of left button 3.
        for (int extra = 0; extra < 6; ++extra) buttons.push_back({10 + extra, 4398, false, false, 60});
        auto dialog = KoTaskDialog::Make(buttons, L"", L"Text", false);
        Run(dialog, [&](HWND window) {
            RECT client;
            GetClientRect(window, &client);
            widths[i] = client.right;
            if (i == 1) {
                left = ClientRectIn(window, 3);
                nearest = ClientRectIn(window, 15);
            }
            // No button here has this id, yet the command still closes the dialog.
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        });
    }
    EXPECT_GT(widths[1], widths[0]);
    EXPECT_GT(nearest.left - left.right, 4 * 7);
}

TEST_F(TaskDialogTest, CtrlCCopiesTheTextsWithLeftButtonsFirstThenTheRightOnesAsShown) {
    auto dialog = KoTaskDialog::Make({{20, 4397, true, false, 0}, {21, 4398, false, true, 0}, {22, 4399, false, false, 0}},
                                     L"Keep <bold>shot.png</bold>?", L"It was not saved.", false);
    KoTaskDialog::SetVerification(L"Don't ask again", true, dialog);
    // The keys go through the input queue; the timer, which comes only when
    // the queue is empty, closes the dialog after them.
    HWND shown = nullptr;
    // Run's handler knows only the script message. This one also takes the timer, because the
    // dialog may close only after the typed keys have been handled.
    Handle([&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (window != owner_) return std::nullopt;
        if (message == kScript) {
            shown = dialog->m_hWnd;
            backend_->PressKey(VK_CONTROL);
            backend_->TapKey('C');
            backend_->ReleaseKey(VK_CONTROL);
            SetTimer(owner_, 1, 10, nullptr);
            return 0;
        }
        if (message != WM_TIMER) return std::nullopt;
        // A timer repeats until it is killed, and a second tick would post the closing command
        // again.
        KillTimer(owner_, 1);
        PostMessageW(shown, WM_COMMAND, 20, 0);
        return 0;
    });
    PostMessageW(owner_, kScript, 0, 0);
    EXPECT_EQ(KoTaskDialog::Show(owner_, dialog).button, 20);
    Handle(nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL block = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(block, nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
    std::wstring text = platform::Utf16LeBytesToWide(std::span(bytes, GlobalSize(block)));
    // The clipboard owns the block, so it is unlocked but not freed, and the text is copied out
    // before the clipboard is closed.
    GlobalUnlock(block);
    CloseClipboard();
    // The block can include the terminating zero, which the expected text lacks.
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    const std::wstring rule = L"---------------------------\r\n";
    // The bold tags are gone from the copied text, and [v] shows the ticked box. Left button 21
    // leads; the right ones were given as 20, 22 and appear as 22, 20, the order on screen.
    EXPECT_EQ(text, rule + L"Korvel.Navia\r\n" + rule + L"Keep shot.png?\r\nIt was not saved.\r\n[v] Don't ask again\r\n" +
                        rule + L"Don't save   Cancel   Save   \r\n" + rule);
}

TEST_F(TaskDialogTest, ADialogThatCannotBeShownAnswersCancel) {
    EXPECT_EQ(KoTaskDialog::Show(owner_, nullptr).button, IDCANCEL);
    HWND gone = MakeWindow(WS_OVERLAPPEDWINDOW);
    // The handle is stale rather than null, so this case fails for its owner, while the call above
    // fails for want of a dialog.
    DestroyWindow(gone);
    auto dialog = SaveQuestion();
    const auto result = KoTaskDialog::Show(gone, dialog);
    EXPECT_EQ(result.button, IDCANCEL);
}

TEST_F(TaskDialogTest, TheSaveQuestionIsRenderedAtTwoDensities) {
    for (int dpi : {96, 192}) {
        platform::MonitorDescription monitor;
        monitor.rect = RECT{0, 0, 1920, 1080};
        monitor.work = monitor.rect;
        monitor.dpi = static_cast<UINT>(dpi);
        monitor.primary = true;
        backend_->SetMonitors({monitor});
        // Monitor and screen density are set to the same value before the dialog is made, so that
        // it is built and shown at one density.
        platform::SetScreenDensity(dpi, dpi);
        auto dialog = KoTaskDialog::Make({{IDCANCEL, 4399, false, false, 25}, {kDontSave, 4398, false, false, 25},
                                          {kSave, 4397, true, false, 25}},
                                         L"Keep <bold>shot.png</bold>?", L"The screenshot was not saved. Save it?", true);
        KoTaskDialog::SetIcon(IDB_TASK_DIALOG_SAVE, dialog);
        KoTaskDialog::SetVerification(L"Don't ask again", false, dialog);
        bool kept = false;
        Run(dialog, [&](HWND window) {
            ShowWindow(window, SW_SHOW);
            // Paints at once, so that there are pixels to fetch below.
            UpdateWindow(window);
            Pump();
            cairo_surface_t* pixels = backend_->PresentedPixels(NativeOf(window));
            if (pixels) {
                const auto folder = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "task_dialog";
                std::filesystem::create_directories(folder);
                const auto file = folder / ("save_question_" + std::to_string(dpi) + ".png");
                // A missing surface and a failed write both leave kept false, and the check after
                // the loop reports either.
                kept = cairo_surface_write_to_png(pixels, file.c_str()) == CAIRO_STATUS_SUCCESS;
                cairo_surface_destroy(pixels);
            }
            Press(window, kSave);
        });
        EXPECT_TRUE(kept) << dpi;
    }
    // The loop ends at 192, which would otherwise stay set for whatever runs next.
    platform::SetScreenDensity(96, 96);
}

}  // namespace
