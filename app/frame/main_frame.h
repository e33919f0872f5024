#pragma once

// The editor's top-level window. It owns the editor object of the open
// picture, the view that shows it, the tool strip, the context panel and
// the footer, the ten global tools with their styles, the settings record
// and the state of the one picture being edited: where it lives, how it
// came in and how it leaves.
//
// Files:
//   main_frame.cpp               construction, creation, tool selection, layout, window messages
//   main_frame_commands.cpp      commands, their states, the tool strip's notifications
//   main_frame_open.cpp          opening pictures and captures, placing the window
//   main_frame_save.cpp          save, upload, copy, the copy job, the close question, exit
//   main_frame_command_line.cpp  the option table and the start it asks for
//   main_frame_print.cpp         page setup and printing

#include "app/editor_frame.h"
#include "app/frame/frame_commands.h"
#include "app/frame/save_context.h"
#include "app/main_message_filter.h"
#include "app/ordered_list.h"
#include "app/panels/context_panel.h"
#include "app/panels/footer_panel.h"
#include "app/panels/toolbar_panel.h"
#include "app/tools/global_shape_tool.h"
#include "app/tools/global_tool.h"
#include "app/tools/global_tool_arrow.h"
#include "app/tools/global_tool_crop.h"
#include "app/tools/global_tool_marker.h"
#include "app/tools/global_tool_text.h"
#include "app/view/pictrix_view.h"

#include "capture/image_info.h"
#include "capture/screenshot_result.h"

#include "editor/history_event_handler.h"
#include "editor/vector_editor.h"

#include "services/browser_launch.h"
#include "services/persistent_data.h"
#include "services/telemetry_command_helper.h"

#include "platform/wtl/frame_window.h"
#include "platform/wtl/message_loop.h"
#include "platform/wtl/print_job.h"
#include "platform/wtl/update_ui.h"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The frame window's class name: other programs and a second instance find
// the editor by it.
inline constexpr const wchar_t* kMainFrameClassName =
    L"KorvelVimo.Pictrix.MainFrame.ClassName.EEBDC884-BF36-42B4-B575-60DED602A56C";

using MainFrameWinTraits = CWinTraits<WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                      WS_EX_APPWINDOW | WS_EX_WINDOWEDGE>;

struct CommandLineValues;

