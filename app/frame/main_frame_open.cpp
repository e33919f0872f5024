// Opening pictures and captures: the document the editor holds, loading a
// picture into it, the start dialog, the file-open dialog, placing the
// window over the picture and the promotion dialog.

#include "app/frame/main_frame.h"

#include "app/default_file_name.h"
#include "app/dialogs/task_dialog.h"
#include "app/dialogs/welcome_dialog.h"
#include "app/frame/picture_loading.h"
#include "app/frame/temporary_picture.h"
#include "app/frame/window_placement.h"
#include "app/tools/find_tool_by_name.h"
#include "platform/controls/message_box.h"
#include "platform/imaging/stream.h"
#include "platform/win/com_create.h"
#include "platform/win/memory.h"
#include "platform/win/monitor.h"
#include "platform/win/shell.h"
#include "platform/win/shell_file_dialog.h"
#include "res/resource_ids.h"
#include "services/file_helpers.h"
#include "services/localization.h"
#include "services/log.h"
#include "services/windows_helpers.h"

#include <optional>
#include <utility>

namespace {

constexpr int kProductNameId = 1001;
constexpr int kOpenFailedId = 4402;
constexpr int kCaptureFailedId = 4476;
// Only existing files with a real file system path can be picked, which is what the
// SIGDN_FILESYSPATH query further down relies on.
constexpr FILEOPENDIALOGOPTIONS kOpenOptions = FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
// SHGetFolderPathW writes at most this many characters.
constexpr std::size_t kShellPathLength = 260;
// Longer answers are not taken: the program's paths have always been shorter.
constexpr std::size_t kMaxOpenPathLength = 519;

// The promotion dialog's buttons and texts.
constexpr int kPromoYes = 1;
constexpr int kPromoNo = 7;
constexpr int kPromoYesTextId = 4426;
constexpr int kPromoNoTextId = 4425;
constexpr int kPromoMainTextId = 4428;
constexpr int kPromoContentTextId = 4429;

// Gives the monitor's area without the taskbar. A null monitor or a failed query yields an
// all-zero rectangle, so callers pass on an empty work area rather than an error.
RECT WorkAreaOf(HMONITOR monitor) {
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the size is filled in first.
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return RECT{};
    return info.rcWork;
}

// The delayed capture counts as full screen too, so both modes lead to the same kind of default
// file name.
bool IsFullScreenCapture(Screenshot::Action mode) {
    return mode == Screenshot::kActionFullScreen || mode == Screenshot::kActionFullScreenDelayed;
}

// Returns false when the folder can't be turned into a shell item, for example because it no
// longer exists; the caller then tries another folder.
bool StartIn(IFileOpenDialog& dialog, const std::wstring& folder) {
    platform::ComPtr<IShellItem> start;
    if (FAILED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem,
                                           reinterpret_cast<void**>(start.Receive())))) {
        return false;
    }
    return SUCCEEDED(dialog.SetFolder(start.Get()));
}

// The file the user picked in the shell's open dialog, starting in `folder`
// (the documents folder when that one can't be had).
std::optional<std::wstring> AskForPictureToOpen(HWND owner, const std::wstring& folder) {
    platform::ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_ALL, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(dialog.Receive()))) ||
        !dialog.Get()) {
        return std::nullopt;
    }
    const COMDLG_FILTERSPEC filter{L"PNG, JPEG", L"*.png;*.jpg;*.jpeg"};
    dialog->SetOptions(kOpenOptions);
    dialog->SetDefaultExtension(L"png");
    dialog->SetFileTypes(1, &filter);
    // An empty folder skips this step and leaves the start folder to the shell. The documents
    // folder is tried only after a given folder failed, and its own failure is ignored because the
    // dialog works without it.
    if (!folder.empty() && !StartIn(*dialog.Get(), folder)) {
        WCHAR documents[kShellPathLength] = {};
        if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, documents)))
            StartIn(*dialog.Get(), documents);
    }
    // Show also returns a failure code when the user cancels, so cancelling and a real error both
    // end as "no file".
    if (FAILED(dialog->Show(owner))) return std::nullopt;
    platform::ComPtr<IShellItem> result;
    if (FAILED(dialog->GetResult(result.Receive())) || !result.Get()) return std::nullopt;
    LPWSTR name = nullptr;
    if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &name)) || !name) return std::nullopt;
    // The shell allocated the name, so it is copied before CoTaskMemFree releases it.
    std::wstring path(name);
    CoTaskMemFree(name);
    // A path of 519 characters is accepted and one of 520 is treated as if nothing had been
    // picked.
    if (path.empty() || path.size() > kMaxOpenPathLength) return std::nullopt;
    return path;
}

}  // namespace

