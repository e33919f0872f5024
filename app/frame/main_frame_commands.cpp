// The frame's commands: what each id does, the edit commands handed to
// the in-place text editor while it is open, which commands are enabled,
// and the pictures and tooltips of the undo and redo buttons.

#include "app/frame/main_frame.h"

#include "app/frame/dark_high_contrast.h"
#include "app/panels/command_image_map.h"

#include "services/localization.h"
#include "services/log.h"
#include "services/usage_events.h"

#include "platform/controls/edit_control.h"
#include "platform/controls/toolbar_control.h"
#include "platform/controls/tooltip_control.h"
#include "platform/win/clipboard.h"
#include "platform/win/window.h"

using namespace frame_commands;

namespace {

// Added to the zoom factor, not multiplied: from 1.0 one step in gives 1.1 and one step out gives
// 0.9.
constexpr double kZoomStep = 0.1;

// A handle can outlive its window, so a non-null value alone does not prove that the edit control
// still exists.
bool IsOpenWindow(HWND window) { return window && ::IsWindow(window); }

}  // namespace

// The low word is the command id; the high word tells a menu from an accelerator, so both reach
// the same case. wParam and lParam travel along whole because an edit command may be passed on to
// the text control unchanged.
LRESULT CMainFrame::OnCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = RunCommand(LOWORD(wParam), wParam, lParam) ? TRUE : FALSE;
    return 0;
}

bool CMainFrame::RunCommand(int command, WPARAM wParam, LPARAM lParam) {
    switch (command) {
        case kZoomIn: OnZoomBy(kZoomStep); return true;
        case kZoomOut: OnZoomBy(-kZoomStep); return true;
        case kZoomReset: OnZoomReset(); return true;
        case kUpload: OnUpload(); return true;
        // Only counted: the telemetry helper has seen them already.
        case kNoEffect1:
        case kHelp:
        case kOpen:
        case kAbout: return true;
        case kCopyAndClose: OnCopyAndClose(); return true;
        case kSettings: OnSettings(); return true;
        case kFileNew: OnFileNew(); return true;
        case kFileOpen: OnFileOpen(); return true;
        case kFileSave: OnFileSave(); return true;
        case kFilePageSetup: OnFilePageSetup(); return true;
        case kFilePrint: OnFilePrint(); return true;
        case kEditClear: OnEditClear(wParam, lParam); return true;
        case kEditCopy: OnEditCopy(wParam, lParam); return true;
        case kEditCut: OnEditCut(wParam, lParam); return true;
        case kEditPaste: OnEditPaste(wParam, lParam); return true;
        case kEditUndo: OnEditUndo(wParam, lParam); return true;
        case kEditRedo: OnEditRedo(wParam, lParam); return true;
        // Posting lets this command finish first; the exit then takes the same way through OnClose
        // as the window's close button.
        case kAppExit: PostMessageW(m_hWnd, WM_CLOSE, 0, 0); return true;
        case kRefresh: OnRefresh(); return true;
        default: return false;
    }
}

void CMainFrame::OnZoomBy(double step) {
    // The viewport keeps the zoom within its limits.
    if (editor) editor->SetZoom(editor->GetViewport().GetZoom() + step);
}

void CMainFrame::OnZoomReset() {
    if (editor) editor->SetZoom(1.0);
}

void CMainFrame::OnSettings() { static_cast<void>(StartBrowser(kBrowserSettings, std::wstring())); }

// NewBlankDocument may have had to create the editor, so the view is attached again afterwards.
void CMainFrame::OnFileNew() {
    NewBlankDocument();
    AttachEditorToView();
}

// True means the command now belongs to the text control and the caller must leave the picture
// alone; it does not mean that the control has acted yet.
bool CMainFrame::PostToEditControl(WPARAM wParam, LPARAM lParam) {
    HWND editControl = view.GetEditControlWindow();
    if (!IsOpenWindow(editControl)) return false;
    // A control that went between the check and the post just misses it.
    ::PostMessageW(editControl, WM_COMMAND, wParam, lParam);
    return true;
}

