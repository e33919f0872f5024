// The frame's structure: construction, window creation and destruction,
// the EditorFrame and MainMessageFilter interfaces, tool selection, layout,
// the title and the window messages that are not commands.

#include "app/frame/main_frame.h"

#include "app/frame/app_module_instance.h"
#include "app/frame/dark_high_contrast.h"
#include "app/panels/panel_commands.h"
#include "app/tools/find_tool_by_name.h"

#include "services/localization.h"
#include "services/log.h"
#include "services/registry_values.h"
#include "services/windows_helpers.h"

#include "platform/win/accelerator.h"
#include "platform/win/drag_drop.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_device_caps.h"
#include "platform/win/window.h"
#include "res/resource_ids.h"

#include <algorithm>

namespace {

// The constructor gives these names out by index, so their order and number must match
// globalTools. The empty name at index 0 belongs to genericTool.
constexpr const char* kToolNames[] = {"", "arrow", "hide", "crop", "circle", "line", "pen", "rectangle", "star", "text"};

// The area around the picture: grey while cropping, light blue otherwise.
const CairoEditor::Color kCropBackground{110 / 255.0, 110 / 255.0, 110 / 255.0, 1.0};
const CairoEditor::Color kOuterBackground{199 / 255.0, 210 / 255.0, 223 / 255.0, 1.0};

constexpr int kDeleteKey = 0x2E;

// Null when the thread has no registered loop, which is why the callers test the result.
WTL::CMessageLoop* ThreadLoop() { return AppModule().GetMessageLoop(); }

// Answers 0 for a missing window, so that the size sums can include a panel that was not created.
int WindowHeight(HWND window) {
    RECT rect{};
    if (!window || !::GetWindowRect(window, &rect)) return 0;
    return rect.bottom - rect.top;
}

// The window's own visible style: the layout runs before the frame is shown.
bool IsVisible(HWND window) {
    // IsWindowVisible would also require the parents to be visible, and so would leave out every
    // panel until the frame itself is shown.
    return window && ::IsWindow(window) && (::GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

}  // namespace

// The icon is added to a local copy first, so the static is complete once it exists. The same
// handle serves as the large and the small icon.
WTL::CFrameWndClassInfo& CMainFrame::GetWndClassInfo() {
    static WTL::CFrameWndClassInfo info = [] {
        WTL::CFrameWndClassInfo made = platform::MakeFrameClassInfo(kMainFrameClassName, IDR_MAINFRAME, 0, COLOR_WINDOW);
        made.m_wc.hIcon = ::LoadIconW(platform::WindowModule(), MAKEINTRESOURCEW(IDI_PROGRAM));
        made.m_wc.hIconSm = made.m_wc.hIcon;
        return made;
    }();
    return info;
}

CMainFrame::CMainFrame() {
    globalTools = {&genericTool, &arrowTool, &hideTool,    &cropTool, &circleTool,
                   &lineTool,    &penTool,   &rectangleTool, &starTool, &textTool};
    for (std::size_t i = 0; i < globalTools.size(); ++i) globalTools[i]->SetName(kToolNames[i]);
    // SelectTool calls Deactivate on the current tool without a null check, so both pointers need
    // a real tool before the first selection.
    activeTool = &genericTool;
    lastGlobalTool = &genericTool;
    InitLog();
    contextPanel = std::make_shared<ContextPanel>(
        this, std::array<Tool*, 4>{&circleTool, &lineTool, &rectangleTool, &starTool});
}

CMainFrame::~CMainFrame() {
    // The editor must not report history changes to a frame that is being destroyed.
    if (editor) editor->RemoveHistoryObserver(this);
    footerPanel.ScaleControl().SetViewport(nullptr);  // the editor goes before the footer
    ReleasePrinter();
    // Members are destroyed only after this body, so the handlers that DestroyWindow triggers,
    // OnDestroy among them, can still use the tools, the view and the settings.
    if (m_hWnd) DestroyWindow();
}

// Builds the children in the order the later steps need. The settings are loaded before the tool
// strip because the strip takes its shape tool's name from them, and the command line is processed
// once the view and the panels have been set up.
LRESULT CMainFrame::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    Log("Starting app...");
    m_hWndClient = view.CreateView(m_hWnd);
    if (WTL::CMessageLoop* loop = ThreadLoop()) {
        loop->AddMessageFilter(this);
        loop->AddIdleHandler(this);
    }
    settingsRecord.Load();

    ToolbarPanel::Params strip;
    strip.frame = this;
    // Skips genericTool at index 0, so the strip gets the nine named tools.
    strip.tools.assign(globalTools.begin() + 1, globalTools.end());
    strip.shapeToolName = settingsRecord.ShapeToolName;
    strip.parent = m_hWnd;
    toolbarPanel.Create(strip);
    toolStripWindow = toolbarPanel.GetToolbarWindow();
    // No input may reach an editor the user has not seen: the view lifts
    // this after its first paint.
    EnableFrame(false);
    // Registered toolbars get their button states from the UIUpdateToolBar call in OnIdle.
    UIAddToolBar(toolStripWindow);

    contextPanel->SetDarkBackground();
    contextPanel->SetWhiteText();
    contextPanel->CreatePanel(m_hWnd);
    // A footer that could not be created does not stop the start; the size and layout code tests
    // for its window.
    if (footerPanel.Create(m_hWnd)) UIAddToolBar(footerPanel);

    Log("Parsing command line...");
    // Answering -1 to WM_CREATE makes the creation of the window fail.
    if (!ProcessCommandLine()) {
        Log("Failed to parse command line");
        return -1;
    }
    // The start goes on without the flag; a failed write is only logged.
    if (!WriteEditorRegistryFlag(HKEY_CURRENT_USER, GetRegistryKeyPath())) Log("Error: the editor flag was not written");
    DetectDarkHighContrast();
    static_cast<void>(view.RegisterDropTarget());
    Log("App started");
    return 0;
}

LRESULT CMainFrame::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    view.RevokeDropTarget();
    // Ends an object adapter that is still active; a global tool is left as it is.
    if (!IsGlobalTool(activeTool)) activeTool->Deactivate();
    if (!settingsRecord.Save()) Log("Error: the settings were not saved");
    if (WTL::CMessageLoop* loop = ThreadLoop()) {
        // The loop holds plain pointers to the frame and would go on calling them after the frame
        // is gone.
        loop->RemoveMessageFilter(this);
        loop->RemoveIdleHandler(this);
    }
    // The frame base posts the quit message.
    handled = FALSE;
    return 0;
}