// Makes the editor on the first call only. Later calls reset the existing one and ignore width and
// height, so pointers to the editor held elsewhere stay valid. The tools are handed the option
// store and settings on every call.
void CMainFrame::CreateDocument(int width, int height) {
    if (!editor) {
        editor = std::make_shared<CairoEditor::VectorEditor>(width, height, &view, &view);
        editor->SetTimerProvider(&view);
        editor->AddHistoryObserver(this);
        // The footer may not have a window yet, and its scale control is connected only when it
        // does.
        if (footerPanel.m_hWnd) footerPanel.ScaleControl().SetViewport(&editor->GetViewport());
    } else {
        editor->Reset();
    }
    for (GlobalTool* tool : globalTools) {
        tool->SetOptionStore(editor);
        tool->SetSettings(&settingsRecord);
    }
}

void CMainFrame::NewBlankDocument() {
    CreateDocument(600, 400);
    ReactivateRememberedTool();
    currentFile.clear();
    UpdateTitle();
}

// Replaces the active tool only when its name is empty; a named tool stays in use when another
// picture is loaded. activeTool must not be null here.
void CMainFrame::ReactivateRememberedTool() {
    if (!activeTool->GetName().empty()) return;
    SetActiveTool(FindToolByName(globalTools, settingsRecord.ActiveTool));
    NotifyActiveToolChanged(nullptr);
}

// The document has to come first because the loader writes into *editor, and the zoom comes last
// because it needs the picture. On false the document has already been reset, so its former
// content is not kept.
bool CMainFrame::LoadCapturedSurface(const std::vector<std::uint8_t>& png, const ImageInfo& info) {
    CreateDocument(view.GetClientWidth(), view.GetClientHeight());
    if (!LoadPictureBytes(*editor, png, info)) return false;
    editor->ZoomToFit();
    ReactivateRememberedTool();
    return true;
}

bool CMainFrame::LoadFileSurface(cairo_surface_t* surface, const ImageInfo& info) {
    CreateDocument(view.GetClientWidth(), view.GetClientHeight());
    if (!LoadPictureSurface(*editor, surface, info)) return false;
    editor->ZoomToFit();
    ReactivateRememberedTool();
    return true;
}

// The size stays 0 by 0 unless both reading the file and putting it into the editor succeed.
bool CMainFrame::LoadImageFile(const std::wstring& path, const ImageInfo& info, SIZE& size) {
    size = SIZE{0, 0};
    const std::optional<ImageFilePicture> picture = ReadImageFile(path);
    if (!picture || !LoadFileSurface(picture->surface.get(), info)) return false;
    size = picture->size;
    return true;
}

bool CMainFrame::OpenImageFile(const std::wstring& path, const ImageInfo& info, SIZE& size) {
    if (LoadImageFile(path, info, size)) return true;
    // Read before anything else runs, since formatting, logging and message boxes can change the
    // thread's last error. ReadImageFile sets it to 0 before loading, so 0 means that no reason is
    // known and the message names just the file.
    const DWORD code = GetLastError();
    const std::wstring reason = code != 0 ? FormatError(code) : std::wstring();
    Log(L"Error: " + reason);
    std::wstring text = LocalizedTemplate(kOpenFailedId).Set(L"file", path).Format();
    if (code != 0) text += L"\n" + reason;
    MessageBoxW(m_hWnd, text.c_str(), GetLocalizedString(kProductNameId).c_str(), MB_ICONEXCLAMATION);
    return false;
}

