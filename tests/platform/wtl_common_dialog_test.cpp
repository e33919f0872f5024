/*
 * Feeds scripted answers to the file dialogs, through the CFileDialog class and through
 * GetOpenFileNameW, and checks both directions of the exchange. An answer has to be queued before
 * the dialog is shown; the request the backend then records shows how flags, filters and start
 * folder were translated. The failure cases check that the caller's buffer keeps its text and that
 * CommDlgExtendedError tells a cancel from an error.
 */
#include "support/headless_fixture.h"

#include "platform/wtl/dialog_manager.h"
#include "platform/wtl/file_dialog.h"

#include <string>
#include <vector>

using headless::HeadlessTest;

namespace {

using WtlCommonDialogTest = HeadlessTest;

// Name and pattern alternate, each ended by a null; the literal's own terminator supplies the
// second null that ends the list.
const wchar_t kFilter[] = L"PNG\0*.png\0All files\0*\0";

TEST_F(WtlCommonDialogTest, SaveDialogTakesTheScriptedAnswerAndAddsTheDefaultExtension) {
    struct Case {
        const char* chosen;
        const wchar_t* expected;
    };
    // The third path has a dot in its folder only, so the extension must be looked for after the
    // last slash.
    const std::vector<Case> cases = {
        {"/home/u/shot", L"/home/u/shot.png"},
        {"/home/u/shot.jpeg", L"/home/u/shot.jpeg"},
        {"/home/u.d/shot", L"/home/u.d/shot.png"},
    };
    for (const auto& c : cases) {
        backend_->ScriptedDialogs().QueueFileAnswer(platform::FileDialogAnswer{c.chosen, 1});
        CFileDialog dialog(FALSE, L"png", nullptr, OFN_OVERWRITEPROMPT, kFilter);
        EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
        EXPECT_STREQ(dialog.m_szFileName, c.expected);
        // The answer counts filters from 0 and nFilterIndex counts from 1, so answer 1 becomes 2.
        EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2u);
        EXPECT_STREQ(dialog.m_szFileTitle, std::wstring(c.expected).substr(dialog.m_ofn.nFileOffset).c_str());
    }
    const auto& request = backend_->ScriptedDialogs().FileRequests().back();
    EXPECT_TRUE(request.save);
    EXPECT_TRUE(request.confirmOverwrite);
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].name, L"PNG");
    EXPECT_EQ(request.filters[1].patterns, L"*");
}

TEST_F(WtlCommonDialogTest, CancelledOpenDialogAndBuffersThatAreTooSmall) {
    backend_->ScriptedDialogs().QueueFileAnswer(std::nullopt);
    WCHAR buffer[8] = L"keep";
    OPENFILENAMEW info{};
    info.lpstrFile = buffer;
    info.nMaxFile = 8;
    info.lpstrFilter = L"PNG, JPEG\0*.png;*.jpg;*.jpeg\0";
    info.lpstrInitialDir = L"/tmp/pictures";
    EXPECT_FALSE(GetOpenFileNameW(&info));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(buffer, L"keep");
    const auto& request = backend_->ScriptedDialogs().FileRequests().back();
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.initialFolder, std::filesystem::path("/tmp/pictures"));
    EXPECT_EQ(request.initialName, L"keep");

    // The path has 23 characters and needs 24 with its terminator, but the buffer holds 8, so the
    // call fails without writing a part of it.
    backend_->ScriptedDialogs().QueueFileAnswer(platform::FileDialogAnswer{"/a/rather/long/name.png", 0});
    EXPECT_FALSE(GetOpenFileNameW(&info));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_STREQ(buffer, L"keep");

    info.lStructSize = 3;
    EXPECT_FALSE(GetOpenFileNameW(&info));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

}  // namespace