// While text is edited in place, Delete goes to the text and not to the selected object. Otherwise
// the editor is called directly, not through the view, so the redraw has to be asked for here.
void CMainFrame::OnEditClear(WPARAM wParam, LPARAM lParam) {
    Log("User action: Delete");
    if (PostToEditControl(wParam, lParam) || !editor) return;
    static_cast<void>(editor->DeleteSelection());
    static_cast<void>(view.RedrawDirtyRegion());
}

void CMainFrame::OnEditCopy(WPARAM wParam, LPARAM lParam) {
    Log("User action: Copy");
    // Counted before the target is known, so a copy inside the text control, or one without an
    // editor, counts as well.
    CountUsageEvent(kEditClipboardEvent);
    if (PostToEditControl(wParam, lParam) || !editor) return;
    view.CopySelection();
}

void CMainFrame::OnEditCut(WPARAM wParam, LPARAM lParam) {
    Log("User action: Cut");
    CountUsageEvent(kEditClipboardEvent);
    if (PostToEditControl(wParam, lParam) || !editor) return;
    view.CutSelection();
}

void CMainFrame::OnEditPaste(WPARAM wParam, LPARAM lParam) {
    Log("User action: Paste");
    CountUsageEvent(kEditClipboardEvent);
    if (PostToEditControl(wParam, lParam) || !editor) return;
    view.Paste();
}

// With the text control open, undo concerns its typing; the picture's history is left as it is
// until the control has closed.
void CMainFrame::OnEditUndo(WPARAM wParam, LPARAM lParam) {
    Log("User action: Undo");
    CountUsageEvent(kEditUndoRedoEvent);
    if (PostToEditControl(wParam, lParam) || !editor) return;
    view.Undo();
}

void CMainFrame::OnEditRedo(WPARAM wParam, LPARAM lParam) {
    Log("User action: Redo");
    CountUsageEvent(kEditUndoRedoEvent);
    if (PostToEditControl(wParam, lParam) || !editor) return;
    view.Redo();
}

// Marks both the editor's content and the view's whole client area as stale; the painting itself
// follows with the next WM_PAINT. The view may not have a window yet.
void CMainFrame::OnRefresh() {
    // F5 can come before the first picture.
    if (!editor) return;
    editor->Invalidate();
    if (view.m_hWnd) ::InvalidateRect(view.m_hWnd, nullptr, TRUE);
}

// Makes the same choice as PostToEditControl, so a command is enabled according to the target that
// would receive it. Changing one test without the other would enable commands for the wrong
// target.
void CMainFrame::UpdateCommandStates() {
    HWND editControl = view.GetEditControlWindow();
    if (IsOpenWindow(editControl)) {
        UpdateEditControlStates(editControl);
    } else {
        UpdateEditorStates();
    }
}

