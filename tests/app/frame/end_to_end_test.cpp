// One request of the browser from start to end on the headless desktop:
// started with the area capture, an area dragged out over another
// program's window, an arrow drawn, Upload pressed; the picture is copied
// under a unique name into the downloads folder, the browser is started
// with that file, the action and the usage summary, and the loop ends
// with code 1.

#include "frame_test_support.h"

#include "capture/overlay_script.h"

#include "app/panels/panel_commands.h"

#include "platform/win/text.h"
#include "platform/win/thread_pool.h"
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

using frame_test::FrameTest;
using platform::MouseButton;

constexpr const wchar_t* kBrowser = L"/opt/korvel/browser/browser";

class EndToEndTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Each test process takes a capture lock of its own (one per display).
        if (const char* display = std::getenv("DISPLAY")) savedDisplay_ = display;
        setenv("DISPLAY", ("pictrix-test-" + std::to_string(getpid())).c_str(), 1);
        platform::ForeignWindowSpec notes;
        notes.rect = RECT{100, 100, 700, 500};
        notes.title = L"Notes";
        notes.color = 0xFF3050A0;
        backend_->AddForeignWindow(notes);
    }
    void TearDown() override {
        overlay_script::Clear();
        if (savedDisplay_) {
            setenv("DISPLAY", savedDisplay_->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
        FrameTest::TearDown();
    }

    std::wstring BrowserRequestLine() const {
        const std::filesystem::path profile = home_.Home() / "browser-data";
        return L"pictrix -action CaptureArea -browser " + std::wstring(kBrowser) + L" -user-data \"" +
               profile.wstring() + L"\" -profile Default -downloads \"" + Downloads().wstring() + L"\"";
    }

    std::vector<std::filesystem::path> DownloadedFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(Downloads())) files.push_back(entry.path());
        return files;
    }

    std::optional<std::string> savedDisplay_;
};

TEST_F(EndToEndTest, AnAreaCaptureAnnotatedAndUploadedReachesTheBrowserAndEndsWithCodeOne) {
    // The area a user drags out on the overlay: 300 x 200 pixels of the window.
    overlay_script::Play({[this](HWND) { backend_->MovePointer({150, 130}); },
                          [this](HWND) { backend_->PressButton(MouseButton::Left); },
                          [this](HWND) { backend_->MovePointer({450, 330}); },
                          [this](HWND) { backend_->ReleaseButton(MouseButton::Left); }});
    ASSERT_TRUE(CreateFrame(BrowserRequestLine())) << Logged();
    ASSERT_FALSE(frame_->ShouldNotShow());
    frame_->ShowWindow(SW_SHOWNORMAL);
    Pump();
    auto editor = frame_->GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetCanvasWidth(), 300);
    EXPECT_EQ(editor->GetCanvasHeight(), 200);
    ASSERT_TRUE(::IsWindowEnabled(frame_->m_hWnd)) << "the shown picture enables the frame";

    Command(panel_commands::kArrowTool, frame_->GetToolbarPanel().GetToolbarWindow());
    ASSERT_EQ(frame_->GetActiveTool()->GetName(), "arrow");
    const CairoEditor::Point from = editor->GetViewport().CanvasToWindow(CairoEditor::Point(40, 40));
    const CairoEditor::Point to = editor->GetViewport().CanvasToWindow(CairoEditor::Point(200, 150));
    DragInView(POINT{static_cast<LONG>(from.x), static_cast<LONG>(from.y)},
               POINT{static_cast<LONG>(to.x), static_cast<LONG>(to.y)});
    ASSERT_EQ(editor->GetScene().GetCount(), 1u);
    const std::wstring temporaryFile = frame_->GetCurrentFile();

    Command(panel_commands::kUpload, frame_->GetFooterPanel().m_hWnd);
    platform::WaitForQueuedWorkItems();
    EXPECT_EQ(loop_.Run(), 1);
    EXPECT_EQ(frame_->m_hWnd, nullptr);

    const std::vector<std::filesystem::path> downloaded = DownloadedFiles();
    ASSERT_EQ(downloaded.size(), 1u);
    ASSERT_FALSE(browserStarts_.empty());
    const BrowserLaunchRequest& start = browserStarts_[0];
    EXPECT_EQ(start.action, kBrowserUpload);
    EXPECT_EQ(std::filesystem::path(start.file), downloaded[0]);
    EXPECT_EQ(start.browser, kBrowser);
    EXPECT_EQ(start.profile, L"Default");
    const std::optional<std::wstring> browserLine = BuildBrowserCommandLine(start);
    ASSERT_TRUE(browserLine.has_value());
    const std::wstring line = *browserLine;
    EXPECT_NE(line.find(L"--snaplet-action=\"upload\""), std::wstring::npos) << platform::WideToUtf8(line);
    EXPECT_NE(line.find(L"--snaplet-file=\"" + downloaded[0].wstring() + L"\""), std::wstring::npos);
    EXPECT_NE(line.find(L"--snaplet-statistics=SE"), std::wstring::npos) << "shown and edited";
    // The close asks for "none" as well, which the process's launcher refuses
    // once a picture was handed over.
    for (std::size_t later = 1; later < browserStarts_.size(); ++later)
        EXPECT_EQ(browserStarts_[later].action, kBrowserNone);

    // A PNG of the captured area with the arrow on it, under a name of its own.
    std::ifstream copy(downloaded[0], std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');
    EXPECT_EQ(downloaded[0].extension(), ".png");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(temporaryFile)))
        << "the temporary picture goes once its copy is made";

    const std::string log = Logged();
    EXPECT_NE(log.find("Exiting by Share command (screenshot was edited)"), std::string::npos) << log;
    EXPECT_EQ(Counted(26511), 1);
    EXPECT_EQ(Counted(26507), 1);
    EXPECT_EQ(Counted(26823), 1) << "Upload from the footer";
}

}  // namespace