void CMainFrame::ReportFailedCapture() {
    Log("ERROR: the capture gave no picture to open");
    MessageBoxW(m_hWnd, GetLocalizedString(kCaptureFailedId).c_str(), GetLocalizedString(kProductNameId).c_str(),
                MB_ICONEXCLAMATION);
}

// Returns false when the user cancels or no picture can be opened, and true once a document
// exists. Choosing to open a file counts as success with a blank document, even though the file
// itself is picked later.
bool CMainFrame::ShowWelcomeDialog(ImageInfo& info, std::string& windowListText, Action action, bool copyToClipboard) {
    Log("Show welcome dialog");
    WelcomeDlg dialog(action, copyToClipboard);
    const INT_PTR ended = dialog.DoModal(::GetActiveWindow());
    const std::shared_ptr<Screenshot::ScreenshotResult> result = dialog.GetResult();
    const bool captured = result && result->status == Screenshot::kCaptureSucceeded;
    // Filled before the cancel check, so the caller's text is replaced on every path and is empty
    // without a successful capture.
    windowListText = captured ? result->windowList : std::string();
    if (ended == IDCANCEL) return false;
    const Action mode = dialog.GetMode();
    if (mode == Screenshot::kActionOpenFile) {
        NewBlankDocument();
        // Posted rather than sent, so the file dialog doesn't open while this function is still
        // running.
        PostMessage(WM_COMMAND, frame_commands::kFileOpen, reinterpret_cast<LPARAM>(m_hWnd));
        return true;
    }
    // Without a picture there is nothing to open: the start fails rather
    // than open the temporary folder itself as the picture.
    if (!captured) {
        ReportFailedCapture();
        return false;
    }
    // A result without a usable region leaves the caller's info as it was.
    if (HasPictureRegion(result->imageInfo)) info = result->imageInfo;
    const std::wstring name = NameCapturedPicture([&] {
        return MakeDefaultFileName(result->capturedWindow, IsFullScreenCapture(mode), result->fullScreenAppVisible);
    });
    if (!LoadCapturedSurface(result->imageBytes, info)) {
        ReportFailedCapture();
        return false;
    }
    // The file is written only when the picture is saved; the name is claimed now.
    currentFile = ReserveTemporaryPicture(name);
    // If no name could be reserved, currentFile is empty and neither flag is set: closing deletes
    // nothing, and saving asks for a path.
    isTemporaryFile = !currentFile.empty();
    deleteFileOnClose = isTemporaryFile;
    UpdateTitle();
    if (mode == Screenshot::kActionAreaUpload) {
        // SendMessage runs the upload before it returns, so doNotShow and currentFile must both be
        // set by now.
        doNotShow = true;
        SendMessage(WM_COMMAND, frame_commands::kUpload, 0);
    }
    return true;
}

// Cancelling the dialog or failing to load the file destroys the window, so no empty editor is
// left behind.
void CMainFrame::OnFileOpen() {
    const std::wstring folder = std::exchange(openDialogFolder, std::wstring());  // used once
    const std::optional<std::wstring> path = AskForPictureToOpen(::GetActiveWindow(), folder);
    ImageInfo info{};
    SIZE size{};
    if (!path || !OpenImageFile(*path, info, size)) {
        DestroyWindow();
        return;
    }
    std::wstring copy;
    // The editor goes on with a temporary copy, because saving writes to currentFile and closing
    // may delete it; the user's own file must be neither. If the copy fails, the loaded picture is
    // given up for a blank document.
    if (!CopyFileToTemp(*path, copy)) {
        NewBlankDocument();
        return;
    }
    // The info is still all zero here, and PlaceWindowOverImage does nothing without a region, so
    // the centring has to come first.
    CenterInWorkArea(size, info);
    currentFile = copy;
    isTemporaryFile = true;
    deleteFileOnClose = true;
    UpdateTitle();
    PlaceWindowOverImage(info);
    // PlaceWindowOverImage may just have set this flag. It is cleared after use so that the window
    // is maximized once.
    if (maximizeOnFirstShow) {
        MaximizeAndFit();
        maximizeOnFirstShow = false;
    }
    AttachEditorToView();
    if (!editor) return;
    // The window has its final size by now; the viewport must learn it before the zoom is worked
    // out from it.
    editor->GetViewport().SetClientSize(view.GetClientWidth(), view.GetClientHeight());
    editor->ZoomToFit();
}