bool CMainFrame::IsGlobalTool(Tool* tool) const {
    return std::find(globalTools.begin(), globalTools.end(), tool) != globalTools.end();
}

// Null means falling back to the last global tool. Crop is never remembered as that tool: after
// pen, then crop, then null, the pen is active again. The fallback also skips the redraw at the
// end.
void CMainFrame::SelectTool(Tool* tool, bool apply) {
    if (tool == activeTool) return;
    // Asked about the argument, not the tool that results from it, so a fallback from null does
    // not count as a new global choice.
    const bool global = IsGlobalTool(tool);
    // The old tool is ended while it is still the active one, and the new one is activated only
    // after activeTool points to it.
    activeTool->Deactivate();
    activeTool = tool ? tool : lastGlobalTool;
    if (global && activeTool->GetName() != "crop") lastGlobalTool = activeTool;
    activeTool->Activate();
    if (apply && editor) {
        // A selected object stays in its editing state otherwise, and the
        // first press with the new tool would only end that.
        editor->FinishEditing();
        editor->SetTool(activeTool->GetName());
    }
    if (tool) static_cast<void>(view.RedrawDirtyRegion());
}

void CMainFrame::FinishEditing(Tool*) { FinishEditing(); }

void CMainFrame::FinishEditing() {
    if (editor) editor->FinishEditing();
}

void CMainFrame::OnToolNameChanged(const std::wstring& toolName) {
    // Any tool name but crop ends the area promotion, and choosing crop again does not bring it
    // back here.
    if (toolName != L"crop") areaPromo = false;
}

// The new tool must already be active when this is called, because the background colour is chosen
// from activeTool. SelectTool does not change the background itself. The sender is passed along so
// that a subscriber can recognise its own change.
void CMainFrame::NotifyActiveToolChanged(EditorFrameEventSubscriber* sender) {
    subscribers.ForEach([&](EditorFrameEventSubscriber* subscriber) { subscriber->OnActiveToolChanged(sender); });
    UpdateEditorBackground();
}

