#pragma once

// The main frame on the headless desktop: a fresh home folder, the log
// kept in memory, the thread's message loop registered with the module,
// the browser start recorded instead of run, and the frame's own state
// reachable for the tests of every part of it.

#include "app/frame/main_frame.h"

#include "support/headless_fixture.h"
#include "support/temp_home.h"

#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The frame's private state, for tests only.
struct MainFrameTestAccess {
    static std::wstring& CurrentFile(CMainFrame& frame) { return frame.currentFile; }
    static std::wstring& RequestVerb(CMainFrame& frame) { return frame.requestVerb; }
    static std::wstring& DownloadsFolder(CMainFrame& frame) { return frame.downloadsFolder; }
    static std::wstring& BrowserPath(CMainFrame& frame) { return frame.browserPath; }
    static std::wstring& OpenDialogFolder(CMainFrame& frame) { return frame.openDialogFolder; }
    static bool& IsTemporaryFile(CMainFrame& frame) { return frame.isTemporaryFile; }
    static bool& DeleteFileOnClose(CMainFrame& frame) { return frame.deleteFileOnClose; }
    static bool& AskOnClose(CMainFrame& frame) { return frame.askOnClose; }
    static bool& CloseWithoutAsking(CMainFrame& frame) { return frame.closeWithoutAsking; }
    static bool& AreaPromo(CMainFrame& frame) { return frame.areaPromo; }
    static bool& MaximizeOnFirstShow(CMainFrame& frame) { return frame.maximizeOnFirstShow; }
    static HACCEL Accelerators(CMainFrame& frame) { return frame.m_hAccel; }
    static Tool* ActiveTool(CMainFrame& frame) { return frame.activeTool; }
    static const std::vector<EditorFrameEventSubscriber*>& Subscribers(CMainFrame& frame) {
        return frame.subscribers.Items();
    }
    static std::shared_ptr<CairoEditor::VectorEditor>& Editor(CMainFrame& frame) { return frame.editor; }
};

namespace frame_test {

class FrameTest : public headless::HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static platform::MonitorDescription Monitor(UINT dpi);
    // Creates the frame window with a command line of the test's own (the
    // test program's line would fail the start); false when creation
    // failed. The default opens StartPicture() as a prepared picture.
    bool CreateFrame(std::optional<std::wstring> commandLine = std::nullopt);
    std::wstring DefaultCommandLine() const;
    // A 600 x 400 picture in the program's temporary folder, written anew
    // for each test, and the downloads folder, made for each test.
    std::filesystem::path StartPicture() const { return startPicture_; }
    std::filesystem::path Downloads() const { return home_.Home() / "Downloads"; }
    // A blank picture in the editor, attached to the view, and the window
    // shown and painted once, so that the frame takes input.
    void OpenBlankDocument();
    void ShowFrame();
    // Destroys the frame window and lets the loop's quit message go.
    void DestroyFrame();

    // A press, a drag and a release in the view, in client pixels.
    void DragInView(POINT from, POINT to);
    // Sends a command as a control, an accelerator or a plain post would.
    void Command(int id, HWND control = nullptr, WORD notifyCode = 0);
    // A key press offered to the loop's filters first, as the loop does.
    bool PressKey(UINT virtualKey, bool control = false, bool shift = false, bool alt = false);

    std::string Logged() const { return log_->str(); }
    std::map<std::string, int> CountedEvents();
    int Counted(int event);

    testing_support::TempHome home_;
    std::unique_ptr<CMainFrame> frame_;
    WTL::CMessageLoop loop_;
    std::vector<BrowserLaunchRequest> browserStarts_;

private:
    std::filesystem::path startPicture_;
    std::shared_ptr<std::ostringstream> log_;
    std::shared_ptr<std::ostream> savedLog_;
    bool loopRegistered_ = false;
};

}  // namespace frame_test