void CMainFrame::CenterInWorkArea(SIZE size, ImageInfo& info) {
    CenterSizeInWorkArea(size, WorkAreaOf(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY)), info);
}

// Moves the window so that its view lies over the picture on the screen. It first shrinks the
// window to measure frame and panels, then either applies the computed placement or puts the old
// bounds back.
void CMainFrame::PlaceWindowOverImage(const ImageInfo& info) {
    if (!HasPictureRegion(info)) return;
    UpdateLayout();
    RECT before{};
    GetWindowRect(&before);
    // At its minimum size the window shows how much the frame and panels take.
    SetWindowPos(nullptr, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT window{};
    RECT client{};
    GetWindowRect(&window);
    view.GetClientRect(&client);
    ::MapWindowPoints(view.m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    // Both rectangles are in screen coordinates here. A window from (100, 100) to (500, 400) with
    // a view from (108, 180) to (492, 360) gives 8, 80, 8 and 40, and a minimum view of 384 by
    // 180.
    const WindowChrome chrome{client.left - window.left, client.top - window.top, window.right - client.right,
                              window.bottom - client.bottom};
    const RECT picture = PictureScreenRect(info);
    // The monitor is chosen by where the picture lies, not the window, with the primary one as
    // fallback.
    const RECT work = WorkAreaOf(MonitorFromRect(&picture, MONITOR_DEFAULTTOPRIMARY));
    const SIZE minimumView{client.right - client.left, client.bottom - client.top};
    const std::optional<WindowPlacement> placement = PlaceWindowOverPicture(info, chrome, minimumView, work);
    // Either way the shrunken window gets its old bounds back. The flag then tells the cases
    // apart: true when the picture calls for a maximized window, false when no placement was
    // found. The maximizing itself is left to the caller.
    if (!placement || placement->maximize) {
        SetWindowPos(nullptr, before.left, before.top, before.right - before.left, before.bottom - before.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        maximizeOnFirstShow = placement.has_value();
        return;
    }
    const RECT& target = placement->window;
    // Without the no-activate and no-z-order flags of the calls above, this also brings the window
    // to the front and activates it.
    SetWindowPos(nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top, 0);
}

// The zoom follows the maximizing, as it has to fit the enlarged view.
void CMainFrame::MaximizeAndFit() {
    ShowWindow(SW_MAXIMIZE);
    UpdateWindow();
    if (editor) editor->ZoomToFit();
}

// Without an editor the list is dropped, so this has to be called after a document was created.
void CMainFrame::ApplyWindowList(const std::string& text) {
    if (editor) editor->SetWindowRects(WindowBoxesFromList(text));
}

// Yes keeps the editor open; No, or leaving the dialog in another way, closes it.
LRESULT CMainFrame::OnPromoDialog(UINT, WPARAM, LPARAM, BOOL&) {
    const auto dialog = KoTaskDialog::Make({{kPromoYes, kPromoYesTextId, true, false, 50},
                                            {kPromoNo, kPromoNoTextId, false, true, 25}},
                                           GetLocalizedString(kPromoMainTextId),
                                           GetLocalizedString(kPromoContentTextId), false);
    KoTaskDialog::SetIcon(IDB_TASK_DIALOG_SAVE, dialog);
    // Marks the dialog as shown while it is open; the answer then replaces it with Pa for yes, Pd
    // for no or Px for anything else.
    statistics = L"P";
    const int answer = KoTaskDialog::Show(m_hWnd, dialog).button;
    statistics = answer == kPromoYes ? L"Pa" : answer == kPromoNo ? L"Pd" : L"Px";
    if (answer == kPromoYes) return 0;
    // Set before the close message is posted, because OnClose checks it to skip the save question.
    closeWithoutAsking = true;
    PostMessage(WM_CLOSE);
    return 0;
}
