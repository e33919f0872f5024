// How the picture leaves the editor: save, upload and copy, the copy job
// on the thread pool and its result, the close question, the exit lines
// and closing.

#include "app/frame/main_frame.h"

void CMainFrame::SaveContextDeleter::operator()(SaveContext*) const {}

void CMainFrame::OnFileSave() {}

void CMainFrame::OnUpload() {}

void CMainFrame::OnCopyAndClose() {}

void CMainFrame::DeactivateObjectTool() {
    if (!IsGlobalTool(activeTool)) activeTool->Deactivate();
}

bool CMainFrame::SaveToCurrentFile() { return false; }

bool CMainFrame::WritePng(const std::wstring&) { return false; }

DWORD CMainFrame::SaveJobThreadProc(LPVOID) { return 0; }

int CMainFrame::AskSaveChanges() { return 7; }

void CMainFrame::LogExit(int) {}

HBITMAP CMainFrame::RenderToBitmap(int& width, int& height) {
    width = 0;
    height = 0;
    return nullptr;
}

LRESULT CMainFrame::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    DestroyWindow();
    return 0;
}

LRESULT CMainFrame::OnSaveJobDone(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

LRESULT CMainFrame::OnPendingJob(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