class CMainFrame : public CFrameWindowImpl<CMainFrame, CWindow, MainFrameWinTraits>,
                   public CUpdateUI<CMainFrame>,
                   public CMessageFilter,
                   public CIdleHandler,
                   public EditorFrame,
                   public MainMessageFilter,
                   public CPrintJobInfo,
                   public CCommandTelemetryHelper,
                   public CairoEditor::HistoryEventHandler {
public:
    using BaseFrame = CFrameWindowImpl<CMainFrame, CWindow, MainFrameWinTraits>;
    using ImageInfo = Screenshot::ImageInfo;
    using Action = WelcomeDlgTypes::Action;
    // Starts the browser; the process-wide launcher unless a test puts
    // another in. True when the browser process was created.
    using BrowserStarter = std::function<bool(const BrowserLaunchRequest& request)>;

    static WTL::CFrameWndClassInfo& GetWndClassInfo();

    CMainFrame();
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // --- Structure, creation and tool selection (main_frame.cpp) ---

    // Makes tool (the last global tool when null) the active tool; with
    // apply the editor ends any editing and takes the tool's name, so the
    // next press acts with the new tool.
    void SelectTool(Tool* tool, bool apply);
    void UpdateLayout(BOOL resizeBars = TRUE);
    void UpdateTitle();
    void AttachEditorToView();
    // The editor's outer background: darker while cropping.
    void UpdateEditorBackground();
    void UpdateMenuShortcutTexts();

    // CMessageFilter: the child filters first, then the accelerators.
    BOOL PreTranslateMessage(MSG* message) override;
    // CIdleHandler: command states onto the tool strip and the footer.
    BOOL OnIdle() override;

    // EditorFrame
    HWND GetWindow() override { return m_hWnd; }
    Tool* GetActiveTool() override { return activeTool; }
    void SetActiveTool(Tool* tool) override { SelectTool(tool, true); }
    void FinishEditing(Tool* tool) override;
    void OnToolNameChanged(const std::wstring& toolName) override;
    void SelectToolQuietly(Tool* tool) override { SelectTool(tool, false); }
    void NotifyActiveToolChanged(EditorFrameEventSubscriber* sender) override;
    void NotifyToolOptionChanged(EditorFrameEventSubscriber* sender, bool flag) override;
    void AddSubscriber(EditorFrameEventSubscriber* subscriber) override;
    void RemoveSubscriber(EditorFrameEventSubscriber* subscriber) override;
    void FinishEditing() override;
    Tool* SelectToolByName(const std::wstring& toolName) override;
    void EnableFrame(bool enable) override;

    // MainMessageFilter
    void AddMessageFilter(WTL::CMessageFilter* filter) override;
    void RemoveMessageFilter(WTL::CMessageFilter* filter) override;

    // HistoryEventHandler: the frame reads the counts when idle instead.
    void OnHistoryEvent(int) override {}
    void OnHistoryChanged() override {}

    // --- Opening pictures and captures (main_frame_open.cpp) ---

    // Makes sure an editor exists and is empty; a new one gets the frame as
    // history observer and the zoom control, and every global tool takes it
    // as option store.
    void CreateDocument(int width, int height);
    void NewBlankDocument();
    // Activates the settings' remembered tool when no named tool is active.
    void ReactivateRememberedTool();
    bool LoadCapturedSurface(const std::vector<std::uint8_t>& png, const ImageInfo& info);
    bool LoadFileSurface(cairo_surface_t* surface, const ImageInfo& info);
    // Loads an image file into a new document; size is the picture's size.
    bool LoadImageFile(const std::wstring& path, const ImageInfo& info, SIZE& size);
    // The same, with a message box when it fails.
    bool OpenImageFile(const std::wstring& path, const ImageInfo& info, SIZE& size);
    // Runs the start dialog (or the capture it stands for); false when the
    // start failed or was cancelled.
    bool ShowWelcomeDialog(ImageInfo& info, std::string& windowListText, Action action, bool copyToClipboard);
    void OnFileOpen();
    void CenterInWorkArea(SIZE size, ImageInfo& info);
    void PlaceWindowOverImage(const ImageInfo& info);
    void MaximizeAndFit();
    void ApplyWindowList(const std::string& text);

    // --- Save, upload, copy and exit (main_frame_save.cpp) ---

    void OnFileSave();
    void OnUpload();
    void OnCopyAndClose();
    // Commits the object adapter that is active, if any.
    void DeactivateObjectTool();
    [[nodiscard]] bool SaveToCurrentFile();
    [[nodiscard]] bool WritePng(const std::wstring& path);
    // 6 save, 7 don't save, 2 cancel.
    int AskSaveChanges();
    // 0 Save, 1 Share, anything else Close.
    void LogExit(int kind);
    // The picture as a screen-compatible bitmap of the canvas size; null
    // without an editor.
    HBITMAP RenderToBitmap(int& width, int& height);

    // --- Commands and their states (main_frame_commands.cpp) ---

    void UpdateCommandStates();
    // Posts the command to the in-place edit control; false when none is open.
    bool PostToEditControl(WPARAM wParam, LPARAM lParam);
    // The history holds a step that can be undone.
    bool IsEdited() const;
    // Starts the browser with the frame's browser values; false when no
    // browser process was created.
    bool StartBrowser(int action, const std::wstring& file);

    // --- Command line (main_frame_command_line.cpp) ---

    // Reads the process's command line and starts what it asks for; false
    // when the window must not be created.
    bool ProcessCommandLine();

    // --- Printing (main_frame_print.cpp) ---

    void OnFilePageSetup();
    void OnFilePrint();
    // CPrintJobInfo: only page 0 exists.
    bool PrintPage(UINT page, HDC dc) override;
    bool IsValidPage(UINT page) override;
    // Left, top, right and bottom margins in the DC's device pixels.
    std::array<int, 4> MarginsToDeviceUnits(HDC dc);
    // Closes the printer and frees the DEVMODE block.
    void ReleasePrinter();

    // --- For the entry routine and tests ---

    bool ShouldNotShow() const { return doNotShow; }
    CPictrixView& GetView() { return view; }
    const std::shared_ptr<CairoEditor::VectorEditor>& GetEditor() const { return editor; }
    ToolbarPanel& GetToolbarPanel() { return toolbarPanel; }
    CFooterPanel& GetFooterPanel() { return footerPanel; }
    ContextPanel* GetContextPanel() { return contextPanel.get(); }
    const std::vector<GlobalTool*>& GetGlobalTools() const { return globalTools; }
    Tool* GetLastGlobalTool() const { return lastGlobalTool; }
    PersistentData& GetSettingsRecord() { return settingsRecord; }
    const std::wstring& GetCurrentFile() const { return currentFile; }
    const std::wstring& GetRequestVerb() const { return requestVerb; }
    const std::wstring& GetDownloadsFolder() const { return downloadsFolder; }
    const std::wstring& GetStatistics() const { return statistics; }
    bool IsShown() const { return shown; }
    void SetBrowserStarter(BrowserStarter starter) { browserStarter = std::move(starter); }
    // Where copy jobs run; the thread pool unless a test holds them back.
    void SetSaveJobRunner(SaveJobSlot::Runner runner) { saveJob.SetRunner(std::move(runner)); }

    BEGIN_UPDATE_UI_MAP(CMainFrame)
        UPDATE_ELEMENT(frame_commands::kOpen, UPDUI_MENUPOPUP)
        UPDATE_ELEMENT(frame_commands::kFileSave, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
        UPDATE_ELEMENT(frame_commands::kUpload, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
        UPDATE_ELEMENT(frame_commands::kCopyAndClose, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
        UPDATE_ELEMENT(frame_commands::kFilePageSetup, UPDUI_MENUPOPUP)
        UPDATE_ELEMENT(frame_commands::kFilePrint, UPDUI_MENUPOPUP)
        UPDATE_ELEMENT(frame_commands::kAppExit, UPDUI_MENUPOPUP)
        UPDATE_ELEMENT(frame_commands::kEditUndo, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
        UPDATE_ELEMENT(frame_commands::kEditRedo, UPDUI_MENUPOPUP | UPDUI_TOOLBAR)
        UPDATE_ELEMENT(frame_commands::kEditCut, UPDUI_MENUPOPUP)
        UPDATE_ELEMENT(frame_commands::kEditCopy, UPDUI_MENUPOPUP)
        UPDATE_ELEMENT(frame_commands::kEditPaste, UPDUI_MENUPOPUP)
        UPDATE_ELEMENT(frame_commands::kEditClear, UPDUI_MENUPOPUP)
        UPDATE_ELEMENT(frame_commands::kZoomIn, UPDUI_MENUPOPUP)
        UPDATE_ELEMENT(frame_commands::kZoomOut, UPDUI_MENUPOPUP)
        UPDATE_ELEMENT(frame_commands::kHelp, UPDUI_MENUPOPUP)
        UPDATE_ELEMENT(frame_commands::kAbout, UPDUI_MENUPOPUP)
    END_UPDATE_UI_MAP()

    // The telemetry helper sees commands and menus first and never handles
    // them. Messages the frame leaves go to the frame base, then to the tool
    // strip's map. The footer is a window of its own: its map is not chained,
    // since it hands its commands back to the frame.
    BEGIN_MSG_MAP(CMainFrame)
        CHAIN_MSG_MAP(CCommandTelemetryHelper)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
        MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER(WM_SYSCOLORCHANGE, OnSysColorChange)
        MESSAGE_HANDLER(WM_ACTIVATEAPP, OnActivateApp)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPrintClient)
        MESSAGE_HANDLER(WM_CLOSE, OnClose)
        MESSAGE_HANDLER(WM_COMMAND, OnCommand)
        MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
        MESSAGE_HANDLER(frame_commands::kPromoDialogMessage, OnPromoDialog)
        MESSAGE_HANDLER(frame_commands::kSaveJobDoneMessage, OnSaveJobDone)
        MESSAGE_HANDLER(frame_commands::kPendingJobMessage, OnPendingJob)
        CHAIN_MSG_MAP(BaseFrame)
        CHAIN_MSG_MAP_MEMBER(toolbarPanel)
    END_MSG_MAP()

    // Window messages (main_frame.cpp).
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled);
    LRESULT OnSize(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& handled);
    LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnShowWindow(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSysColorChange(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnActivateApp(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnPrintClient(UINT, WPARAM wParam, LPARAM, BOOL&);
    // Commands and notifications (main_frame_commands.cpp); what the frame
    // does not handle goes on down the map.
    LRESULT OnCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled);
    // The promotion dialog (main_frame_open.cpp).
    LRESULT OnPromoDialog(UINT, WPARAM, LPARAM, BOOL&);
    // Closing and the copy job (main_frame_save.cpp).
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSaveJobDone(UINT, WPARAM wParam, LPARAM, BOOL&);
    LRESULT OnPendingJob(UINT, WPARAM, LPARAM, BOOL&);

private:
    friend struct MainFrameTestAccess;

    // Releases a SaveContext (main_frame_save.cpp knows what it holds).
    struct SaveContextDeleter {
        void operator()(SaveContext* context) const;
    };

    // Command handlers of main_frame_commands.cpp.
    void OnZoomBy(double step);
    void OnZoomReset();
    void OnSettings();
    void OnFileNew();
    void OnEditClear(WPARAM wParam, LPARAM lParam);
    void OnEditCopy(WPARAM wParam, LPARAM lParam);
    void OnEditCut(WPARAM wParam, LPARAM lParam);
    void OnEditPaste(WPARAM wParam, LPARAM lParam);
    void OnEditUndo(WPARAM wParam, LPARAM lParam);
    void OnEditRedo(WPARAM wParam, LPARAM lParam);
    void OnRefresh();
    // False for a command the frame leaves to the maps after it.
    bool RunCommand(int command, WPARAM wParam, LPARAM lParam);
    bool OnToolStripImageRequest(NMTBDISPINFOW* request);
    bool OnToolTipRequest(NMTTDISPINFOW* request);
    void UpdateEditControlStates(HWND editControl);
    void UpdateEditorStates();

    // Helpers of main_frame_command_line.cpp: the starts the command line asks for.
    bool StartWithImageFile(const std::wstring& path, ImageInfo& info);
    void TakeCommandLineValues(const CommandLineValues& values);
    bool StartFromOptions(const CommandLineValues& values, ImageInfo& info, std::string& windowListText);
    bool OpenPreparedPicture(const CommandLineValues& values, ImageInfo& info);
    void TakePicturePath(const std::wstring& path);
    void FinishStart(const CommandLineValues& values, const ImageInfo& info, std::string windowListText);

    // Helpers of main_frame_print.cpp: the printer and its DEVMODE block.
    void PreparePrinter();
    HGLOBAL CopyOfDevMode() const;
    // Takes the dialog's block over (chosen is cleared).
    void ReplaceDevMode(HGLOBAL& chosen);
    void ReopenPrinter(HGLOBAL devNames);

    // Helpers of main_frame.cpp.
    void RunRequestVerb();
    bool IsGlobalTool(Tool* tool) const;
    void PlaceToolStrip(int width);
    int ContextPanelHeight() const;

    // Helpers of main_frame_open.cpp and main_frame_save.cpp.
    void ReportFailedCapture();
    // Writes the picture and starts its copy job.
    void SaveAndHandOver(int exitKind, int browserAction);
    // The copy job failed: the editor stays open with the picture.
    void HandOverFailed();
    // Ends typing in place, so what was typed is in the picture and its texts.
    void CommitTextInPlace();

    // The interface lists come first: the view and the panels leave them
    // in their destructors, which run before these members go.
    OrderedList<EditorFrameEventSubscriber> subscribers;
    OrderedList<WTL::CMessageFilter> messageFilters;

    CPictrixView view;
    std::shared_ptr<ContextPanel> contextPanel;
    ToolbarPanel toolbarPanel;
    CFooterPanel footerPanel;
    std::map<int, std::wstring> commandTexts;
    std::shared_ptr<CairoEditor::VectorEditor> editor;
    Tool* activeTool = nullptr;
    Tool* lastGlobalTool = nullptr;

    GlobalTool genericTool;
    GlobalToolArrow arrowTool;
    GlobalTool hideTool;
    GlobalToolCrop cropTool;
    GlobalShapeTool circleTool;
    GlobalShapeTool lineTool;
    GlobalToolMarker penTool;
    GlobalShapeTool rectangleTool;
    GlobalShapeTool starTool;
    GlobalToolText textTool;
    std::vector<GlobalTool*> globalTools;

    HANDLE printer = nullptr;
    HGLOBAL devMode = nullptr;
    std::array<int, 4> pageMargins{1000, 1000, 1000, 1000};
    bool marginsInMetric = false;

    std::wstring currentFile;
    bool isTemporaryFile = false;
    bool deleteFileOnClose = false;
    bool maximizeOnFirstShow = false;
    PersistentData settingsRecord;
    std::wstring openDialogFolder;
    bool closeWithoutAsking = false;
    bool copiedBeforeSave = false;
    bool askOnClose = true;
    bool areaPromo = false;
    std::wstring browserPath;
    std::wstring downloadsFolder;
    std::wstring userDataFolder;
    std::wstring profileName;
    std::wstring requestVerb;
    // The request verb runs on the first show only.
    bool requestDone = false;
    bool shown = false;
    std::wstring statistics;
    HWND toolStripWindow = nullptr;
    bool doNotShow = false;
    std::unique_ptr<SaveContext, SaveContextDeleter> pendingJob;
    // The one copy job that may run; a close waits for it.
    SaveJobSlot saveJob;
    bool closeAfterJob = false;
    // The exit line the running job logs once the picture was handed on.
    int handOverExitKind = 0;
    BrowserStarter browserStarter;
    std::wstring undoTip;
    std::wstring redoTip;
};