void CMainFrame::UpdateEditorBackground() {
    // There is no editor to colour until a picture has been opened.
    if (!activeTool || !editor) return;
    editor->SetBackgroundColor(activeTool->GetName() == "crop" ? kCropBackground : kOuterBackground);
}

void CMainFrame::NotifyToolOptionChanged(EditorFrameEventSubscriber* sender, bool flag) {
    subscribers.ForEach([&](EditorFrameEventSubscriber* subscriber) { subscriber->OnToolOptionChanged(sender, flag); });
}

void CMainFrame::AddSubscriber(EditorFrameEventSubscriber* subscriber) { subscribers.Add(subscriber); }

void CMainFrame::RemoveSubscriber(EditorFrameEventSubscriber* subscriber) { subscribers.RemoveFirst(subscriber); }

Tool* CMainFrame::SelectToolByName(const std::wstring& toolName) {
    std::string name;
    for (wchar_t c : toolName) {
        // Tool names are ASCII; anything else names no tool.
        if (c <= 0 || c > 0x7F) return nullptr;
        name.push_back(static_cast<char>(c));
    }
    Tool* tool = FindToolByName(globalTools, name);
    if (!tool) return nullptr;
    // The tool is switched before anyone is told, so subscribers that ask for the active tool get
    // the new one. The null sender says that the change did not come from a subscriber.
    SetActiveTool(tool);
    NotifyActiveToolChanged(nullptr);
    return tool;
}

void CMainFrame::EnableFrame(bool enable) {
    // Disabling a window also keeps mouse and keyboard input from its children, so this covers the
    // view and the panels at once.
    if (m_hWnd) ::EnableWindow(m_hWnd, enable ? TRUE : FALSE);
}

void CMainFrame::AddMessageFilter(WTL::CMessageFilter* filter) { messageFilters.Add(filter); }

void CMainFrame::RemoveMessageFilter(WTL::CMessageFilter* filter) { messageFilters.RemoveFirst(filter); }

void CMainFrame::AttachEditorToView() {
    // The view subscribes itself, once however often a picture is attached.
    view.SetFrame(this);
    view.AttachEditor(editor);
    view.SetMessageFilterHost(this);
    // The object adapters take their names and defaults from these.
    view.LinkGlobalTools(globalTools);
}

int CMainFrame::ContextPanelHeight() const { return ContextPanel::GetPanelHeight(); }

