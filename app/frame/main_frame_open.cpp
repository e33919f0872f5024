// Opening pictures and captures: the document the editor holds, loading a
// picture into it, the start dialog, the file-open dialog and placing the
// window over the picture.

#include "app/frame/main_frame.h"

#include "app/tools/find_tool_by_name.h"

void CMainFrame::CreateDocument(int width, int height) {
    if (!editor) {
        editor = std::make_shared<CairoEditor::VectorEditor>(width, height, &view, &view);
        editor->SetTimerProvider(&view);
        editor->AddHistoryObserver(this);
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

void CMainFrame::ReactivateRememberedTool() {
    if (!activeTool->GetName().empty()) return;
    SetActiveTool(FindToolByName(globalTools, settingsRecord.ActiveTool));
    NotifyActiveToolChanged(nullptr);
}

bool CMainFrame::LoadCapturedSurface(const std::vector<std::uint8_t>& png, const ImageInfo& info) {
    CreateDocument(view.GetClientWidth(), view.GetClientHeight());
    if (info.width != 0 && info.height != 0) {
        editor->LoadPngRegion(png, info.imageLeft, info.imageTop, info.width, info.height);
    } else {
        editor->LoadPng(png);
    }
    editor->ZoomToFit();
    ReactivateRememberedTool();
    return true;
}

bool CMainFrame::LoadFileSurface(cairo_surface_t* surface, const ImageInfo& info) {
    CreateDocument(view.GetClientWidth(), view.GetClientHeight());
    if (info.width != 0 && info.height != 0) {
        editor->SetImageRegion(surface, info.imageLeft, info.imageTop, info.width, info.height);
    } else {
        editor->SetImage(surface);
    }
    editor->ZoomToFit();
    ReactivateRememberedTool();
    return true;
}

bool CMainFrame::LoadImageFile(const std::wstring&, const ImageInfo&, SIZE& size) {
    size = SIZE{0, 0};
    return false;
}

bool CMainFrame::OpenImageFile(const std::wstring& path, const ImageInfo& info, SIZE& size) {
    return LoadImageFile(path, info, size);
}

bool CMainFrame::ShowWelcomeDialog(ImageInfo&, std::string& windowListText, Action, bool) {
    windowListText.clear();
    return false;
}

void CMainFrame::OnFileOpen() {}

void CMainFrame::CenterInWorkArea(SIZE size, ImageInfo& info) {
    info.width = size.cx;
    info.height = size.cy;
}

void CMainFrame::PlaceWindowOverImage(const ImageInfo&) {}

void CMainFrame::MaximizeAndFit() {
    ShowWindow(SW_MAXIMIZE);
    UpdateWindow();
    if (editor) editor->ZoomToFit();
}

void CMainFrame::ApplyWindowList(const std::string&) {}

LRESULT CMainFrame::OnPromoDialog(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