void CMainFrame::UpdateEditControlStates(HWND editControl) {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(editControl, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Equal ends mean a bare caret: at position 5 both are 5, and cut, copy and delete are
    // disabled. From 2 to 5 they are enabled.
    const bool selection = start != end;
    UIEnable(kEditUndo, ::SendMessageW(editControl, EM_CANUNDO, 0, 0) != 0);
    // Redo stays off during typing even if the picture's history has steps to redo.
    UIEnable(kEditRedo, FALSE);
    UIEnable(kEditCut, selection);
    UIEnable(kEditCopy, selection);
    UIEnable(kEditClear, selection);
    // Either text format will do, since this paste goes into a text control; pictures on the
    // clipboard do not enable it.
    UIEnable(kEditPaste, ::IsClipboardFormatAvailable(CF_UNICODETEXT) || ::IsClipboardFormatAvailable(CF_TEXT));
}

void CMainFrame::UpdateEditorStates() {
    const bool selection = editor && editor->HasSelection();
    UIEnable(kEditUndo, editor && editor->GetUndoCount() > 0);
    UIEnable(kEditRedo, editor && editor->GetRedoCount() > 0);
    UIEnable(kEditCut, selection);
    UIEnable(kEditClear, selection);
    // Copy needs no selection to be enabled, unlike cut and delete. Without an editor the command
    // is still offered, and OnEditCopy then returns without copying.
    UIEnable(kEditCopy, TRUE);
    UIEnable(kEditPaste, editor && view.CanPaste());
}

// Both request structures begin with an NMHDR, so the code in the header decides which cast is
// valid. Other notifications stay unhandled and go on to the frame base and the tool strip's map.
LRESULT CMainFrame::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    handled = FALSE;
    if (!header) return 0;
    if (header->code == TBN_GETDISPINFOW) {
        handled = OnToolStripImageRequest(reinterpret_cast<NMTBDISPINFOW*>(lParam)) ? TRUE : FALSE;
    } else if (header->code == TTN_GETDISPINFOW) {
        handled = OnToolTipRequest(reinterpret_cast<NMTTDISPINFOW*>(lParam)) ? TRUE : FALSE;
    }
    return 0;
}

bool CMainFrame::OnToolStripImageRequest(NMTBDISPINFOW* request) {
    const bool dark = IsDarkHighContrast();
    // The handle is tested first so that a footer not yet created cannot match a request whose
    // sender is null.
    if (footerPanel.m_hWnd && request->hdr.hwndFrom == footerPanel.m_hWnd)
        return footerPanel.AnswerImageRequest(request, dark);
    if (!(request->dwMask & TBNF_IMAGE)) return false;
    const int command = request->idCommand;
    if (command != kEditUndo && command != kEditRedo) return false;
    // The picture follows the history count, not the button's state: with an undo count of 0 the
    // disabled picture is asked for, with 1 or more the enabled one.
    const bool enabled = editor && (command == kEditUndo ? editor->GetUndoCount() : editor->GetRedoCount()) > 0;
    const int image = GetCommandImageIndex(command, enabled, dark);
    // With -1 there is no picture for this command, and the index already in the request is kept.
    if (image != -1) request->iImage = image;
    // The strip's own map may still want the request.
    return false;
}

// The tooltip gets a pointer, not a copy, so the texts live in members; a local string would be
// gone before it is shown. Each is looked up on first use and then kept.
bool CMainFrame::OnToolTipRequest(NMTTDISPINFOW* request) {
    const UINT_PTR id = request->hdr.idFrom;
    if (id == static_cast<UINT_PTR>(kEditUndo)) {
        if (undoTip.empty()) undoTip = GetLocalizedString(kUndoTipString);
        request->lpszText = undoTip.data();
    } else if (id == static_cast<UINT_PTR>(kEditRedo)) {
        if (redoTip.empty()) redoTip = GetLocalizedString(kRedoTipString);
        request->lpszText = redoTip.data();
    }
    // Every tooltip request ends here, whoever it names.
    return true;
}

// The edited flag is taken at the moment of the call, so the browser learns the state as it is
// now. A starter that was set gets the whole request in place of LaunchBrowser.
bool CMainFrame::StartBrowser(int action, const std::wstring& file) {
    BrowserLaunchRequest request;
    request.action = action;
    request.file = file;
    request.browser = browserPath;
    request.userDataFolder = userDataFolder;
    request.profile = profileName;
    request.statistics = statistics;
    request.shown = shown;
    request.edited = IsEdited();
    if (browserStarter) return browserStarter(request);
    return LaunchBrowser(request.action, request.file, request.browser, request.userDataFolder, request.profile,
                         request.statistics, request.shown, request.edited);
}

// Undoing every step makes the picture count as unedited again: one stroke gives a count of 1, and
// undoing it brings the count back to 0.
bool CMainFrame::IsEdited() const { return editor && editor->GetUndoCount() > 0; }
