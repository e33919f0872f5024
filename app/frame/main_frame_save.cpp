// How the picture leaves the editor: save, upload and copy, the copy job
// on the thread pool and its result, the close question, the exit lines
// and closing.

#include "app/frame/main_frame.h"

#include "app/frame/exit_log.h"
#include "app/frame/save_context.h"
#include "app/frame/save_question.h"
#include "capture/save_image_bytes_to_file.h"
#include "platform/controls/message_box.h"
#include "platform/win/cairo_dc_surface.h"
#include "platform/win/gdi.h"
#include "platform/win/text.h"
#include "platform/wtl/file_dialog.h"
#include "services/file_helpers.h"
#include "services/localization.h"
#include "services/log.h"
#include "services/log_events.h"

#include <optional>
#include <utility>

namespace {

constexpr int kSoftwareTextId = 131;
constexpr int kTooLargeTextId = 4392;
constexpr int kErrorCaptionId = 4393;
constexpr int kSaveFailedTextId = 4388;
constexpr std::size_t kMaxSavePathLength = 519;

// The texts of every text object, one to a line: the PNG's comment.
std::string JoinedTexts(const CairoEditor::VectorEditor& editor) {
    std::vector<std::string> texts;
    editor.CollectTexts(texts);
    std::string joined;
    for (const std::string& text : texts) {
        if (!joined.empty()) joined += '\n';
        joined += text;
    }
    return joined;
}

std::optional<std::wstring> AskForPathToSave(HWND owner) {
    static constexpr wchar_t kFilter[] = L"PNG\0*.png\0All files\0*\0";
    CFileDialog dialog(FALSE, L"png", L"", OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING,
                       kFilter, owner);
    if (dialog.DoModal(owner) != IDOK) return std::nullopt;
    std::wstring path(dialog.m_szFileName);
    if (path.empty() || path.size() > kMaxSavePathLength) return std::nullopt;
    return path;
}

void ShowError(HWND owner, int textId) {
    MessageBoxW(owner, GetLocalizedString(textId).c_str(), GetLocalizedString(kErrorCaptionId).c_str(), MB_ICONHAND);
}

}  // namespace

void CMainFrame::SaveContextDeleter::operator()(SaveContext* context) const { delete context; }

void CMainFrame::OnFileSave() { SaveAndHandOver(kExitBySave, copiedBeforeSave ? kBrowserCopy : kBrowserSave); }

void CMainFrame::OnUpload() { SaveAndHandOver(kExitByShare, kBrowserUpload); }

void CMainFrame::SaveAndHandOver(int exitKind, int browserAction) {
    // The running job closes the window when it is done.
    if (saveJob.Busy()) return;
    DeactivateObjectTool();
    CommitTextInPlace();
    if (!SaveToCurrentFile()) return;
    // The exit is logged when the picture was handed on: a copy that fails keeps the editor.
    handOverExitKind = exitKind;
    auto context = std::make_shared<SaveContext>();
    context->window = m_hWnd;
    context->sourcePath = currentFile;
    context->targetFolder = downloadsFolder;
    context->action = browserAction;
    // Decided again when the job reports: the copy may be the file itself.
    deleteFileOnClose = false;
    if (saveJob.Start(std::move(context))) return;
    Log("ERROR: the copy job could not be queued");
    HandOverFailed();
}

void CMainFrame::HandOverFailed() {
    // The picture did not reach its place: the editor stays open with it,
    // and closing asks about it again.
    deleteFileOnClose = isTemporaryFile;
    askOnClose = true;
    ShowError(m_hWnd, kSaveFailedTextId);
    if (std::exchange(closeAfterJob, false)) PostMessage(WM_CLOSE);
}

void CMainFrame::CommitTextInPlace() {
    if (!editor || !view.GetEditControlWindow()) return;
    editor->FinishEditing();
    static_cast<void>(view.RedrawDirtyRegion());
}

void CMainFrame::OnCopyAndClose() {
    DeactivateObjectTool();
    if (editor && !editor->CopyImage()) Log("ERROR: the picture could not be put on the clipboard");
    if (closeWithoutAsking) {
        SendMessage(WM_CLOSE);
        return;
    }
    copiedBeforeSave = true;
    OnFileSave();
}

void CMainFrame::DeactivateObjectTool() {
    if (activeTool && !IsGlobalTool(activeTool)) activeTool->Deactivate();
}

