// The frame's options and the start the command line asks for.

#include "app/frame/main_frame.h"

#include "app/frame/command_line_parser.h"
#include "app/frame/command_line_values.h"
#include "app/frame/temporary_picture.h"

#include "capture/desktop_switch.h"

#include "services/file_helpers.h"
#include "services/log.h"
#include "services/usage_events.h"
#include "services/windows_helpers.h"

#include "platform/win/file.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/text.h"

namespace {

constexpr std::int32_t kPlainStartEvent = 26849;
constexpr int kDefaultDpi = 96;

// An empty, missing or unreadable path counts as no directory, and so does the path of a plain
// file.
bool IsExistingDirectory(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so without the first
    // test a missing path would pass as a directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Falls back to 96, the Windows value for 100% scaling, when there is no screen DC or it reports
// zero or less, so the editor gets a positive DPI.
int ScreenDpiX() {
    HDC screen = GetDC(nullptr);
    if (!screen) return kDefaultDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDefaultDpi;
}

}  // namespace

// A lone image path skips the parse and the downloads check, and values keeps its defaults.
// Otherwise the options must be registered before Parse and taken into the frame before
// StartFromOptions, which reads the members. FinishStart runs only after a start that succeeded.
bool CMainFrame::ProcessCommandLine() {
    CommandLineParser parser;
    // A stray value ends the parse quietly; the downloads check below decides the start.
    parser.SetErrorCallback([](const std::wstring&) {});
    CommandLineValues values;
    RegisterFrameOptions(parser, values);
    if (CountsCommandLineStart(parser)) CountUsageEvent(kCommandLineStartEvent);
    ImageInfo info;
    std::string windowListText;
    if (IsSingleImagePath(parser)) {
        if (!StartWithImageFile(parser.Argument(1), info)) return false;
    } else {
        static_cast<void>(parser.Parse());
        TakeCommandLineValues(values);
        if (!StartFromOptions(values, info, windowListText)) return false;
    }
    FinishStart(values, info, windowListText);
    return true;
}

// The picture is loaded from path, but the frame then works on a temporary copy, so later saves to
// the current file leave the user's original alone.
bool CMainFrame::StartWithImageFile(const std::wstring& path, ImageInfo& info) {
    SIZE size{};
    if (!OpenImageFile(path, info, size)) return false;
    std::wstring copy;
    if (!CopyFileToTemp(path, copy)) {
        // The picture stays on screen without a file; a save asks where to put it.
        NewBlankDocument();
        return true;
    }
    CenterInWorkArea(size, info);
    TakePicturePath(copy);
    return true;
}

// Copies what is needed after the start, since values ends with ProcessCommandLine; StartBrowser,
// for one, reads the browser path, data folder and profile much later.
void CMainFrame::TakeCommandLineValues(const CommandLineValues& values) {
    areaPromo = values.areaPromo;
    openDialogFolder = values.openDialogFolder;
    browserPath = values.browserPath;
    downloadsFolder = values.downloadsFolder;
    userDataFolder = values.userDataFolder;
    profileName = values.profileName;
    requestVerb = values.requestVerb;
}

// The first match wins: a folder for the open dialog, then a prepared picture, then the start
// dialog. With both openDialogFolder and tempPath given, tempPath is not opened.
bool CMainFrame::StartFromOptions(const CommandLineValues& values, ImageInfo& info, std::string& windowListText) {
    info = values.imageInfo;
    // An empty folder fails here too, so a start without the downloads option returns false before
    // any document is made.
    if (!IsExistingDirectory(downloadsFolder)) {
        Log("Downloads path must be an existing directory \"" + platform::WideToUtf8(downloadsFolder) + "\"");
        return false;
    }
    if (!openDialogFolder.empty()) {
        NewBlankDocument();
        // Posted, not sent, so the file dialog comes up from the message loop after FinishStart
        // has attached the editor and placed the window.
        PostMessageW(m_hWnd, WM_COMMAND, frame_commands::kFileOpen, reinterpret_cast<LPARAM>(m_hWnd));
        return true;
    }
    if (!values.tempPath.empty()) return OpenPreparedPicture(values, info);
    int action = values.action;
    if (values.promo && action == Screenshot::kActionActiveWindow) action = Screenshot::kActionActiveWindowFromScreen;
    return ShowWelcomeDialog(info, windowListText, static_cast<Action>(action), values.copyToClipboard);
}

// The path that RenamePreparedPicture returns, not the one asked for, becomes the current file,
// and TakePicturePath judges by it whether the file goes on closing.
bool CMainFrame::OpenPreparedPicture(const CommandLineValues& values, ImageInfo& info) {
    SIZE size{};
    if (!OpenImageFile(values.tempPath, info, size)) {
        DiscardPreparedPicture(values.tempPath);
        return false;
    }
    const std::wstring path =
        values.saveAsPath.empty() ? values.tempPath : RenamePreparedPicture(values.tempPath, values.saveAsPath);
    TakePicturePath(path);
    return true;
}

void CMainFrame::TakePicturePath(const std::wstring& path) {
    currentFile = path;
    // A prepared picture the caller keeps elsewhere is the caller's: only a
    // file in the program's own temporary folder is its own, and only such
    // a file goes when the editor closes, after a hand-over or without one.
    isTemporaryFile = IsInTemporaryFolder(path);
    deleteFileOnClose = isTemporaryFile;
    UpdateTitle();
}

// Takes windowListText by value because the list file, when given, is read into this copy. The
// promotion dialog is posted so that it opens only after the remaining steps here.
void CMainFrame::FinishStart(const CommandLineValues& values, const ImageInfo& info, std::string windowListText) {
    if (editor) editor->SetDpi(ScreenDpiX());
    AttachEditorToView();
    view.LinkGlobalTools(globalTools);
    if (values.promo) {
        PostMessageW(m_hWnd, frame_commands::kPromoDialogMessage, 0, 0);
    } else {
        CountUsageEvent(kPlainStartEvent);
    }
    if (!values.windowListFile.empty()) ReadAndDeleteFile(values.windowListFile, windowListText);
    ApplyWindowList(windowListText);
    PlaceWindowOverImage(info);
    SetForegroundWindow(m_hWnd);
    ForceForegroundWindow(m_hWnd);
    Screenshot::SwitchFromMetroToDesktop();
}