// Stacks the tool strip and the context panel from the top, puts the footer at the bottom and
// gives the view what is left. In a client area 600 high with a strip of 40, a panel of 30 and a
// footer of 50, the view starts at 70 and is 480 high. A hidden panel takes no space.
void CMainFrame::UpdateLayout(BOOL) {
    if (!m_hWnd) return;
    RECT client{};
    GetClientRect(&client);
    const int width = client.right - client.left;
    int y = 0;
    if (IsVisible(toolStripWindow)) {
        const int height = WindowHeight(toolStripWindow);
        ::SetWindowPos(toolStripWindow, nullptr, 0, y, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
        y += height;
    }
    if (IsVisible(*contextPanel)) {
        const int height = ContextPanelHeight();
        ::SetWindowPos(*contextPanel, nullptr, 0, y, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
        y += height;
    }
    int bottom = client.bottom;
    if (IsVisible(footerPanel)) {
        const int height = WindowHeight(footerPanel);
        ::SetWindowPos(footerPanel, nullptr, client.left, bottom - height, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        ::InvalidateRect(footerPanel, nullptr, TRUE);
        bottom -= height;
    }
    // In a very low window the panels can need more than the whole height; the view then gets
    // height 0 instead of a negative one.
    if (view.m_hWnd)
        ::SetWindowPos(view.m_hWnd, nullptr, 0, y, width, std::max(0, bottom - y), SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
}

void CMainFrame::PlaceToolStrip(int width) {
    if (!toolStripWindow) return;
    toolbarPanel.FitToWidth(width);
}

LRESULT CMainFrame::OnSize(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    // A minimized frame reports a size of zero; returning here keeps the children's last layout.
    if (wParam == SIZE_MINIMIZED) return 0;
    // The strip and the footer adapt to the new size first, because UpdateLayout reads their
    // heights from the windows.
    PlaceToolStrip(LOWORD(lParam));
    if (footerPanel.m_hWnd) footerPanel.UpdateMetrics(wParam == SIZE_MAXIMIZED);
    UpdateLayout();
    return 0;
}

// Works out the smallest frame that still holds the strip, the context panel and the footer, by
// sending the two panels the same message and reading their minimum sizes. The view adds nothing
// to it.
LRESULT CMainFrame::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    // Windows sends this message before WM_CREATE too, when the panel has no window yet; the
    // default limits then apply.
    if (!info || !contextPanel->m_hWnd || !::IsWindow(*contextPanel)) {
        handled = FALSE;
        return 0;
    }
    // Zeroed, so that a panel which fills in nothing adds nothing.
    MINMAXINFO panel{};
    ::SendMessageW(*contextPanel, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&panel));
    MINMAXINFO footer{};
    if (footerPanel.m_hWnd) ::SendMessageW(footerPanel, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&footer));
    RECT needed{0, 0, 0, 0};
    // The parts lie above one another, so the widest one sets the width and the heights add up:
    // widths of 600, 500 and 550 with heights of 40, 30 and 50 need 600 by 120.
    needed.right = std::max({toolStripWindow ? toolbarPanel.GetIdealWidth() : 0, static_cast<int>(panel.ptMinTrackSize.x),
                             static_cast<int>(footer.ptMinTrackSize.x)});
    needed.bottom = WindowHeight(toolStripWindow) + panel.ptMinTrackSize.y + footer.ptMinTrackSize.y;
    // The frame has no menu.
    ::AdjustWindowRectEx(&needed, GetStyle(), FALSE, GetExStyle());
    // Adding the borders and the caption moves left and top below zero, so the outer size is the
    // difference and not right and bottom alone.
    info->ptMinTrackSize.x = needed.right - needed.left;
    info->ptMinTrackSize.y = needed.bottom - needed.top;
    return 0;
}

LRESULT CMainFrame::OnSetFocus(UINT, WPARAM, LPARAM, BOOL&) {
    // Passes the keyboard focus on, so that keys reach the view and not the frame.
    if (view.m_hWnd) ::SetFocus(view.m_hWnd);
    return 0;
}

void CMainFrame::UpdateTitle() {
    // Both kinds of slash separate folders, and a name without one is used whole: "C:\pics\a.png"
    // and "a.png" both give "a.png".
    const std::size_t slash = currentFile.find_last_of(L"\\/");
    const std::wstring fileName = slash == std::wstring::npos ? currentFile : currentFile.substr(slash + 1);
    LocalizedTemplate title(130);
    title.Set(L"file_name", fileName).Set(L"common_name", GetLocalizedString(1001));
    SetWindowTextW(m_hWnd, title.Format().c_str());
}

LRESULT CMainFrame::OnShowWindow(UINT, WPARAM, LPARAM, BOOL&) {
    shown = true;
    if (maximizeOnFirstShow) {
        // Cleared before the calls below, so that a repeated message cannot maximize the frame
        // again.
        maximizeOnFirstShow = false;
        ShowWindow(SW_MAXIMIZE);
        UpdateWindow();
        // The zoom is fitted after maximizing, when the view has its larger size.
        if (editor) editor->ZoomToFit();
    }
    view.InvalidateOnce();
    UpdateMenuShortcutTexts();
    // Stays last, because the requested command may destroy the window.
    RunRequestVerb();
    return 0;
}

void CMainFrame::RunRequestVerb() {
    // Every show and hide sends WM_SHOWWINDOW: the browser's request is
    // carried out once, on the first.
    if (requestDone) return;
    // Marked before the verb runs, so that a show or hide caused by the verb cannot start it
    // again. An empty or unknown verb also uses up the one chance.
    requestDone = true;
    if (requestVerb == L"close") {
        DestroyWindow();
    } else if (requestVerb == L"copy") {
        OnCopyAndClose();
    } else if (requestVerb == L"save") {
        OnFileSave();
    } else if (requestVerb == L"upload") {
        OnUpload();
    }
}

// The message loop calls this for each message before dispatching it. The added filters come
// before the accelerators, so a filter can take a key that would otherwise become a command.
BOOL CMainFrame::PreTranslateMessage(MSG* message) {
    bool consumed = false;
    messageFilters.ForEach([&](WTL::CMessageFilter* filter) {
        // ForEach cannot be left early, so the filters after the one that took the message are
        // visited but not asked.
        if (!consumed) consumed = filter->PreTranslateMessage(message) != FALSE;
    });
    if (consumed) return TRUE;
    if (!m_hAccel || !m_hWnd) return FALSE;
    return ::TranslateAcceleratorW(m_hWnd, m_hAccel, message) ? TRUE : FALSE;
}

BOOL CMainFrame::OnIdle() {
    // The states are brought up to date first, so that the toolbars show them in the same idle
    // pass.
    UpdateCommandStates();
    UIUpdateToolBar();
    return FALSE;
}

// Adds the shortcut to each menu text, read from the accelerator table actually loaded, so that
// the menu shows the keys that work.
void CMainFrame::UpdateMenuShortcutTexts() {
    if (commandTexts.empty() || !m_hAccel) return;
    // Without a buffer the call only answers the number of entries; the second call copies them.
    const int count = ::CopyAcceleratorTableW(m_hAccel, nullptr, 0);
    std::vector<ACCEL> entries(static_cast<std::size_t>(std::max(count, 0)));
    if (!entries.empty()) ::CopyAcceleratorTableW(m_hAccel, entries.data(), count);
    std::map<int, std::vector<ACCEL>> byCommand;
    for (const ACCEL& entry : entries) byCommand[entry.cmd].push_back(entry);
    // The Delete key is added by hand as a shortcut for clearing. It goes to the end of the list,
    // so it is shown only when the table has no key of its own for that command.
    ACCEL deleteKey{};
    deleteKey.fVirt = FVIRTKEY;
    deleteKey.key = kDeleteKey;
    deleteKey.cmd = frame_commands::kEditClear;
    byCommand[frame_commands::kEditClear].push_back(deleteKey);
    for (const auto& [command, label] : commandTexts) {
        // Starts from the stored label each time, so that repeated calls do not pile up shortcuts.
        std::wstring text = label;
        auto keys = byCommand.find(command);
        // A command may have several keys; the first one in table order is shown. The tab moves it
        // to the menu's shortcut column.
        if (keys != byCommand.end() && !keys->second.empty()) text += L"\t " + FormatAcceleratorText(keys->second.front());
        UISetText(command, text.c_str());
    }
}

LRESULT CMainFrame::OnSysColorChange(UINT, WPARAM, LPARAM, BOOL&) {
    // The flag is renewed before the footer is invalidated, so that its repaint follows the new
    // colours.
    DetectDarkHighContrast();
    HWND slider = footerPanel.m_hWnd ? ::GetDlgItem(footerPanel.ScaleControl(), panel_commands::kZoomSlider) : nullptr;
    if (slider) ::SetFocus(slider);
    if (footerPanel.m_hWnd) ::InvalidateRect(footerPanel, nullptr, TRUE);
    return 0;
}

// Has the view draw itself into the given device context at the place it has within the frame. The
// caller's own print flags are not looked at; a fixed set is passed on.
LRESULT CMainFrame::OnPrintClient(UINT, WPARAM wParam, LPARAM, BOOL&) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    if (!dc || !view.m_hWnd) return 0;
    RECT place{};
    ::GetWindowRect(view.m_hWnd, &place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    // The view draws from its own corner, so the origin is moved to its position: a view at 0, 70
    // comes out 70 lower. The old origin is put back afterwards because the context belongs to the
    // caller.
    POINT old{};
    ::OffsetViewportOrgEx(dc, place.left, place.top, &old);
    ::SendMessageW(view.m_hWnd, WM_PRINTCLIENT, wParam,
                   PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN | PRF_OWNED | PRF_NONCLIENT);
    ::SetViewportOrgEx(dc, old.x, old.y, nullptr);
    return 0;
}