bool CMainFrame::SaveToCurrentFile() {
    if (currentFile.empty()) {
        const std::optional<std::wstring> chosen = AskForPathToSave(::GetActiveWindow());
        if (!chosen) {
            askOnClose = true;  // nothing was written, so closing asks again
            return false;
        }
        currentFile = *chosen;
        UpdateTitle();
    }
    return WritePng(currentFile);
}

bool CMainFrame::WritePng(const std::wstring& path) {
    if (!editor) return false;
    askOnClose = false;
    const std::string software = platform::WideToUtf8(GetLocalizedString(kSoftwareTextId));
    std::vector<unsigned char> bytes;
    bool tooLarge = false;
    if (!editor->EncodePng(bytes, software, JoinedTexts(*editor), &tooLarge)) {
        askOnClose = true;
        if (tooLarge) ShowError(m_hWnd, kTooLargeTextId);
        return false;
    }
    if (!Screenshot::SaveImageBytesToFile(path, bytes)) {
        LogScreenshotSaveToTempError(path, GetLastError());
        askOnClose = true;
        ShowError(m_hWnd, kSaveFailedTextId);
        return false;
    }
    LogScreenshotSavedToTemp(path);
    return true;
}

int CMainFrame::AskSaveChanges() { return AskToSaveChanges(m_hWnd, settingsRecord); }

void CMainFrame::LogExit(int kind) { LogEditorExit(kind, IsEdited()); }

HBITMAP CMainFrame::RenderToBitmap(int& width, int& height) {
    width = 0;
    height = 0;
    if (!editor) return nullptr;
    const int canvasWidth = editor->GetCanvasWidth();
    const int canvasHeight = editor->GetCanvasHeight();
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, canvasWidth, canvasHeight);
    HDC memory = CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (!bitmap || !memory) {
        if (memory) DeleteDC(memory);
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (cairo_surface_t* surface = platform::CreateCairoSurfaceForDCWithFormat(memory, CAIRO_FORMAT_RGB24)) {
        editor->RenderToSurface(CairoEditor::Surface(surface));
        cairo_surface_destroy(surface);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    width = canvasWidth;
    height = canvasHeight;
    return bitmap;
}

LRESULT CMainFrame::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    // Closing waits for a running copy: its end closes the window, or asks again.
    if (saveJob.Busy()) {
        closeAfterJob = true;
        return 0;
    }
    if (!closeWithoutAsking && askOnClose) {
        askOnClose = false;
        const int answer = AskSaveChanges();
        if (answer == kAnswerSave) {
            PostMessage(WM_COMMAND, frame_commands::kFileSave, 0);
            return 0;
        }
        if (answer != kAnswerDontSave) {
            askOnClose = true;
            return 0;
        }
        LogExit(kExitByClose);
    }
    // Only a file the program made in its own temporary folder is deleted.
    if (!currentFile.empty() && isTemporaryFile && deleteFileOnClose &&
        !DeleteFileInTemporaryFolder(currentFile)) {
        Log(L"Error: the temporary file was not deleted: " + currentFile);
    }
    static_cast<void>(StartBrowser(kBrowserNone, std::wstring()));
    DestroyWindow();
    return 0;
}

LRESULT CMainFrame::OnSaveJobDone(UINT, WPARAM wParam, LPARAM, BOOL&) {
    const std::shared_ptr<SaveContext> context = saveJob.Finish(wParam);
    if (!context) return 0;  // not the job this frame started
    pendingJob.reset();
    if (context->result == kSaveJobRunLater) {
        pendingJob.reset(new SaveContext(*context));
        return 0;
    }
    if (context->result != kSaveJobCopied) {
        HandOverFailed();
        return 0;
    }
    closeAfterJob = false;
    LogExit(handOverExitKind);
    deleteFileOnClose = !context->resultPath.empty() && context->resultPath != context->sourcePath;
    static_cast<void>(StartBrowser(context->action, context->resultPath));
    SendMessage(WM_CLOSE);
    return 0;
}

LRESULT CMainFrame::OnPendingJob(UINT, WPARAM, LPARAM, BOOL&) {
    if (!pendingJob) return 0;
    const std::unique_ptr<SaveContext, SaveContextDeleter> job = std::move(pendingJob);
    // The picture changed since it was written: the file no longer shows it.
    if (editor && editor->IsModified()) return 0;
    if (!saveJob.Start(std::make_shared<SaveContext>(*job))) Log("ERROR: the waiting copy job could not be queued");
    return 0;
}
